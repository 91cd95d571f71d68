// Removes a test's folder and everything in it; nothing to report when it
// is already gone.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

inline void removeTree(const std::string &dir)
{
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
