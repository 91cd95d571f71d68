// The engine's one application object, created on demand.
#pragma once

#include <string>

class QApplication;

namespace platform {

// The application object, created now if the program did not start the
// engine with an argument vector. Null when no display can be had: then
// nothing visual can run and callers report failure instead.
QApplication *application();

// Qt's offscreen platform: no person can answer a modal window there.
bool runsOffscreen();

// From now on SIGTERM, SIGINT and SIGHUP close the shown panels as a
// person would (Termination.cpp); taken once a panel is shown, so that a
// program without a window still ends on them at once.
void takeTerminationRequests(QApplication &app);

// The running program's file (UTF-8), or an empty text.
std::string selfExecutable();

// The running program's folder (UTF-8, no trailing slash).
std::string programDir();

} // namespace platform
