// What the parts of the graph widget share: its state, and the steps of
// laying it out and painting it.
#pragma once

#include "GraphAxisScale.h"
#include "GraphCursors.h"
#include "GraphDrawing.h"
#include "GraphLayout.h"
#include "GraphPlotStore.h"
#include "GraphWidget.h"

#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// The graph's own parts, for the files of the widget only.
using namespace graph;

struct GraphWidget::Private {
    std::vector<std::unique_ptr<Plot>> plots;
    int nextHandle = 1;
    bool autoscale[2] = {true, true};
    double manualLo[2] = {0, 0};
    double manualHi[2] = {10, 10};
    // A person's zoom or pan: while set, the axis shows exactly this range.
    bool viewSet[2] = {false, false};
    double viewLo[2] = {0, 0};
    double viewHi[2] = {0, 0};
    QColor plotAreaColor = Qt::black;
    QColor gridColor = QColor(80, 80, 80);
    QString title;
    bool legend = false;
    // Where the legend went last, for the same area, ranges and points
    // (finding a free corner may read every point of a plot whose x does
    // not ascend).
    struct LegendPlace {
        std::uint64_t data = 0;
        QSize size, box;
        QRect area;
        double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
        bool beside = false;
        QRect rect;
    };
    mutable LegendPlace legendPlace;
    mutable bool legendPlaced = false;
    // Counts changes to the points of any plot.
    std::uint64_t dataVersion = 0;
    QSize pictureSize;
    QString dataFile;
    bool reduce = true;
    bool levelOfDetail = true;
    Measure measure;
    Drawing scratch;
    std::vector<std::uint8_t> rowMarks;
    // The layout of the last paint of the whole widget. While it stays,
    // points appended to a plot whose x ascends change only the columns
    // from the last point kept on, and only those are painted again.
    struct Painted {
        bool valid = false;
        QSize size;
        QRect area, legend;
        AxisScale xs, ys;
    };
    Painted painted;
    QRect changed; // what the last change of points asked to paint again

    Bounds dataBounds() const;
    AxisScale scaleFor(int axis, const Bounds &all, int maxTicks) const;
    // The layout at a size, the legend placed (GraphLegend.cpp).
    Layout layout(QSize size, const QFontMetrics &fm) const;
    Layout layoutArea(QSize size, const QFontMetrics &fm, int rightMargin) const;
    QSize legendSize(const QFontMetrics &fm, int textH) const;
    bool dataUnder(const Frame &f, const QRect &box) const;
    // `columns`, when not empty, is the only part that must come out right
    // (the painter is clipped to it): plots are drawn there alone where
    // that gives the same pixels.
    void paint(QPainter &p, const Layout &L, QSize size, const QPalette &pal, QRect columns = {});
    void paintLegend(QPainter &p, const Layout &L);
    void paintPlot(QPainter &p, Plot &plot, const Frame &f, const CacheKey &key, QRect columns);
    bool samePainted(const Layout &L, QSize size) const;
    // After points of `plot` from `keep` on changed (`wasSorted`: its x
    // ascended before): the widget, or only the columns that changed.
    void repaintExtended(GraphWidget &w, const Plot &plot, std::size_t keep, bool wasSorted);
    // The measuring (GraphCursors.cpp): the cursors' lines, the box and its
    // lines for a visible x range.
    const Plot *plotOf(int handle) const;
    // The cursors on `plot` (at `position` in plots), which is being
    // deleted, start waiting for its successor.
    void releaseCursors(const Plot &plot, std::size_t position);
    // A waiting cursor onto the plot it waits for, or the first meanwhile;
    // true when it moved.
    bool reattach(Measure::Cursor &c);
    std::pair<double, double> measuredRange(double xlo, double xhi) const;
    const QStringList &measureLines(double xlo, double xhi);
    QRect measureBox(const Layout &L, const QFontMetrics &fm);
    void paintMeasure(QPainter &p, const Layout &L, const QFontMetrics &fm);
};

} // namespace platform
