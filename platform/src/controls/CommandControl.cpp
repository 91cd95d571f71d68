// A command button: a press commits.
#include "Control.h"

#include <QKeySequence>
#include <QPushButton>

namespace platform {
namespace {

class CommandControl : public Control {
public:
    CommandControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        button_ = new QPushButton(desc.label);
        // A key that presses the button while it is shown ("Esc").
        const std::string key = desc.property("shortcut");
        // Read in Qt's portable form, so the same key names work in a resource file under every
        // language setting. Without the property the button gets no shortcut here.
        if (!key.empty())
            button_->setShortcut(QKeySequence(QString::fromStdString(key), QKeySequence::PortableText));
        place(button_, false);
        QObject::connect(button_, &QPushButton::clicked, button_, [this] { fire(EVENT_COMMIT); });
    }

    QWidget *widget() const override { return button_; }

    // The base class goes first because the button's text is then taken from desc(); if the base
    // refuses the value, the button keeps the text it has.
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
