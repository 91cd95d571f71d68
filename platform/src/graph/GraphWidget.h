// The graph control's widget: XY plots over autoscaled or fixed axes.
#pragma once

#include "AxisMap.h"
#include "PointColumn.h"
#include "platform/PlatformExport.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <QWidget>
#include <cstddef>
#include <utility>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPainter;

namespace platform {

namespace graph {
struct Measure;
struct Plot;
}

struct PlotLook {
    int plotStyle = 1;      // 0 thin line, 1 connected points, 2 scatter (points only)
    int pointStyle = 13;    // marker shape
    int lineStyle = 0;      // 0 solid, 1 dash, 2 dot
    int pointFrequency = 1; // a marker at every n-th point
    QColor color = Qt::green;
    QString name;           // the plot's line in the legend and its readout; none when empty
};

class PLATFORM_API GraphWidget : public QWidget {
    Q_OBJECT
public:
    enum Axis { XAxis = 0, LeftYAxis = 1 };

    explicit GraphWidget(QWidget *parent = nullptr);
    ~GraphWidget() override;

    // Takes the points (the graph keeps this copy, or reads the memory a
    // borrowing column names). Gives the plot handle, 1 or more.
    int addPlot(graph::PointColumn x, graph::PointColumn y, const PlotLook &look);
    int addPlot(const std::vector<double> &x, const std::vector<double> &y, const PlotLook &look);
    // Reads x[0, n) and y[0, n) where they are, copying nothing: the caller
    // keeps them alive and unchanged until the plot is deleted, repointed or
    // the widget destroyed. Nothing reads them after that returns.
    int addPlotInPlace(const double *x, const double *y, std::size_t n, const PlotLook &look);
    // handle -1 removes every plot. False when no such plot.
    bool deletePlot(int handle);
    // Keeps the first `keep` points of a plot and adds n points after them;
    // a view a person zoomed or panned to stays. False when no such plot, or
    // when it reads its points in place.
    bool extendPlot(int handle, std::size_t keep, const double *x, const double *y, std::size_t n);
    // A plot that reads in place now reads x[0, n) and y[0, n) (the arrays
    // may have moved); its first `keep` points are as they were. Otherwise
    // as extendPlot, after which the old arrays are never read again. False
    // when no such plot, or when it keeps a copy of its points.
    bool repointPlot(int handle, std::size_t keep, const double *x, const double *y, std::size_t n);
    bool plotReadsInPlace(int handle) const;
    // What the last extendPlot asked to paint again: the whole widget, or,
    // when the axes and the legend stayed as they were and x ascends, the
    // plot area from the last point kept on (empty when none of it shows).
    QRect extendedRect() const;
    int plotCount() const;
    bool hasPlot(int handle) const;
    // The plots as they were given, oldest first.
    struct PlotView {
        const graph::PointColumn *x;
        const graph::PointColumn *y;
        PlotLook look;
        bool sortedX; // every x finite and none smaller than the one before
    };
    std::vector<PlotView> plots() const;

    void setAutoscale(Axis axis);
    void setManualRange(Axis axis, double min, double max);
    bool isAutoscale(Axis axis) const;
    // The range set by setManualRange (meaningful for a manual axis).
    std::pair<double, double> manualRange(Axis axis) const;

    void setPlotAreaColor(const QColor &c);
    QColor plotAreaColor() const;
    void setGridColor(const QColor &c);
    QColor gridColor() const;
    // A line drawn centred above the plot area, on screen and in pictures;
    // none when empty.
    void setTitle(const QString &title);
    QString title() const;
    // Names a plot for the legend and the readout. False when no such plot.
    bool setPlotName(int handle, const QString &name);
    // The plot's name; empty for an unnamed or unknown plot.
    QString plotName(int handle) const;
    // A marker at every n-th point of a plot from now on (GraphPlotLook.cpp).
    // False when no such plot or n is below 1.
    bool setPlotPointFrequency(int handle, int n);
    // A box with one line per named plot (a stroke of its colour and its
    // name), on screen and in pictures; off by default. It takes a corner of
    // the plot area where no data are drawn (upper right first), or, when
    // the data reach every corner, a place right of the plot area.
    void setLegendVisible(bool on);
    bool legendVisible() const;
    // Where the legend is drawn at a size; empty when it is off, no plot is
    // named or the graph has no room for it.
    QRect legendRect(QSize size) const;

