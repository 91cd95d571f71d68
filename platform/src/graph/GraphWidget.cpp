// The graph control's widget: XY plots over autoscaled or fixed axes.
//
// What a graph does, and where:
//   GraphPlotStore   the plots: their points, bounds and order of x; adding,
//                    extending and removing them
//   GraphAxisScale   usable ranges, tick steps and tick labels
//   GraphLayout      the plot area, the axis mappings and the ticks at a size
//   GraphView        a person's zoom and pan over the program's scaling
//   GraphMarkers     the marker shapes of the point styles
//   GraphClip        pixel arithmetic and the clipping of lines
//   GraphDrawing     what a plot draws, collected and painted in chunks
//   GraphReduction   every point drawn, or large plots reduced per column
//   GraphLevelOfDetail  a summary of the points of a plot whose x ascends,
//                    from which a reduced view is drawn without reading them all
//   GraphLegend      the box naming the plots
//   GraphPaint       the whole picture: frame, grid, ticks, plots, legend
//   GraphPointer     the mouse and keys, and the value readout
//   GraphMoments     count, mean and spread of values, combined pairwise
//   GraphStatistics  the statistics of a plot's points in an x range
//   GraphCursors     the measurement cursors and the box of what they and
//                    the statistics measure
//   GraphPoints      the visible points as text, for the clipboard and CSV
//   GraphMenu        the context menu: copying and saving pictures and points,
//                    and the program's own entries
// This file holds the program's settings: scaling, colours, title, the
// data file the save dialogs start from.

#include "GraphPrivate.h"

#include <QFileInfo>
#include <cmath>

namespace platform {

GraphWidget::GraphWidget(QWidget *parent) : QWidget(parent), d(new Private)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    initInteraction();
}

GraphWidget::~GraphWidget()
{
    endInteraction();
    delete d;
}

void GraphWidget::setTitle(const QString &title)
{
    if (title == d->title)
        return;
    d->title = title;
    viewChanged();
}

QString GraphWidget::title() const { return d->title; }

void GraphWidget::setAutoscale(Axis axis)
{
    if (axis != XAxis && axis != LeftYAxis)
        return;
    d->autoscale[axis] = true;
    d->viewSet[XAxis] = d->viewSet[LeftYAxis] = false;
    viewChanged();
}

// Bounds that are not finite leave the axis as it was; reversed bounds are
// taken in order; equal bounds get widened around their value when drawn.
void GraphWidget::setManualRange(Axis axis, double min, double max)
{
    if (axis != XAxis && axis != LeftYAxis)
        return;
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    d->autoscale[axis] = false;
    d->manualLo[axis] = std::min(min, max);
    d->manualHi[axis] = std::max(min, max);
    d->viewSet[XAxis] = d->viewSet[LeftYAxis] = false;
    viewChanged();
}

std::pair<double, double> GraphWidget::manualRange(Axis axis) const
{
    return {d->manualLo[axis], d->manualHi[axis]};
}

bool GraphWidget::isAutoscale(Axis axis) const
{
    return (axis == XAxis || axis == LeftYAxis) && d->autoscale[axis];
}

void GraphWidget::setPlotAreaColor(const QColor &c)
{
    d->plotAreaColor = c;
    update();
}

QColor GraphWidget::plotAreaColor() const
{
    return d->plotAreaColor;
}

void GraphWidget::setGridColor(const QColor &c)
{
    d->gridColor = c;
    update();
}

QColor GraphWidget::gridColor() const
{
    return d->gridColor;
}

void GraphWidget::setReduceLargePlots(bool on)
{
    d->reduce = on;
    update();
}

void GraphWidget::setLevelOfDetail(bool on)
{
    d->levelOfDetail = on;
    for (auto &plot : d->plots)
        plot->cached = false;
    update();
}

QSize GraphWidget::sizeHint() const
{
    return {400, 300};
}

void GraphWidget::setPictureSize(QSize size) { d->pictureSize = size; }

QSize GraphWidget::pictureSize() const { return d->pictureSize; }

void GraphWidget::setDataFile(const QString &path)
{
    // Taken from the folder current now: the program may change it later.
    d->dataFile = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString GraphWidget::dataFile() const { return d->dataFile; }

} // namespace platform
