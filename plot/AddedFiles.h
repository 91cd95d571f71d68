// Files drawn beside the main one (겹쳐 볼 파일): runs to compare with it.
// Up to eight, each read by the loader into a store of its own, listed in
// the panel's list in the order they came, drawn with the numbers the main
// file shows while ticked, followed while 따라가기 is on, and remembered
// with the session. A path that cannot be added changes nothing but the
// status line, which says why.
#pragma once

#include "Store.h"

#include <string>
#include <vector>

namespace quenfy {

// Reads the file at `path` (code page 949) beside the window, as the main
// file is read, and lists it ticked. Gives an empty text when added, else
// what the status line now says.
std::string addFile(const char *path);

// Removes the listed file at `index`: no longer drawn, followed or held.
// Refused while a file loads. True when removed.
bool removeFile(int index);

// Lists `paths` (those that are not listed already, up to eight) without
// reading them: readListedFiles reads them.
void listFiles(const std::vector<std::string> &paths);
// Reads every listed file not read yet, one after the other; a file that
// cannot be read leaves the list.
void readListedFiles();

// The listed files' paths, in order.
std::vector<std::string> addedPaths();
// The points of the listed file at `index`; null when it is not read.
const QFYDATA *addedStore(int index);

// After a tick in the list changed: which files are drawn from now on.
void takeAddedTicks();

// Following on or off for every listed file. On, each is read whole again
// (only so is it known where its reading is settled) and watched.
void followAddedFiles(bool on);

// Forgets every listed file (a new start of the panel).
void forgetAddedFiles();

} // namespace quenfy
