// A file read beside the window: on a thread of its own, while the event
// loop runs and the window keeps working, with its progress and a 취소
// button on the panel once it takes a while. One such load at a time.
#pragma once

#include "ListFollow.h"
#include "ListLoader.h"
#include "StatusText.h"

#include <functional>
#include <string>

namespace quenfy {

// What a load beside the window came to: its report and, for a file that
// did not open (CannotOpen), why not.
struct BesideLoad {
    LoadReport report;
    FileCheck check;
};

// Reads `path` into `fresh` (set up, empty) on a thread of its own while
// the event loop runs here; `follower`, when given, reads it for following.
// Gives the load's report once the thread is done. Memory running out
// while reading is reported as NoMemory. Nothing of the file is opened or
// read on this thread, so a file that answers slowly never holds the
// window, and its load can be cancelled like any other.
// `byLine`: read line by line (ListScanner::readByLine).
BesideLoad loadBesideTheWindow(QFYDATA *fresh, const char *path, ListFollower *follower, bool byLine = false);

// Reads what the next step of `follower` needs (ListFollower::look) on a
// thread of its own, and calls `done` with it from the event loop once it
// is read; the caller goes on at once. A file that answers slowly thus
// never holds the window while it is followed. False when no thread could
// be started (`done` is then never called).
bool lookBesideTheWindow(const ListFollower &follower, std::function<void(const ListFollower::Look &)> done);

// Whether a load is under way; stopping it (it then ends Cancelled).
bool loadUnderWay();
void cancelLoad();
// Shown with the progress until the load under way ends: why something
// asked for meanwhile was not done. Nothing while none is under way.
void noteWhileLoading(const std::string &note);

// For tests: `observer` is called on the reading thread with each progress
// report (null: none).
void observeLoads(void (*observer)(long long done, long long total));
// The most points one number may hold, below an int's range (for tests).
void limitLoadedPoints(long long most);
long long mostLoadedPoints();

} // namespace quenfy
