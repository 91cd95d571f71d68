// A number entry with a range and a number of decimals. A person's change
// delivers a value change.
//
// Resource keys: min, max, precision (decimals shown, 2 when absent).
#include "Control.h"

#include <QDoubleSpinBox>

namespace platform {
namespace {

class NumericControl : public Control {
public:
    NumericControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        spin_ = new QDoubleSpinBox;
        spin_->setDecimals(desc.intProperty("precision", 2));
        spin_->setRange(desc.doubleProperty("min", -1e300), desc.doubleProperty("max", 1e300));
        spin_->setValue(0.0);
        place(spin_);
        QObject::connect(spin_, &QDoubleSpinBox::valueChanged, spin_, [this] {
            if (!settingByProgram_)
                fire(EVENT_VAL_CHANGED);
        });
    }

    QWidget *widget() const override { return spin_; }

    // The value is kept within the range and rounded to the decimals shown.
    int setValue(va_list args) override
    {
        const double v = va_arg(args, double);
        settingByProgram_ = true;
        spin_->setValue(v);
        settingByProgram_ = false;
        return PLATFORM_OK;
    }

    int getValue(void *out) const override
    {
        if (!out)
            return PLATFORM_ERR_ARGUMENT;
        *static_cast<double *>(out) = spin_->value();
        return PLATFORM_OK;
    }

    int getAttribute(int attribute, void *out) const override
    {
        return attribute == ATTR_CTRL_VAL ? getValue(out) : Control::getAttribute(attribute, out);
    }

private:
    QDoubleSpinBox *spin_;
    bool settingByProgram_ = false;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("numeric", platform::NumericControl)
