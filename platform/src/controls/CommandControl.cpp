// A command button: a press commits.
#include "Control.h"

#include <QPushButton>

namespace platform {
namespace {

class CommandControl : public Control {
public:
    CommandControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        button_ = new QPushButton(desc.label);
        place(button_, false);
        QObject::connect(button_, &QPushButton::clicked, button_, [this] { fire(EVENT_COMMIT); });
    }

    QWidget *widget() const override { return button_; }

    int setAttribute(int attribute, intptr_t value) override
    {
        int r = Control::setAttribute(attribute, value);
        if (attribute == ATTR_LABEL_TEXT && r == PLATFORM_OK)
            button_->setText(desc().label);
        return r;
    }

private:
    QPushButton *button_;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("command", platform::CommandControl)
