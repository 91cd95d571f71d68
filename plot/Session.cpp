// Between the settings file and the panel.
#include "Session.h"

#include "AddedFiles.h"
#include "Compare.h"
#include "Plot_Quenfy_common.h"
#include "TextCodes.h"
#include "platform/AnsiFiles.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quenfy {
namespace {

Settings g_settings;
// The files this window loaded since its start, newest first: they lead
// the recent files it writes, another window's following them.
std::vector<std::string> g_loaded;
// Whether the settings were read for a window and may be written: never
// before, nor for a run without one, nor after the window's last save.
bool g_open = false;
// Whether the remembered number still waits for its file's first load.
bool g_numberPending = false;
// Recent files that were gone when chosen: out of the list from then on.
std::vector<std::string> g_forgotten;
bool g_ticksPending = false;

std::vector<ScreenRect> screens()
{
    // An empty list, as when the first monitor cannot be asked for, makes windowFits check nothing
    // but that the size is above 0. The limit of 64 ends the walk even if the chain of monitors
    // never reaches 0.
    std::vector<ScreenRect> out;
    int monitor = 0;
    if (GetSystemAttribute(ATTR_FIRST_MONITOR, &monitor) != 0)
        return out;
    while (monitor > 0 && out.size() < 64) {
        ScreenRect s;
        if (GetMonitorAttribute(monitor, ATTR_LEFT, &s.left) == 0 && GetMonitorAttribute(monitor, ATTR_TOP, &s.top) == 0 &&
            GetMonitorAttribute(monitor, ATTR_WIDTH, &s.width) == 0 &&
            GetMonitorAttribute(monitor, ATTR_HEIGHT, &s.height) == 0)
            out.push_back(s);
        if (GetMonitorAttribute(monitor, ATTR_NEXT_MONITOR, &monitor) != 0)
            break;
    }
    return out;
}

// One line on standard error, which speaks UTF-8.
void complain(const std::string &ansi)
{
    // A two-byte character of code page 949 takes at most three bytes in UTF-8 and an ASCII byte
    // stays one, so half as much again is enough, plus the terminator: 4 bytes of Hangul need 6 +
    // 1 = 7.
    std::vector<char> utf8(ansi.size() * 3 / 2 + 1);
    if (AnsiToUtf8(ansi.c_str(), utf8.data(), utf8.size()) < 0)
        std::snprintf(utf8.data(), utf8.size(), "%s", "settings file not used");
    std::fprintf(stderr, "Plot_Quenfy: %s\n", utf8.data());
}

// A ring item's text: the file's name first, its folder after, so that the
// name shows in a narrow ring.
std::string recentLabel(const std::string &path, bool gone)
{
    const std::size_t slash = path.rfind('/');
    std::string label =
        slash == std::string::npos ? path : path.substr(slash + 1) + "  (" + path.substr(0, slash + 1) + ")";
    // A file that is gone says so before anything else is cut.
    const std::string mark = gone ? "  [없는 파일: 고르면 목록에서 뺍니다]" : "";
    return label.substr(0, wholeCharsWithin(label, 255 - mark.size())) + mark;
}

void fillRecentRing()
{
    DeleteListItem(panelHandle, PANEL_RECENT, 0, -1);
    for (std::size_t i = 0; i < g_settings.recent.size(); ++i) {
        const std::string &path = g_settings.recent[i];
        const bool gone = !AnsiExists(path.c_str());
        InsertListItem(panelHandle, PANEL_RECENT, -1, recentLabel(path, gone).c_str(), static_cast<int>(i));
        // A file that is gone is greyed, and its whole path is the tooltip.
        SetListItemDimmed(panelHandle, PANEL_RECENT, static_cast<int>(i), gone ? 1 : 0);
        SetListItemTooltip(panelHandle, PANEL_RECENT, static_cast<int>(i), path.c_str());
    }
}

void write()
{
    const std::string path = settingsPath();
    const std::vector<std::string> shown = g_settings.recent;
    if (!mergeSettings(path, g_settings, g_loaded, g_forgotten))
        complain("설정을 저장하지 못했습니다 (" + path + ")");
    // Another window's files, met in the file, are offered here too.
    if (g_settings.recent != shown)
        fillRecentRing();
}

// Takes what was read as the session's settings.
void takeSettings(SettingsRead read)
{
    if (!read.problem.empty())
        complain(read.problem);
    g_settings = std::move(read.settings);
    for (const std::string &path : g_settings.byLine)
        setReadByLine(path, true);
    g_loaded.clear();
    g_forgotten.clear();
    g_numberPending = g_settings.hasNumber && !g_settings.file.empty();
    g_ticksPending = !g_settings.compared.empty() && !g_settings.file.empty();
}

} // namespace

