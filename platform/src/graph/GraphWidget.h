// The graph control's widget: XY plots over autoscaled or fixed axes.
#pragma once

#include "platform/PlatformExport.h"

#include <QColor>
#include <QWidget>
#include <utility>
#include <vector>

namespace platform {

struct PlotLook {
    int plotStyle = 1;      // 0 thin line, 1 connected points, 2 scatter (points only)
    int pointStyle = 13;    // marker shape
    int lineStyle = 0;      // 0 solid, 1 dash, 2 dot
    int pointFrequency = 1; // a marker at every n-th point
    QColor color = Qt::green;
};

class PLATFORM_API GraphWidget : public QWidget {
    Q_OBJECT
public:
    enum Axis { XAxis = 0, LeftYAxis = 1 };

    explicit GraphWidget(QWidget *parent = nullptr);
    ~GraphWidget() override;

    // Takes the points (the graph keeps this copy). Gives the plot handle, 1 or more.
    int addPlot(std::vector<double> x, std::vector<double> y, const PlotLook &look);
    // handle -1 removes every plot. False when no such plot.
    bool deletePlot(int handle);
    int plotCount() const;
    // The plots as they were given, oldest first.
    struct PlotView {
        const std::vector<double> *x;
        const std::vector<double> *y;
        PlotLook look;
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

    // Large plots are drawn reduced to what the pixels can show; turning it
    // off draws every point (used to check that both look the same).
    void setReduceLargePlots(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    Private *d;
};

} // namespace platform
