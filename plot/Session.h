// The remembered session on the panel: restored at start, saved when a
// file loads and when the program ends.
#pragma once

#include "Store.h"
#include "Settings.h"

#include <string>
#include <vector>

namespace quenfy {

// Reads the settings file (a line on standard error when it was missing
// or damaged) and puts what it holds on the panel before it is shown: the
// window's place and size, the recent files, the picture size. Gives
// what was read, for the program to take the last file from. From here
// until endSession the settings are written by saveSession.
const Settings &restoreSession();

// Reads the settings file as restoreSession does, for a run without a
// window: nothing goes on the panel, and the window's place is not
// judged against screens there are none of. The file is never written.
const Settings &readSession();

// After `path` was loaded: first among the recent files, and saved.
void sessionLoaded(const char *path);

// Takes the panel's state (window, number, picture size) into the
// settings and writes them over the file as it now stands (see
// mergeSettings): the recent files this window loaded since its start
// first, another window's after them; the rest is this window's, and the
// recent files ring shows what was written. Nothing when no session was
// restored, or it ended: settings never read are never written.
void saveSession();

// The window's last save: saves, and nothing is saved after it until a
// session is restored again.
void endSession();

// Takes `path` out of the recent files when it no longer exists (it was
// chosen, and is gone): the ring, and the settings from now on, whatever
// another window writes. True when it was gone.
bool forgetRecentIfGone(const std::string &path);

// The recent file at `place` in the recent files' ring; empty when none.
std::string recentFile(int place);

// The number to select when `path` loads: the one remembered for it, the
// first time that file loads since the start; else none (-1 index).
int rememberedIndex(const QFYDATA *data, const char *path);
// The numbers to tick in 함께 볼 번호 when `path` loads: those ticked when
// the session was saved, that the store holds, the first time that file
// loads since the start; else none.
std::vector<int> rememberedTicks(const QFYDATA *data, const char *path);

// Following the file: what is remembered, and a change of it.
bool followSetting();
void setFollowSetting(bool on);

} // namespace quenfy
