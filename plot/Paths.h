// Paths as people hand them to the program, and as it keeps them. Texts
// are code page 949, as the panel gives them.
#pragma once

#include <optional>
#include <string>

namespace quenfy {

// The path a pasted or given text names: a path in matching quotes ("..."
// or '...') without them, a file:// address (host empty or "localhost",
// percent-encoded UTF-8, as file managers copy it) as its path; blanks
// around either are not part of it. Any other text is a path as it stands,
// blanks included. An address that names no local path (another host, a
// broken escape, a NUL) is left as it stands: opening it then says why.
// Characters code page 949 lacks, and bytes that are no UTF-8, come
// escaped (AnsiFiles.h).
std::string plainPath(const std::string &text);

// The path of `text` when the whole of it is a file:// address that names
// one, as plainPath takes it; nothing for any other text.
std::optional<std::string> addressedPath(const std::string &text);

// The file:// address of the absolute `path`, which plainPath reads back
// as `path`: its bytes that are no UTF-8, '%', blanks and control
// characters percent-encoded, every other character as it stands.
std::string fileAddress(const std::string &path);

// `path` as an absolute path without "." parts or doubled separators:
// relative to the current folder, ".." taking off the folder before it.
// Symbolic links keep their names, except one right before "..", which is
// followed first so that the path still names the same file. `path` as it
// stands when the current folder or a link cannot be had.
std::string absolutePath(const std::string &path);

// The file's own name: `path` without its folders.
std::string fileNameOf(const std::string &path);

// The folder a file dialog opens in for `path` (the path box's, or the
// last file's): the folder that holds it, as an absolute path; empty when
// `path` is empty.
std::string dialogFolderOf(const std::string &path);

} // namespace quenfy
