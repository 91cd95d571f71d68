// The load of a ".list" file into the store, following it, and the plot.
#include "Plot_Quenfy_common.h"

#include "AddedFiles.h"
#include "BackgroundLoad.h"
#include "Compare.h"
#include "ListFollow.h"
#include "ListLoader.h"
#include "Paths.h"
#include "Session.h"
#include "Settings.h"
#include "StatusText.h"
#include "TextCodes.h"
#include "platform/Following.h"
#include "platform/Platform.h"
#include "platform/ReplacedFile.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <ctime>

#ifndef VENDOR_LABEL
#define VENDOR_LABEL "ZR"
#endif

QFYDATA qfydata;
int panelHandle;
char plotquenfy_status[PLOTQUENFY_PATH_LEN];
char Buffer[PLOTQUENFY_PATH_LEN];

namespace {

bool g_withoutWindow = false;

// Without a window nobody could answer a popup: the message goes to
// standard error, and the program ends as having failed. With one, the
// session is saved first, as a close saves it, so that the files a person
// loaded and compared are there at the next start; a session not yet
// restored saves nothing.
[[noreturn]] void fatal(const char *message)
{
    if (g_withoutWindow) {
        quenfy::printAnsi(stderr, std::string("Plot_Quenfy: ") + message + "\n");
        std::exit(1);
    }
    try {
        quenfy::saveSession();
    } catch (const std::bad_alloc &) {
        // Short of memory even for that: the message and the end come all the same.
    }
    MessagePopup("정보", message);
    std::exit(0);
}

// Whether the last load was cancelled; why the last path gave nothing to load.
bool g_lastCancelled = false;
std::string g_lastProblem;

int g_loads = 0;

void showStatus(const std::string &text)
{
    SetCtrlVal(panelHandle, PANEL_STATUS, text.c_str());
}

// ---- Following the loaded file ----------------------------------------------

std::unique_ptr<quenfy::ListFollower> g_follower = std::make_unique<quenfy::ListFollower>();
bool g_followOn = false;
int g_watch = 0;

// The file loaded: its path (empty while none) and its report, as
// following has brought it on. What the status line and the graph's title
// say of it is made from these when it is said.
struct Loaded {
    std::string path;
    quenfy::LoadReport report;
} g_loaded;
// The plot on the graph: its handle, its number and its points, with the
// range of x and y over the first `rangePoints` of them.
struct Shown {
    int plot = 0;
    int number = 0;
    int points = 0;
    int rangePoints = 0;
    quenfy::ValueRange x, y;
} g_shown;

// Which files beside the main one lack which of the numbers drawn.
std::string g_missing;

// The status line: the last load, the number shown, and what the files
// beside the main one lack.
std::string loadStatus(const QFYDATA *data);
std::string withShown(const std::string &shown)
{
    const std::string loaded = loadStatus(&qfydata);
    std::string text = loaded.empty() ? shown : loaded + "  |  " + shown;
    return g_missing.empty() ? text : text + "  |  " + g_missing;
}

// The title says what the graph shows, and so its pictures; the status
// line will say what the files beside the main one lack.
void nameDrawn(const quenfy::DrawnPlots &drawn)
{
    std::string title = "번호 ";
    for (std::size_t k = 0; k < drawn.numbers.size(); ++k)
        title += (k ? ", " : "") + std::to_string(drawn.numbers[k]);
    std::string files;
    for (const std::string &name : drawn.files)
        files += name.empty() ? "" : (files.empty() ? "" : ", ") + name;
    title += files.empty() ? "" : " · " + files;
    SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>(title.c_str()));
    g_missing = drawn.missing;
}

// The files a person chose to read line by line.
std::vector<std::string> g_byLine;

// The graph's menu entry that offers the same as the button.
int g_byLineItem = 0;

void rereadFromMenu(int, int, int, void *)
{
    Reread_Quenfy_Other_Way(&qfydata);
}

// Beside a warning of records across lines, the offer to read the file
// line by line (the button, and the graph's menu); read so, the offer to
// read it the usual way again.
void offerByLine(const quenfy::LoadReport &report)
{
    const bool shown = report.byLine || quenfy::mixedLineLayout(report);
    const char *label = report.byLine ? "원래대로 다시 읽기" : "줄 단위로 다시 읽기";
    SetCtrlAttribute(panelHandle, PANEL_BYLINE, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>(label));
    SetCtrlAttribute(panelHandle, PANEL_BYLINE, ATTR_VISIBLE, shown ? 1 : 0);
    if (g_byLineItem > 0)
        SetGraphMenuItem(panelHandle, PANEL_GRAPH, g_byLineItem, label,
                         shown ? VAL_MENU_ITEM_SHOWN : VAL_MENU_ITEM_HIDDEN);
}