    // Large plots are drawn reduced to what the pixels can show; turning it
    // off draws every point (used to check that both look the same).
    void setReduceLargePlots(bool on);
    // A reduced plot whose x ascends is drawn from its level of detail (a
    // summary of its points), not from every point; off, from every point
    // (used to check that both look the same).
    void setLevelOfDetail(bool on);

    QSize sizeHint() const override;

    // ---- What a person does with the graph ----------------------------------
    // The wheel zooms about the pointer, 1.5 times a notch (Ctrl: 1.1 times;
    // Shift: x alone, Alt: y alone; over an axis' labels, that axis alone);
    // dragging a rectangle zooms into it; dragging with the middle button,
    // or with Space held, pans; a double-click or Home returns to the
    // program's scaling. Hovering near the data shows the nearest point's
    // values. The program's scaling (isAutoscale, manualRange) stays as the
    // program set it throughout, and so does a person's view while the
    // program deletes and adds plots (until resetForNewData).

    using AxisMapping = AxisMap;
    struct Tick {
        double value;
        QString text;
        QRect labelRect; // empty when the label is not drawn
    };
    // How the graph is laid out at a size; an empty area when it is too
    // small to draw plots.
    struct Geometry {
        QRect area;
        AxisMapping x, y;
        std::pair<double, double> xRange{0, 0}, yRange{0, 0};
        std::vector<Tick> xTicks, yTicks;
    };
    Geometry currentGeometry() const; // at the widget's size
    Geometry geometryAt(QSize size) const;
    QPointF pixelToData(QPointF pixel) const;
    QPointF dataToPixel(QPointF data) const;

    // True while a zoom or pan replaces the program's scaling. Deleting and
    // adding plots keeps it (a program draws its plots again when what is
    // shown changes); the program's own scaling, set again, ends it.
    bool isViewChanged() const;
    void resetView();
    // For other data (another file): back to the program's scaling, and
    // the cursors taken away (they stay shown or hidden).
    void resetForNewData();
    // Factors below 1 zoom in; the data under `pixel` stays under it.
    void zoomAbout(QPointF pixel, double fx, double fy);
    // Shows exactly the data under a rectangle of widget pixels.
    void zoomToPixels(QRectF r);
    // Shows exactly these ranges (ignored when either is unusable).
    void setView(std::pair<double, double> x, std::pair<double, double> y);

    // The value readout: the point nearest the pointer, when one is near.
    struct Readout {
        bool shown = false;
        int plot = 0;          // position in plots(), from 0
        std::size_t index = 0; // the point's index in that plot
        double x = 0, y = 0;
        QString text;          // as shown
        QPointF pixel;         // where the point is drawn
    };
    Readout readout() const;
    // How values are written in the readout: the shortest text that reads
    // back as the value (as a float when the value is one).
    static QString valueText(double v);
    // The mouse and key bindings, for a help entry.
    static QString helpText();

    // Draws the graph as shown (axes, grid, plots, colours; not the
    // pointer's marks) at any size, onto any paint device.
    void paintPicture(QPainter &p, QSize size);
    QImage picture(QSize size);

