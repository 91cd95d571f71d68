// A text message: a line of text the program shows, such as a status.
#include "Control.h"
#include "Text.h"

#include <QLabel>

namespace platform {
namespace {

class MessageControl : public Control {
public:
    MessageControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        text_ = new QLabel(desc.label);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        place(text_, false);
    }

    QWidget *widget() const override { return text_; }

    int setValue(va_list args) override { return setText(va_arg(args, const char *)); }

    int getValue(void *out) const override
    {
        auto ansi = toAnsi(text_->text());
        copyOut(ansi ? *ansi : std::string(), static_cast<char *>(out), 256);
        return PLATFORM_OK;
    }

    int setAttribute(int attribute, intptr_t value) override
    {
        if (attribute == ATTR_CTRL_VAL)
            return setText(reinterpret_cast<const char *>(value));
        return Control::setAttribute(attribute, value);
    }

private:
    int setText(const char *text)
    {
        if (!text)
            return PLATFORM_ERR_ARGUMENT;
        text_->setText(fromAnsi(text));
        return PLATFORM_OK;
    }

    QLabel *text_;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("message", platform::MessageControl)