// The loaded file's report from now on, and what it offers.
void takeReport(const quenfy::LoadReport &report)
{
    g_loaded.report = report;
    offerByLine(report);
}

// What the status line says of the loaded file: what its load found, and
// that it is followed; nothing while none is loaded.
std::string loadStatus(const QFYDATA *data)
{
    if (g_loaded.path.empty())
        return {};
    std::string text = quenfy::loadStatusText(data->num_kinds, g_loaded.report);
    if (g_follower->following())
        text += "  ·  " + quenfy::followingText(g_loaded.report.records);
    return text;
}

// A look at the followed file under way beside the window, and which
// following it was taken for: every start or stop of following makes the
// looks taken before it of no use.
bool g_looking = false;
unsigned g_following = 0;

void unwatch()
{
    if (g_watch > 0)
        UnwatchFile(g_watch);
    g_watch = 0;
    ++g_following;
}

void followStep(void *);

// The points read into `fresh` take the place of those in `data`, whose
// earlier points go with `fresh`. The graph reads the points where they
// are: its plots go first, and the caller draws them again.
void takeStore(QFYDATA *data, QFYDATA &fresh)
{
    DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_NO_DRAW);
    quenfy::exchangePoints(*data, fresh);
    Finish_Quenfy_Data(&fresh);
}

// Follows the file `follower` has read whole, in place of the one followed
// before.
void startFollowing(std::unique_ptr<quenfy::ListFollower> follower)
{
    unwatch();
    g_follower = std::move(follower);
    g_follower->limitPoints(quenfy::mostLoadedPoints());
    if (g_follower->following())
        g_watch = WatchFile(g_follower->path().c_str(), 500, followStep, nullptr);
}

} // namespace

int Initialize_Plot_Quenfy_Before_DisplayPanel(void)
{
    std::snprintf(plotquenfy_status, PLOTQUENFY_PATH_LEN, "%s - %s %s", VENDOR_LABEL, "Plot_Quenfy",
                  PLOTQUENFY_VERSION);
    SetPanelAttribute(panelHandle, ATTR_TITLE, reinterpret_cast<intptr_t>(plotquenfy_status));
    EnableDragAndDrop(panelHandle);
    SetCtrlAttribute(panelHandle, PANEL_CANCEL, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panelHandle, PANEL_BYLINE, ATTR_VISIBLE, 0);
    g_byLineItem = NewGraphMenuItem(panelHandle, PANEL_GRAPH, "줄 단위로 다시 읽기", rereadFromMenu, nullptr);
    if (g_byLineItem > 0)
        SetGraphMenuItem(panelHandle, PANEL_GRAPH, g_byLineItem, nullptr, VAL_MENU_ITEM_HIDDEN);
    SetGraphDataFile(panelHandle, PANEL_GRAPH, nullptr);
    // A start after an earlier one in the same process (the program's entry
    // run again) releases the store that one set up; the first finds none.
    Finish_Quenfy_Data(&qfydata);
    Initialize_Quenfy_Data(&qfydata, PLOTQUENFY_CAPACITY);
    unwatch();
    g_follower->stop();
    g_followOn = false;
    g_loaded.path.clear();
    g_byLine.clear();
    quenfy::protectLoadedFiles();
    g_shown = Shown{};
    return 0;
}

void Finish_Plot_Quenfy(void)
{
    Finish_Quenfy_Data(&qfydata);
}

void Initialize_Quenfy_Data(QFYDATA *data, int capacity)
{
    if (!quenfy::setUpStore(data, capacity))
        fatal("메모리 할당 에러입니다. 프로그램을 종료합니다.");
}

