// A one-line text field. Its maximum length counts code page 949 bytes,
// the unit in which programs size their buffers: a character code page
// 949 lacks counts the bytes of its escape (AnsiFiles.h), so whatever it
// holds reaches the program whole. An edit that would go beyond the limit
// (a paste, a character typed) is refused as a whole; nothing is cut.
#include "Control.h"
#include "Text.h"

#include <QLineEdit>
#include <QValidator>

namespace platform {
namespace {

class AnsiLengthValidator : public QValidator {
public:
    AnsiLengthValidator(int maxBytes, QObject *parent) : QValidator(parent), maxBytes_(maxBytes) {}
    State validate(QString &input, int &) const override
    {
        auto ansi = toAnsi(input);
        return ansi && static_cast<int>(ansi->size()) <= maxBytes_ ? Acceptable : Invalid;
    }
    int maxBytes_;
};

class StringControl : public Control {
public:
    StringControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        edit_ = new QLineEdit;
        validator_ = new AnsiLengthValidator(desc.intProperty("maxlength", 255), edit_);
        edit_->setValidator(validator_);
        place(edit_);
        QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this] { fire(EVENT_VAL_CHANGED); });
        QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] { fire(EVENT_COMMIT); });
    }

    QWidget *widget() const override { return edit_; }

    int setValue(va_list args) override { return setText(va_arg(args, const char *)); }

    // The validator keeps the text within the maximum length; one that a
    // lower maximum set since no longer fits is no value, not a cut one.
    int getValue(void *out) const override
    {
        auto *text = static_cast<char *>(out);
        const auto ansi = toAnsi(edit_->text());
        if (ansi && copyOut(*ansi, text, static_cast<size_t>(validator_->maxBytes_) + 1))
            return PLATFORM_OK;
        text[0] = '\0';
        return PLATFORM_ERR_TEXT;
    }

    int setAttribute(int attribute, intptr_t value) override
    {
        switch (attribute) {
        case ATTR_CTRL_VAL: return setText(reinterpret_cast<const char *>(value));
        case ATTR_MAX_ENTRY_LENGTH:
            if (value < 0)
                return PLATFORM_ERR_ARGUMENT;
            validator_->maxBytes_ = static_cast<int>(value);
            return PLATFORM_OK;
        default: return Control::setAttribute(attribute, value);
        }
    }

    int getAttribute(int attribute, void *out) const override
    {
        if (attribute == ATTR_CTRL_VAL)
            return getValue(out);
        if (attribute == ATTR_MAX_ENTRY_LENGTH && out) {
            *static_cast<int *>(out) = validator_->maxBytes_;
            return PLATFORM_OK;
        }
        return Control::getAttribute(attribute, out);
    }

private:
    // A program's text longer than the maximum is cut at the last whole
    // character that fits, as a person typing it would have been stopped
    // there.
    int setText(const char *text)
    {
        if (!text)
            return PLATFORM_ERR_ARGUMENT;
        edit_->setText(withinAnsiBytes(fromAnsi(text), static_cast<size_t>(validator_->maxBytes_)));
        return PLATFORM_OK;
    }

    QLineEdit *edit_;
    AnsiLengthValidator *validator_;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("string", platform::StringControl)
