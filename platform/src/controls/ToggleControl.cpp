// An on/off control that shows its label as its own text. A person's click
// commits; the program's changes deliver nothing.
#include "Control.h"

#include <QCheckBox>

namespace platform {
namespace {

// The check box holds the only copy of the on/off state, so reads and writes both go straight to
// it.
class ToggleControl : public Control {
public:
    ToggleControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        box_ = new QCheckBox(desc.label);
        place(box_, false);
        // Qt emits clicked for user action but not for setChecked, so setOn can change the box
        // without firing EVENT_COMMIT; toggled would fire for both.
        QObject::connect(box_, &QCheckBox::clicked, box_, [this] { fire(EVENT_COMMIT); });
    }

    QWidget *widget() const override { return box_; }

    // The variadic argument must be an int; nonzero means on.
    int setValue(va_list args) override { return setOn(va_arg(args, int) != 0); }

    int getValue(void *out) const override
    {
        if (!out)
            return PLATFORM_ERR_ARGUMENT;
        *static_cast<int *>(out) = box_->isChecked() ? 1 : 0;
        return PLATFORM_OK;
    }

    int setAttribute(int attribute, intptr_t value) override
    {
        if (attribute == ATTR_CTRL_VAL)
            return setOn(value != 0);
        // A null label is refused before the base class can act on it.
        if (attribute == ATTR_LABEL_TEXT && !value)
            return PLATFORM_ERR_ARGUMENT;
        const int r = Control::setAttribute(attribute, value);
        // Only after the base accepts the label does the box take its text from desc().
        if (attribute == ATTR_LABEL_TEXT && r == PLATFORM_OK)
            box_->setText(desc().label);
        return r;
    }

    int getAttribute(int attribute, void *out) const override
    {
        return attribute == ATTR_CTRL_VAL ? getValue(out) : Control::getAttribute(attribute, out);
    }

private:
    int setOn(bool on)
    {
        box_->setChecked(on);
        return PLATFORM_OK;
    }

    QCheckBox *box_;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("toggle", platform::ToggleControl)