void Process_Quenfy_Data(QFYDATA *data, const char *path, int index)
{
    // One load at a time: the one under way is never mixed with another.
    if (quenfy::loadUnderWay()) {
        Quenfy_Refuse_While_Loading(path);
        return;
    }
    g_lastCancelled = false;
    g_lastProblem.clear();
    const std::string name = path; // `path` may be a text that changes meanwhile
    QFYDATA fresh{};
    Initialize_Quenfy_Data(&fresh, data->max_kinds);
    std::unique_ptr<quenfy::ListFollower> follower;
    if (g_followOn)
        follower = std::make_unique<quenfy::ListFollower>();
    // Even the first look at the file is taken beside the window.
    const quenfy::BesideLoad load =
        quenfy::loadBesideTheWindow(&fresh, name.c_str(), follower.get(), quenfy::readsByLine(name));
    const quenfy::LoadReport &report = load.report;
    path = name.c_str();
    // A path that gives nothing to load (none, unreadable, a folder, no
    // regular file, an empty file) changes nothing but the status line,
    // which says why. An empty file is followed all the same: a logger may
    // just have made it.
    quenfy::FileCheck problem = load.check;
    if (!follower && quenfy::onlyBlanks(report))
        problem.problem = quenfy::FileProblem::Empty;
    if (problem.problem != quenfy::FileProblem::None) {
        Finish_Quenfy_Data(&fresh);
        g_lastProblem = quenfy::fileProblemReason(problem, path);
        showStatus(quenfy::fileProblemText(problem, path));
        return;
    }
    switch (report.outcome) {
    case quenfy::LoadOutcome::CannotOpen:
        Finish_Quenfy_Data(&fresh); // said above
        return;
    case quenfy::LoadOutcome::Cancelled:
        Finish_Quenfy_Data(&fresh);
        g_lastCancelled = true;
        showStatus(quenfy::loadOutcomeText(report.outcome, path, quenfy::LoadPlace::Main));
        return;
    case quenfy::LoadOutcome::TooManyNumbers:
    case quenfy::LoadOutcome::NoMemory:
        fatal(quenfy::loadOutcomeText(report.outcome, path, quenfy::LoadPlace::Main).c_str());
    case quenfy::LoadOutcome::Loaded:
        break;
    }
    // The new file's points take the place of the earlier ones at once.
    // Another file starts from its full view; the same one read again
    // keeps the view a person chose and the cursors.
    const bool another = g_loaded.path != path;
    takeStore(data, fresh);
    if (another)
        ResetGraphView(panelHandle, PANEL_GRAPH);
    if (follower) {
        startFollowing(std::move(follower));
    } else if (g_follower->following()) {
        unwatch();
        g_follower->stop();
    }

    DeleteListItem(panelHandle, PANEL_NUMBER, 0, -1);
    for (int i = 0; i < data->num_kinds; ++i) {
        std::snprintf(Buffer, PLOTQUENFY_PATH_LEN, "%d", data->numbers[i]);
        InsertListItem(panelHandle, PANEL_NUMBER, i, Buffer, data->numbers[i]);
    }
    quenfy::forgetColours();
    quenfy::refillCompareList(data);
    ++g_loads;
    g_loaded.path = path;
    // The graph's save dialogs start at the data file, proposing its name.
    SetGraphDataFile(panelHandle, PANEL_GRAPH, path);
    takeReport(report);
    quenfy::protectLoadedFiles();
    showStatus(loadStatus(data));
    if (index < 0 || index >= data->num_kinds) {
        // Nothing to show: the graph must not keep the previous file's points.
        SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>(""));
        DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_IMMEDIATE_DRAW);
        g_shown = Shown{};
        return;
    }
    SetCtrlIndex(panelHandle, PANEL_NUMBER, index);
    Plot_Quenfy_Data(data, data->numbers[index]);
}

void Plot_Quenfy_Data(QFYDATA *data, int number)
{
    const int i = Find_Number_Index(data, number);
    if (i < 0)
        return;
    // Not drawn empty in between: the next redraw shows the new plots with
    // the title that names them.
    DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_NO_DRAW);
    const DATAXY &xy = data->xy[i];
    // Read where the store keeps them: a plot costs no copy of its points.
    const int plot = PlotXYInPlace(panelHandle, PANEL_GRAPH, xy.x, xy.y, xy.num_points, VAL_CONNECTED_POINTS, 13,
                                   VAL_SOLID, 1, quenfy::shownColour(data, number));
    const quenfy::DrawnPlots drawn = quenfy::plotCompared(data, quenfy::fileNameOf(g_loaded.path), number, plot);
    nameDrawn(drawn);
    // The ranges are kept: following on from here reads only new points.
    const quenfy::ValueRange xRange = quenfy::rangeOf(xy.x, xy.num_points);
    const quenfy::ValueRange yRange = quenfy::rangeOf(xy.y, xy.num_points);
    g_shown = {plot, number, xy.num_points, xy.num_points, xRange, yRange};
    showStatus(withShown(quenfy::shownStatusText(number, xy.num_points, xRange, yRange)));
}

