// A horizontal bar that shows progress between its min and max. The value
// is kept as the program set it (within the range); the bar shows it in
// steps of a thousandth of the range.
//
// Resource keys: min (0 when absent), max (100 when absent).
#include "Control.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

class SlideControl : public Control {
public:
    SlideControl(Panel &panel, const ControlDesc &desc)
        : Control(panel, desc), min_(desc.doubleProperty("min", 0.0)), max_(desc.doubleProperty("max", 100.0))
    {
        if (!(min_ < max_)) {
            min_ = 0.0;
            max_ = 100.0;
        }
        bar_ = new QProgressBar;
        bar_->setOrientation(Qt::Horizontal);
        bar_->setRange(0, kSteps);
        bar_->setTextVisible(false);
        place(bar_);
        show(min_);
    }

    QWidget *widget() const override { return bar_; }

    int setValue(va_list args) override
    {
        const double v = va_arg(args, double);
        if (std::isnan(v))
            return PLATFORM_ERR_ARGUMENT;
        show(std::clamp(v, min_, max_));
        return PLATFORM_OK;
    }

    int getValue(void *out) const override
    {
        if (!out)
            return PLATFORM_ERR_ARGUMENT;
        *static_cast<double *>(out) = value_;
        return PLATFORM_OK;
    }

    int getAttribute(int attribute, void *out) const override
    {
        return attribute == ATTR_CTRL_VAL ? getValue(out) : Control::getAttribute(attribute, out);
    }

private:
    static constexpr int kSteps = 1000;

    void show(double v)
    {
        value_ = v;
        bar_->setValue(static_cast<int>(std::lround((v - min_) / (max_ - min_) * kSteps)));
    }

    QProgressBar *bar_;
    double min_, max_;
    double value_ = 0.0;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("slide", platform::SlideControl)