    // ---- Measuring (GraphCursors.cpp, GraphStatistics.cpp) ---------------------
    // Two measurement cursors: vertical lines at the x of a point of the plot
    // each was placed on. Their x stays through zoom, pan, resize and growth,
    // and while the program deletes and adds plots: a cursor whose plot is
    // deleted goes, at its x, to the nearest point of the plot of that name
    // the program adds in the same turn of the event loop (of an unnamed
    // plot: the unnamed plot at its place; "a.list · 번호 3" and "번호 3"
    // count as one name), else of the first plot.
    // A box on the graph (which the mouse moves) gives their x, Δx, and each
    // plot's y at them (its point nearest in x) with Δy. Pictures show them.
    void setCursorsShown(bool on);
    bool cursorsShown() const;
    struct MeasureCursor {
        bool placed = false;
        int plot = 0;          // position in plots(), from 0
        std::size_t index = 0; // the point it is snapped to
        double x = 0;
    };
    MeasureCursor measureCursor(int which) const; // which: 0 or 1
    // Places cursor `which` on a point of a plot (position in plots());
    // false when there is no such finite point.
    bool placeCursor(int which, int plot, std::size_t index);
    // The statistics of what is shown, per plot: over its points whose x
    // lies in the visible x range, or between the cursors while both are
    // placed and shown. The standard deviation is the population's (divided
    // by the count).
    void setStatisticsShown(bool on);
    bool statisticsShown() const;
    struct Statistics {
        int plot = 0; // position in plots()
        std::size_t count = 0;
        double min = 0, xAtMin = 0, max = 0, xAtMax = 0;
        double mean = 0, stdDev = 0, rms = 0;
    };
    std::vector<Statistics> statistics() const;
    // The x range the statistics and the copied points cover.
    std::pair<double, double> measuredRange() const;
    // The lines of the measuring box (empty when neither is shown), and
    // where it is drawn at a size.
    QStringList measureText() const;
    QRect measureBoxRect(QSize size) const;
    // A plot's name as measurements give it: its own, or "플롯 N" (its
    // position from 1) when it has none.
    QString measureName(int plot) const;

    // The points the statistics count, of every plot: x within
    // measuredRange() (the view's x range, or between the cursors), whatever
    // their y, both values finite. With a header line: tab-separated for the
    // clipboard, or CSV in UTF-8 ("," and "."); columns x, y for one plot,
    // and file, number, x, y for several, file and number taken from the
    // plot's name ("a.list · 번호 3" gives a.list and 3, "번호 3" an empty
    // file and 3; a name that ends in no number is all file, number empty;
    // an unnamed plot is its measureName). Each value is the shortest text
    // that reads back as the same double. savePoints writes the CSV through
    // a new file renamed over `cp949Path` (all or nothing); false when
    // nothing was written.
    std::size_t visiblePointCount() const;
    QByteArray pointsText(bool csv) const;
    bool savePoints(const char *cp949Path) const;

    // The size the menu proposes for a saved picture: the last one saved
    // (or set); invalid until then, when the graph's own size is proposed.
    void setPictureSize(QSize size);
    QSize pictureSize() const;
    // The file the program's data come from: the menu's save dialogs open
    // in its folder and propose its name with the type's extension (for
    // "/data/run 7.list": "/data" and "run 7.png"); a relative path is
    // taken from the folder current at the call. Empty for none: the
    // current folder and 그래프.png.
    void setDataFile(const QString &path);
    QString dataFile() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // While the pointer is over the graph, its keys come to it unless the
    // focused control uses them (GraphPointer.cpp).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override; // GraphMenu.cpp

private:
    void initInteraction();
    void endInteraction();
    void plotsChanged();
    // After a plot's points from `keep` on changed (it had `before`).
    void pointsChanged(graph::Plot &plot, std::size_t before, std::size_t keep);
    void viewChanged();
    void updateReadout();
    void updateReadout(const Geometry &g);
    // The readout found again if the plots changed since.
    void freshReadout() const;
    void pointerOver(bool over);
    bool takesKey(const QKeyEvent &key, QWidget *receiver) const;
    void paintPointerMarks(QPainter &p, const QRect &area);
    // The cursors' share of the mouse and keys (GraphCursors.cpp): true when
    // the event was theirs.
    int measureGrab(QPoint at) const;
    bool cursorPress(QMouseEvent *event);
    bool cursorMove(QMouseEvent *event);
    bool cursorRelease(QMouseEvent *event);
    bool cursorKey(QKeyEvent *event);
    void cursorClick(QPoint at);
    // The plotted point nearest `at` within `radius` pixels (GraphPointer.cpp).
    bool nearestPlotted(QPointF at, double radius, int &plot, std::size_t &index);
    void measureChanged();
    // The end of the turn in which cursors lost their plot.
    void settleCursors();
    std::vector<QString> measureNames() const;
    void setMeasureShown(bool graph::Measure::*part, bool on);
    template <typename RangeFor>
    void settleView(bool axes[2], RangeFor rangeFor);

    struct Private;
    Private *d;
    struct Pointer;
    Pointer *ptr;
};

} // namespace platform