int Quenfy_Load_Count(void)
{
    return g_loads;
}

// ---- Following ------------------------------------------------------------------

namespace {

// The selector again after the numbers changed, the shown number still
// picked where it is left.
void refillSelector(const QFYDATA *data)
{
    DeleteListItem(panelHandle, PANEL_NUMBER, 0, -1);
    for (int i = 0; i < data->num_kinds; ++i) {
        std::snprintf(Buffer, PLOTQUENFY_PATH_LEN, "%d", data->numbers[i]);
        InsertListItem(panelHandle, PANEL_NUMBER, i, Buffer, data->numbers[i]);
    }
    const int i = Find_Number_Index(data, g_shown.number);
    if (g_shown.plot > 0 && i >= 0)
        SetCtrlIndex(panelHandle, PANEL_NUMBER, i);
}

// What a step read, on the panel: the shown plot extended in place (a
// person's zoom or pan stays), or drawn again after the file was read
// whole; the first number drawn once there is one.
void showFollowed(QFYDATA *data, bool appended)
{
    if (g_follower->tableChanged()) {
        refillSelector(data);
        quenfy::refillCompareList(data);
    }
    takeReport(g_follower->report());
    const int i = Find_Number_Index(data, g_shown.number);
    // Numbers compared beside the shown one grow in place with it.
    const auto kept = [](int number) { return g_follower->kept(number); };
    if (g_shown.plot <= 0 || i < 0 || !appended || !quenfy::extendCompared(0, data, kept)) {
        if (i >= 0 && g_shown.plot > 0) {
            Plot_Quenfy_Data(data, g_shown.number);
        } else if (data->num_kinds > 0) {
            SetCtrlIndex(panelHandle, PANEL_NUMBER, 0);
            Plot_Quenfy_Data(data, data->numbers[0]);
        } else {
            DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_IMMEDIATE_DRAW);
            g_shown = Shown{};
            showStatus(loadStatus(data));
        }
        return;
    }
    const DATAXY &xy = data->xy[i];
    const int keep = std::min(g_follower->kept(g_shown.number), g_shown.points);
    if (keep < g_shown.points || xy.num_points > keep)
        RepointGraphPlot(panelHandle, PANEL_GRAPH, g_shown.plot, keep, xy.x, xy.y, xy.num_points);
    g_shown.points = xy.num_points;
    // The range of the points left as they were (kept from step to step:
    // they do not change), then of those after them.
    if (keep < g_shown.rangePoints) {
        g_shown.x = quenfy::rangeOf(xy.x, keep);
        g_shown.y = quenfy::rangeOf(xy.y, keep);
    } else {
        g_shown.x = quenfy::joined(g_shown.x, quenfy::rangeOf(xy.x + g_shown.rangePoints, keep - g_shown.rangePoints));
        g_shown.y = quenfy::joined(g_shown.y, quenfy::rangeOf(xy.y + g_shown.rangePoints, keep - g_shown.rangePoints));
    }
    g_shown.rangePoints = keep;
    const auto x = quenfy::joined(g_shown.x, quenfy::rangeOf(xy.x + keep, xy.num_points - keep));
    const auto y = quenfy::joined(g_shown.y, quenfy::rangeOf(xy.y + keep, xy.num_points - keep));
    showStatus(withShown(quenfy::shownStatusText(g_shown.number, xy.num_points, x, y)));
}

void stopFollowing()
{
    unwatch();
    g_follower->stop();
    g_followOn = false;
    SetCtrlVal(panelHandle, PANEL_FOLLOW, 0);
}

