// What the program remembers between runs: the last file and number, the
// window's place, following on or off, the size of the last saved picture,
// the files loaded lately and those drawn beside the main one. Kept in one settings file of the user's
// configuration folder, read and written through the layer's INI objects.
#pragma once

#include <string>
#include <vector>

namespace quenfy {

constexpr int kRecentFiles = 8;
// The most files drawn beside the main one.
constexpr int kAddedFiles = 8;
// The most files remembered as read line by line.
constexpr int kByLineFiles = 32;

struct WindowPlace {
    int left = 0, top = 0, width = 0, height = 0; // width 0: none remembered
    bool operator==(const WindowPlace &) const = default;
};

// A rectangle of the desktop (a monitor).
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Settings {
    std::string file;         // code page 949; empty for none
    bool hasNumber = false;   // whether a number was shown
    int number = 0;
    std::vector<int> compared; // the numbers of `file` ticked in 함께 볼 번호
    bool loadAtStart = false; // load `file` at start, not only show its path
    bool follow = false;
    WindowPlace window;       // the window's place when not maximised
    bool maximized = false;
    int pictureWidth = 0, pictureHeight = 0; // 0: no picture saved yet
    std::vector<std::string> recent;         // newest first, no repeats
    std::vector<std::string> added;          // files drawn beside the main one, in order
    std::vector<std::string> byLine;         // files read line by line, as chosen
    bool operator==(const Settings &) const = default;
};

// The settings file: $XDG_CONFIG_HOME/Plot_Quenfy/Plot_Quenfy.ini, or
// ~/.config/... when that is unset or not absolute; as a code page 949
// path. Empty when there is no home to put it in, or its name cannot be
// written in code page 949.
std::string settingsPath();

// The settings read from `path`, each value that is missing, of the wrong
// kind or out of range replaced by its default; a window place that does
// not fit `screens` is none. `problem` is empty when
// the file was whole, else one line (code page 949, no line end) saying
// what was wrong.
struct SettingsRead {
    Settings settings;
    std::string problem;
};
SettingsRead readSettings(const std::string &path, const std::vector<ScreenRect> &screens);

// Writes every value to `path` (its folder made when missing), replacing
// the file whole or not at all. False when it could not be written.
bool writeSettings(const std::string &path, const Settings &settings);

// The recent files a window writes over a file that holds `onDisk`: the
// files it loaded since its start (`ownLoads`, newest first) first, then
// those of the file in their order, so that another window's loads in the
// meantime are kept; each once, the newest kRecentFiles.
std::vector<std::string> mergedRecent(const std::vector<std::string> &ownLoads,
                                      const std::vector<std::string> &onDisk,
                                      const std::vector<std::string> &forgotten = {});

// Writes `settings` to `path` as writeSettings does, its recent files
// merged (mergedRecent) with those of the file as it stands at that
// moment; a file missing or unreadable holds none, a wrong value of it
// counts as none. `settings.recent` becomes the list merged. The reading
// and the writing hold an advisory lock on "<path>.lock" (made 0600 when
// missing), so that two windows writing at once keep each other's files;
// a lock not had within half a second is done without. False when the
// file could not be written.
// `forgotten`: files taken out of the recent files here (gone when chosen),
// kept out whatever the file lists.
bool mergeSettings(const std::string &path, Settings &settings, const std::vector<std::string> &ownLoads,
                   const std::vector<std::string> &forgotten = {});

// How a loaded file is remembered: its absolute path (see absolutePath),
// or `path` as it stands when that would not fit the path control.
std::string rememberedPath(const std::string &path);

// Puts `path` first in `recent`, removing an earlier mention of it, and
// keeps the newest kRecentFiles.
void rememberRecent(std::vector<std::string> &recent, const std::string &path);

// Whether a window at `place` can be restored there: a size above 0 and
// no larger than the desktop, and its top band (where a person grabs it)
// on one of `screens` enough to be taken hold of. With no screens known
// only the size is checked.
bool windowFits(const WindowPlace &place, const std::vector<ScreenRect> &screens);

} // namespace quenfy
