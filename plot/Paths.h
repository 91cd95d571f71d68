// Paths as people hand them to the program, and as it keeps them. Texts
// are code page 949, as the panel gives them.
#pragma once

#include <string>

namespace quenfy {

// The path a pasted or given text names: a path in matching quotes ("..."
// or '...') without them, a file:// address (host empty or "localhost",
// percent-encoded UTF-8, as file managers copy it) as its path; blanks
// around either are not part of it. Any other text is a path as it stands,
// blanks included. An address whose path code page 949 cannot write is
// left as it stands: opening it then says why.
std::string plainPath(const std::string &text);

// `path` as an absolute path without "." parts or doubled separators:
// relative to the current folder, ".." taking off the folder before it.
// Symbolic links keep their names, except one right before "..", which is
// followed first so that the path still names the same file. `path` as it
// stands when the current folder or a link cannot be had in code page 949.
std::string absolutePath(const std::string &path);

// The file's own name: `path` without its folders.
std::string fileNameOf(const std::string &path);

// The folder a file dialog opens in for `path` (the path box's, or the
// last file's): the folder that holds it, as an absolute path; empty when
// `path` is empty.
std::string dialogFolderOf(const std::string &path);

} // namespace quenfy