// The followed file was cut short, rewritten or replaced: it is read
// whole again beside the window, as a load is, and followed on from there.
// Until that reading completes the points shown stay; a cancel, or a file
// that no longer fits, stops following with them shown.
void rereadFollowed(QFYDATA *data)
{
    const std::string path = g_follower->path();
    QFYDATA fresh{};
    Initialize_Quenfy_Data(&fresh, data->max_kinds);
    auto follower = std::make_unique<quenfy::ListFollower>();
    const quenfy::LoadReport report =
        quenfy::loadBesideTheWindow(&fresh, path.c_str(), follower.get(), quenfy::readsByLine(path)).report;
    if (report.outcome != quenfy::LoadOutcome::Loaded) {
        Finish_Quenfy_Data(&fresh);
        if (report.outcome == quenfy::LoadOutcome::CannotOpen) {
            // Gone for a moment, as in a rotation: the next step tries again.
            showStatus(quenfy::followWaitingText(path.c_str()));
            return;
        }
        stopFollowing();
        takeReport(g_loaded.report);
        const std::string why = quenfy::loadOutcomeText(report.outcome, path.c_str(), quenfy::LoadPlace::Followed,
                                                        follower->refusedNumber());
        showStatus(why + "  |  " + loadStatus(data));
        return;
    }
    const std::vector<int> before(data->numbers, data->numbers + data->num_kinds);
    takeStore(data, fresh);
    startFollowing(std::move(follower));
    if (!std::equal(before.begin(), before.end(), data->numbers, data->numbers + data->num_kinds)) {
        refillSelector(data);
        quenfy::refillCompareList(data);
    }
    showFollowed(data, false);
}

void followLooked(const quenfy::ListFollower::Look &look);

// Called by the watch: the file may have changed. What it holds now is
// read beside the window, and taken in once read.
void followStep(void *)
{
    // A load under way replaces the store when it completes; the file
    // followed until then is read on only after a cancel.
    if (quenfy::loadUnderWay() || g_looking)
        return;
    const unsigned following = g_following;
    g_looking = quenfy::lookBesideTheWindow(*g_follower, [following](const quenfy::ListFollower::Look &look) {
        g_looking = false;
        if (following == g_following && !quenfy::loadUnderWay())
            followLooked(look);
    });
}

void followLooked(const quenfy::ListFollower::Look &look)
{
    QFYDATA *data = &qfydata;
    quenfy::ListFollower::Step step;
    try {
        step = g_follower->step(data, look);
    } catch (const std::bad_alloc &) {
        step = quenfy::ListFollower::Step::NoMemory;
    }
    switch (step) {
    case quenfy::ListFollower::Step::Unchanged:
        return;
    case quenfy::ListFollower::Step::Gone:
        showStatus(quenfy::followWaitingText(g_follower->path().c_str()));
        return;
    case quenfy::ListFollower::Step::NoMemory:
    case quenfy::ListFollower::Step::TooManyNumbers: {
        // Ending the program would take the view from a person watching a
        // logger, maybe for days: what was read before stays shown.
        const int number = g_follower->refusedNumber();
        showFollowed(data, true);
        stopFollowing();
        takeReport(g_follower->report());
        const std::string why = step == quenfy::ListFollower::Step::NoMemory
                                    ? quenfy::followNoMemoryText()
                                    : quenfy::followStoppedText(number, data->max_kinds);
        showStatus(why + "  |  " + loadStatus(data));
        return;
    }
    case quenfy::ListFollower::Step::Appended:
        showFollowed(data, true);
        return;
    case quenfy::ListFollower::Step::Reloaded:
        showFollowed(data, false);
        return;
    case quenfy::ListFollower::Step::Replaced:
        rereadFollowed(data);
        return;
    }
}

} // namespace

void Follow_Quenfy_Data(QFYDATA *data, int on)
{
    if (quenfy::loadUnderWay()) {
        // The load under way decides what is followed: the box stays as it was.
        SetCtrlVal(panelHandle, PANEL_FOLLOW, g_followOn ? 1 : 0);
        quenfy::noteWhileLoading(quenfy::followBusyText());
        return;
    }
    g_followOn = on != 0;
    if (!g_followOn) {
        stopFollowing();
        if (!g_loaded.path.empty()) {
            // The status line without the following mark; the graph as it is.
            takeReport(g_loaded.report);
            const int i = Find_Number_Index(data, g_shown.number);
            if (g_shown.plot > 0 && i >= 0) {
                const DATAXY &xy = data->xy[i];
                showStatus(withShown(quenfy::shownStatusText(g_shown.number, xy.x, xy.y, xy.num_points)));
            } else {
                showStatus(loadStatus(data));
            }
        }
        return;
    }
    // The loaded file is read whole again: only so is it known where its
    // reading is settled. With none loaded yet, the next load follows.
    if (g_loaded.path.empty())
        return;
    const std::string path = g_loaded.path;
    int index = 0;
    GetCtrlIndex(panelHandle, PANEL_NUMBER, &index);
    Process_Quenfy_Data(data, path.c_str(), std::max(index, 0));
    if (g_lastCancelled) {
        // Cancelled, the reading again changed nothing: not followed.
        g_followOn = false;
        SetCtrlVal(panelHandle, PANEL_FOLLOW, 0);
    }
}

