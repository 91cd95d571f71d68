// The user's own folders, as the desktop's base directory rules name them.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The folder the environment variable `variable` names when it is an
// absolute path, else `underHome` in the user's home folder ($HOME when
// absolute, else the password database's). None without a home folder.
std::optional<std::string> userFolder(const char *variable, const char *underHome);

// Creates `folder` (absolute) and the folders above it that are missing,
// each 0700. True when `folder` is then a folder, links followed.
bool makeFolders(const std::string &folder);

} // namespace platform
