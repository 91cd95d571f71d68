// A graph: XY plots drawn by the graph widget.
#include "Control.h"
#include "Text.h"
#include "graph/GraphWidget.h"

namespace platform {
namespace {

class GraphControl : public Control {
public:
    GraphControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        // The label is the graph's title, drawn by the graph itself so that
        // its pictures carry it too.
        graph_ = new GraphWidget;
        graph_->setTitle(desc.label);
        place(graph_, false);
    }

    QWidget *widget() const override { return graph_; }
    GraphWidget *graph() const override { return graph_; }

    int setAttribute(int attribute, intptr_t value) override
    {
        const QColor colour = QColor::fromRgb(static_cast<QRgb>(value) & 0xFFFFFFu);
        switch (attribute) {
        case ATTR_PLOT_BGCOLOR: graph_->setPlotAreaColor(colour); return PLATFORM_OK;
        case ATTR_GRID_COLOR: graph_->setGridColor(colour); return PLATFORM_OK;
        case ATTR_LABEL_TEXT:
            if (value)
                graph_->setTitle(fromAnsi(reinterpret_cast<const char *>(value)));
            return Control::setAttribute(attribute, value);
        default: return Control::setAttribute(attribute, value);
        }
    }

    int getAttribute(int attribute, void *out) const override
    {
        if (out && (attribute == ATTR_PLOT_BGCOLOR || attribute == ATTR_GRID_COLOR)) {
            const QColor c = attribute == ATTR_PLOT_BGCOLOR ? graph_->plotAreaColor() : graph_->gridColor();
            *static_cast<int *>(out) = static_cast<int>(c.rgb() & 0xFFFFFFu);
            return PLATFORM_OK;
        }
        return Control::getAttribute(attribute, out);
    }

private:
    GraphWidget *graph_;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("graph", platform::GraphControl)
