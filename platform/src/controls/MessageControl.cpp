// A text message: a line of text the program shows, such as a status.
// It wraps onto as many lines as the control's height holds. When the text
// still does not fit, the part in double quotes (a path, a name) gives way
// first, shortened in its middle with "…", so that what comes after it
// stays readable; the whole text is always the tooltip.
#include "Control.h"
#include "Text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <climits>

namespace platform {
namespace {

class MessageLabel : public QLabel {
public:
    explicit MessageLabel(const QString &text) : QLabel(text), whole_(text)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setToolTip(text);
    }

    void setWhole(const QString &text)
    {
        whole_ = text;
        setToolTip(text);
        fit();
    }
    const QString &whole() const { return whole_; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    bool fits(const QString &text) const
    {
        const QRect room = contentsRect();
        const QRect need = QFontMetrics(font()).boundingRect(QRect(0, 0, room.width(), INT_MAX / 2),
                                                             Qt::TextWordWrap, text);
        return need.width() <= room.width() && need.height() <= room.height();
    }

    // The text with `keep` characters of its quoted part: a third from its
    // start, the rest from its end, where a file's name is.
    QString shortened(qsizetype open, qsizetype close, qsizetype keep) const
    {
        const QString inner = whole_.mid(open + 1, close - open - 1);
        const qsizetype front = keep / 3;
        return whole_.left(open + 1) + inner.left(front) + QChar(0x2026) + inner.right(keep - front) +
               whole_.mid(close);
    }

    void fit()
    {
        const qsizetype open = whole_.indexOf(QLatin1Char('"'));
        const qsizetype close = open < 0 ? -1 : whole_.indexOf(QLatin1Char('"'), open + 1);
        if (close <= open + 1 || fits(whole_)) {
            setText(whole_);
            return;
        }
        // The most characters of the quoted part that fit.
        qsizetype lo = 0, hi = close - open - 2;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(shortened(open, close, mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        setText(shortened(open, close, lo));
    }

    QString whole_;
};

class MessageControl : public Control {
public:
    MessageControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        text_ = new MessageLabel(desc.label);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        place(text_, false);
    }

    QWidget *widget() const override { return text_; }

    int setValue(va_list args) override { return setText(va_arg(args, const char *)); }

    int getValue(void *out) const override
    {
        auto ansi = toAnsi(text_->whole());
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
        text_->setWhole(fromAnsi(text));
        return PLATFORM_OK;
    }

    MessageLabel *text_;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("message", platform::MessageControl)
