// Texts at the boundary between the system's code page 949 and Qt.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace platform {

// For showing: an escaped character (AnsiFiles.h) is that character, an
// escaped byte the lone surrogate U+DC80 + (byte - 0x80), which toAnsi
// turns back into it. Every byte that does not decode becomes a lone
// surrogate of U+DC00..U+DC7F, which toAnsi refuses, so a broken text is
// still visible (drawn as U+FFFD) rather than lost, and never handed
// back as another text.
QString fromAnsi(const char *ansi);
// For handing back: what code page 949 lacks comes escaped. nullopt for a
// lone surrogate that stands for no byte (a byte of a broken text, or
// none), which no keyboard gives.
std::optional<std::string> toAnsi(const QString &text);
// The longest start of `text` whose code page 949 form takes at most
// `most` bytes, cut before a character, never inside one (an escape is
// one character, and so is a pair of surrogates).
QString withinAnsiBytes(QString text, size_t most);
// Copies `text` into `out` (room for `size` bytes); false (out emptied)
// when it does not fit.
bool copyOut(const std::string &text, char *out, size_t size);

} // namespace platform