const Settings &restoreSession()
{
    takeSettings(readSettings(settingsPath(), screens()));
    g_open = true;
    const Settings &s = g_settings;
    if (s.window.width > 0) {
        SetPanelAttribute(panelHandle, ATTR_WIDTH, s.window.width);
        SetPanelAttribute(panelHandle, ATTR_HEIGHT, s.window.height);
        SetPanelPos(panelHandle, s.window.top, s.window.left);
    }
    // Shown maximised, it keeps the place above to return to.
    if (s.maximized)
        SetPanelAttribute(panelHandle, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE);
    fillRecentRing();
    SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_PICTURE_WIDTH, s.pictureWidth);
    SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_PICTURE_HEIGHT, s.pictureHeight);
    return g_settings;
}

const Settings &readSession()
{
    // No settings yet is no news here: nothing starts with defaults.
    const std::string path = settingsPath();
    SettingsRead read = readSettings(path, {});
    if (path.empty() || !AnsiExists(path.c_str()))
        read.problem.clear();
    takeSettings(std::move(read));
    g_open = false;
    return g_settings;
}

void sessionLoaded(const char *path)
{
    // Kept as a path that names the file from any folder, and once.
    g_settings.file = rememberedPath(path);
    rememberRecent(g_loaded, g_settings.file);
    rememberRecent(g_settings.recent, g_settings.file);
    fillRecentRing();
    saveSession();
}

void saveSession()
{
    if (!g_open)
        return;
    Settings &s = g_settings;
    WindowPlace w;
    if (GetPanelAttribute(panelHandle, ATTR_LEFT, &w.left) == 0 && GetPanelAttribute(panelHandle, ATTR_TOP, &w.top) == 0 &&
        GetPanelAttribute(panelHandle, ATTR_WIDTH, &w.width) == 0 &&
        GetPanelAttribute(panelHandle, ATTR_HEIGHT, &w.height) == 0)
        s.window = w;
    int zoom = VAL_NO_ZOOM;
    if (GetPanelAttribute(panelHandle, ATTR_WINDOW_ZOOM, &zoom) == 0)
        s.maximized = zoom == VAL_MAXIMIZE;
    int count = 0, number = 0;
    if (GetNumListItems(panelHandle, PANEL_NUMBER, &count) == 0 && count > 0 &&
        GetCtrlVal(panelHandle, PANEL_NUMBER, &number) == 0) {
        s.hasNumber = true;
        s.number = number;
    }
    s.added.clear();
    for (const std::string &path : addedPaths())
        s.added.push_back(rememberedPath(path));
    s.byLine = byLineFiles();
    s.compared = comparedNumbers();
    GetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_PICTURE_WIDTH, &s.pictureWidth);
    GetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_PICTURE_HEIGHT, &s.pictureHeight);
    write();
}

void endSession()
{
    saveSession();
    g_open = false;
}

bool forgetRecentIfGone(const std::string &path)
{
    if (AnsiExists(path.c_str()))
        return false;
    g_settings.recent.erase(std::remove(g_settings.recent.begin(), g_settings.recent.end(), path),
                            g_settings.recent.end());
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), path), g_loaded.end());
    if (std::find(g_forgotten.begin(), g_forgotten.end(), path) == g_forgotten.end())
        g_forgotten.push_back(path);
    fillRecentRing();
    saveSession();
    return true;
}

std::string recentFile(int place)
{
    return place >= 0 && place < static_cast<int>(g_settings.recent.size()) ? g_settings.recent[place] : std::string();
}

int rememberedIndex(const QFYDATA *data, const char *path)
{
    // Another file gives -1 and leaves the number waiting. The right file uses the wait up, even
    // when the number is no longer in its table and the answer is -1 again.
    if (!g_numberPending || g_settings.file != rememberedPath(path))
        return -1;
    g_numberPending = false;
    return Find_Number_Index(data, g_settings.number);
}

std::vector<int> rememberedTicks(const QFYDATA *data, const char *path)
{
    if (!g_ticksPending || g_settings.file != rememberedPath(path))
        return {};
    g_ticksPending = false;
    std::vector<int> ticks;
    for (const int number : g_settings.compared)
        if (Find_Number_Index(data, number) >= 0)
            ticks.push_back(number);
    return ticks;
}

// A change stays in memory until the next saveSession writes it.
bool followSetting() { return g_settings.follow; }
void setFollowSetting(bool on) { g_settings.follow = on; }

} // namespace quenfy
