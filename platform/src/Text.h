// Texts at the boundary between the system's code page 949 and Qt.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace platform {

// For showing: every byte that does not decode becomes U+FFFD, so a
// broken text is still visible rather than lost.
QString fromAnsi(const char *ansi);
// For handing back: nullopt when a character has no code page 949 form.
std::optional<std::string> toAnsi(const QString &text);
// Copies `text` into `out` (room for `size` bytes); false (out emptied)
// when it does not fit.
bool copyOut(const std::string &text, char *out, size_t size);

} // namespace platform