void Reread_Quenfy_Other_Way(QFYDATA *data)
{
    if (g_loaded.path.empty() || quenfy::loadUnderWay())
        return;
    const std::string path = g_loaded.path;
    const bool byLine = !quenfy::readsByLine(path);
    const int shown = g_shown.plot > 0 ? g_shown.number : INT_MIN;
    quenfy::setReadByLine(path, byLine);
    const int loads = g_loads;
    Process_Quenfy_Data(data, path.c_str(), 0);
    if (g_loads == loads) {
        // Not read again (cancelled, or gone): read as before, next time too.
        quenfy::setReadByLine(path, !byLine);
        return;
    }
    // The number shown before, when the file read so still holds it.
    const int i = Find_Number_Index(data, shown);
    if (i >= 0 && g_shown.number != shown) {
        SetCtrlIndex(panelHandle, PANEL_NUMBER, i);
        Plot_Quenfy_Data(data, shown);
    }
}

int Quenfy_Loading(void)
{
    return quenfy::loadUnderWay();
}

void Cancel_Quenfy_Load(void)
{
    quenfy::cancelLoad();
}

void Quenfy_Refuse_While_Loading(const char *path)
{
    quenfy::noteWhileLoading(quenfy::loadBusyText(path));
}

void Quenfy_Observe_Loads(void (*observer)(long long done, long long total))
{
    quenfy::observeLoads(observer);
}

void Quenfy_Limit_Points(long long most)
{
    quenfy::limitLoadedPoints(most);
    g_follower->limitPoints(most);
}

void Quenfy_Without_Window(int on)
{
    g_withoutWindow = on != 0;
}

namespace quenfy {

const std::string &lastLoadProblem()
{
    return g_lastProblem;
}

// A file is known by the path that names it from any folder, as the
// settings remember it.
bool readsByLine(const std::string &path)
{
    return std::find(g_byLine.begin(), g_byLine.end(), rememberedPath(path)) != g_byLine.end();
}

void setReadByLine(const std::string &path, bool on)
{
    const std::string known = rememberedPath(path);
    g_byLine.erase(std::remove(g_byLine.begin(), g_byLine.end(), known), g_byLine.end());
    if (on)
        g_byLine.push_back(known);
}

const std::vector<std::string> &byLineFiles()
{
    return g_byLine;
}

void protectLoadedFiles()
{
    std::vector<std::string> paths = addedPaths();
    if (!g_loaded.path.empty())
        paths.push_back(g_loaded.path);
    std::vector<const char *> names;
    for (const std::string &path : paths)
        names.push_back(path.c_str());
    ProtectFromSaves(names.data(), static_cast<int>(names.size()));
}

bool plotAddedFileBeside()
{
    const int i = Find_Number_Index(&qfydata, g_shown.number);
    if (g_shown.plot <= 0 || i < 0)
        return false;
    const std::optional<DrawnPlots> drawn = plotAddedFile();
    if (!drawn)
        return false;
    nameDrawn(*drawn);
    const DATAXY &xy = qfydata.xy[i];
    const int from = std::min(g_shown.rangePoints, xy.num_points);
    const ValueRange x = joined(g_shown.x, rangeOf(xy.x + from, xy.num_points - from));
    const ValueRange y = joined(g_shown.y, rangeOf(xy.y + from, xy.num_points - from));
    showStatus(withShown(shownStatusText(g_shown.number, xy.num_points, x, y)));
    return true;
}

void plotSelectedNumber()
{
    int count = 0, number = 0;
    if (GetNumListItems(panelHandle, PANEL_NUMBER, &count) == 0 && count > 0 &&
        GetCtrlVal(panelHandle, PANEL_NUMBER, &number) == 0)
        Plot_Quenfy_Data(&qfydata, number);
}

} // namespace quenfy
