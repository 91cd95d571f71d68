// Start at login: a desktop entry in the user's autostart folder, which
// desktop sessions run when the user logs in.
#include "platform/AnsiFiles.h"
#include "platform/Platform.h"
#include "platform/ReplacedFile.h"
#include "UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

bool hasControlCharacter(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The entry's name becomes a file name in the autostart folder: it must
// stay a plain name there.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos
        && name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos
        && !hasControlCharacter(name);
}

// The user's autostart folder (UTF-8).
std::optional<std::string> autostartFolder()
{
    const auto config = platform::userFolder("XDG_CONFIG_HOME", ".config");
    if (!config)
        return std::nullopt;
    return *config + "/autostart";
}

// One argument of the Exec key: quoted, with the characters that are
// special inside quotes escaped; then the string value's own escape of the
// backslash, and "%" doubled so that it is not taken for a field code.
std::string execArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

// The program, then each blank-separated argument.
std::string execLine(std::string_view program, std::string_view arguments)
{
    std::string line = execArgument(program);
    size_t pos = 0;
    while (pos < arguments.size()) {
        const size_t end = std::min(arguments.find(' ', pos), arguments.size());
        if (end > pos)
            line += ' ' + execArgument(arguments.substr(pos, end - pos));
        pos = end + 1;
    }
    return line;
}

} // namespace

extern "C" {

int SetStartAtLogin(const char *name, const char *program, const char *arguments, int enable)
{
    if (!name)
        return PLATFORM_ERR_ARGUMENT;
    const auto utf8Name = platform::cp949ToUtf8(name);
    if (!utf8Name || !isPlainName(*utf8Name))
        return PLATFORM_ERR_ARGUMENT;
    const auto folder = autostartFolder();
    if (!folder)
        return PLATFORM_ERR_NO_FILE;
    const std::string entry = *folder + '/' + *utf8Name + ".desktop";

    if (enable != 1) {
        if (::unlink(entry.c_str()) != 0 && errno != ENOENT)
            return PLATFORM_ERR_NO_FILE;
        return PLATFORM_OK;
    }

    if (!program)
        return PLATFORM_ERR_ARGUMENT;
    const auto utf8Program = platform::cp949ToUtf8(program);
    const auto utf8Arguments = platform::cp949ToUtf8(arguments ? arguments : "");
    if (!utf8Program || !utf8Arguments)
        return PLATFORM_ERR_TEXT;
    // A line end would start a key of its own.
    if (utf8Program->empty() || hasControlCharacter(*utf8Program) || hasControlCharacter(*utf8Arguments))
        return PLATFORM_ERR_ARGUMENT;

    const std::string text = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=" + *utf8Name + "\n"
                             "Exec=" + execLine(*utf8Program, *utf8Arguments) + "\n"
                             "X-GNOME-Autostart-enabled=true\n";

    const auto ansiEntry = platform::utf8ToCp949(entry);
    if (!ansiEntry || !platform::makeFolders(*folder))
        return PLATFORM_ERR_NO_FILE;
    platform::ReplacedFile file;
    if (!file.open(ansiEntry->c_str(), {"." + *utf8Name + ".desktop.", ".tmp"}))
        return PLATFORM_ERR_NO_FILE;
    if (std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size())
        return PLATFORM_ERR_NO_FILE;
    return file.commit() ? PLATFORM_OK : PLATFORM_ERR_NO_FILE;
}

} // extern "C"
