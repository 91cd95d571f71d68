// A graph: XY plots drawn by the graph widget.
#include "Control.h"
#include "Popups.h"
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
        // Only the low 24 bits count, as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. It
        // is worked out for every attribute but used by the two colour cases alone.
        const QColor colour = QColor::fromRgb(static_cast<QRgb>(value) & 0xFFFFFFu);
        switch (attribute) {
        case ATTR_PLOT_BGCOLOR: graph_->setPlotAreaColor(colour); return PLATFORM_OK;
        case ATTR_GRID_COLOR: graph_->setGridColor(colour); return PLATFORM_OK;
        case ATTR_LEGEND_VISIBLE: graph_->setLegendVisible(value != 0); return PLATFORM_OK;
        case ATTR_PICTURE_WIDTH:
        case ATTR_PICTURE_HEIGHT: {
            // 0 goes back to proposing the graph's own size.
            if (value < 0 || value > kMaxPictureSide)
                return PLATFORM_ERR_ARGUMENT;
            // Width and height are set by separate calls, so the stored size is read first and one
            // side replaced. The range was checked on the full intptr_t, which makes the narrowing
            // to int below lossless.
            QSize size = graph_->pictureSize();
            const int side = static_cast<int>(value);
            // An unset side is stored as -1: setting only the width to 800 on an unset size gives
            // 800 by -1, and the height then reads back as 0.
            if (attribute == ATTR_PICTURE_WIDTH)
                size.setWidth(side ? side : -1);
            else
                size.setHeight(side ? side : -1);
            graph_->setPictureSize(size);
            return PLATFORM_OK;
        }
        case ATTR_LABEL_TEXT:
            // A null text leaves the title alone, and the base class decides what the call
            // returns. Otherwise the bytes are decoded from code page 949 for the graph, and the
            // base class gets the same pointer.
            if (value)
                graph_->setTitle(fromAnsi(reinterpret_cast<const char *>(value)));
            return Control::setAttribute(attribute, value);
        default: return Control::setAttribute(attribute, value);
        }
    }

    int getAttribute(int attribute, void *out) const override
    {
        // A null `out` skips each of these branches and falls through to the base class, so
        // nothing here writes through it.
        if (out && (attribute == ATTR_PLOT_BGCOLOR || attribute == ATTR_GRID_COLOR)) {
            // rgb() carries an opaque alpha in its top byte, so 0xFFFF8000 is masked to 0xFF8000,
            // the form setAttribute takes.
            const QColor c = attribute == ATTR_PLOT_BGCOLOR ? graph_->plotAreaColor() : graph_->gridColor();
            *static_cast<int *>(out) = static_cast<int>(c.rgb() & 0xFFFFFFu);
            return PLATFORM_OK;
        }
        if (out && attribute == ATTR_LEGEND_VISIBLE) {
            *static_cast<int *>(out) = graph_->legendVisible() ? 1 : 0;
            return PLATFORM_OK;
        }
        if (out && (attribute == ATTR_PICTURE_WIDTH || attribute == ATTR_PICTURE_HEIGHT)) {
            const QSize size = graph_->pictureSize();
            const int side = attribute == ATTR_PICTURE_WIDTH ? size.width() : size.height();
            *static_cast<int *>(out) = side > 0 ? side : 0;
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
