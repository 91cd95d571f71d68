// A text box: a text of many lines that the program appends to and reads
// line by line. Lines are the text split at line feeds; a line feed at
// the very end starts no further line, and an empty text has no line.
// Each line is one block of the document, so reading or counting lines
// never copies the whole text. The document would take a carriage return
// for a line break, so one is kept as the symbol for it (U+240D), which
// shows a person where it is and reads back as the carriage return.
#include "Control.h"
#include "Text.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr char16_t kCarriageReturnSymbol = u'\u240D';

std::optional<std::string> lineToAnsi(QString line)
{
    line.replace(kCarriageReturnSymbol, QLatin1Char('\r'));
    return toAnsi(line);
}

class TextBoxControl : public Control {
public:
    TextBoxControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        edit_ = new QPlainTextEdit;
        edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The program's appends must never be merged into a person's undo
        // history nor kept for undo at all: large logs would grow it without end.
        edit_->setUndoRedoEnabled(false);
        place(edit_);
        QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
            if (!changingByProgram_)
                fire(EVENT_VAL_CHANGED);
        });
    }

    QWidget *widget() const override { return edit_; }

    int setValue(va_list args) override { return append(va_arg(args, const char *)); }

    int setAttribute(int attribute, intptr_t value) override
    {
        if (attribute == ATTR_CTRL_VAL)
            return append(reinterpret_cast<const char *>(value));
        return Control::setAttribute(attribute, value);
    }

    int deleteLines(int first, int count) override
    {
        const int lines = numLines();
        if (first < 0 || first > lines || count < -1)
            return PLATFORM_ERR_INDEX;
        const int end = count == -1 ? lines : static_cast<int>(std::min<long long>(lines, 0LL + first + count));
        if (end <= first)
            return PLATFORM_OK;
        QTextDocument *doc = edit_->document();
        QTextCursor cursor(doc);
        cursor.setPosition(doc->findBlockByNumber(first).position());
        // Each line goes with its line end; up to the end of the text, the
        // text's end is the limit.
        if (end < doc->blockCount())
            cursor.setPosition(doc->findBlockByNumber(end).position(), QTextCursor::KeepAnchor);
        else
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        changingByProgram_ = true;
        cursor.removeSelectedText();
        changingByProgram_ = false;
        return PLATFORM_OK;
    }

    int lineCount(int *count) const override
    {
        *count = numLines();
        return PLATFORM_OK;
    }

    // Characters code page 949 lacks count in the bytes of their escapes.
    // A line that gives no text at all (a lone surrogate, which no
    // keyboard types) reports the failure with length 0.
    int lineLength(int line, int *length) const override
    {
        if (line < 0 || line >= numLines())
            return PLATFORM_ERR_INDEX;
        auto ansi = lineToAnsi(edit_->document()->findBlockByNumber(line).text());
        *length = ansi ? static_cast<int>(ansi->size()) : 0;
        return ansi ? PLATFORM_OK : PLATFORM_ERR_TEXT;
    }

    int lineText(int line, char *text) const override
    {
        if (line < 0 || line >= numLines())
            return PLATFORM_ERR_INDEX;
        auto ansi = lineToAnsi(edit_->document()->findBlockByNumber(line).text());
        if (!ansi) {
            text[0] = '\0';
            return PLATFORM_ERR_TEXT;
        }
        std::memcpy(text, ansi->c_str(), ansi->size() + 1);
        return PLATFORM_OK;
    }

private:
    int numLines() const
    {
        const QTextDocument *doc = edit_->document();
        if (doc->isEmpty())
            return 0;
        const int blocks = doc->blockCount();
        return doc->lastBlock().length() <= 1 ? blocks - 1 : blocks;
    }

    // Appends at the end without touching what is there, so appending
    // many pieces costs only the pieces.
    int append(const char *text)
    {
        if (!text)
            return PLATFORM_ERR_ARGUMENT;
        QTextCursor cursor(edit_->document());
        cursor.movePosition(QTextCursor::End);
        changingByProgram_ = true;
        cursor.insertText(fromAnsi(text).replace(QLatin1Char('\r'), kCarriageReturnSymbol));
        changingByProgram_ = false;
        return PLATFORM_OK;
    }

    QPlainTextEdit *edit_;
    bool changingByProgram_ = false;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("textbox", platform::TextBoxControl)
