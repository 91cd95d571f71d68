// The series store, the load of a ".list" file into it, and the plot.
#include "Plot_Quenfy_common.h"

#include "Compare.h"
#include "ListFollow.h"
#include "ListLoader.h"
#include "StatusText.h"
#include "platform/Following.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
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

[[noreturn]] void fatal(const char *message)
{
    MessagePopup("정보", message);
    std::exit(0);
}

// Shows work going on once a load has taken longer than half a second:
// a busy cursor and the share of bytes read over both passes, with the
// window redrawn meanwhile.
class LoadFeedback {
public:
    void operator()(long long done, long long total)
    {
        if (!busy_) {
            if (seconds() - start_ < 0.5)
                return;
            busy_ = true;
            SetWaitCursor(1);
        }
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (percent == shown_)
            return;
        shown_ = percent;
        char text[64];
        std::snprintf(text, sizeof text, "읽는 중... %d%%", percent);
        SetCtrlVal(panelHandle, PANEL_STATUS, text);
        ProcessDrawEvents();
    }
    ~LoadFeedback()
    {
        if (busy_)
            SetWaitCursor(0);
    }

private:
    // <chrono> is kept out of code built for code page 949 literals.
    static double seconds()
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    double start_ = seconds();
    bool busy_ = false;
    int shown_ = -1;
};

// What the status line says of the last load; the number shown is added
// to it whenever one is plotted.
std::string g_loadStatus;
// The loaded file's name, without its folders, for the graph's title.
std::string g_fileName;
int g_loads = 0;

void showStatus(const std::string &text)
{
    SetCtrlVal(panelHandle, PANEL_STATUS, text.c_str());
}

std::string fileNameOf(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// ---- Following the loaded file ----------------------------------------------

quenfy::ListFollower g_follower;
bool g_followOn = false;
int g_watch = 0;
std::string g_loadedPath;
// The plot on the graph: its handle, its number and its points, with the
// range of x and y over the first `rangePoints` of them.
struct Shown {
    int plot = 0;
    int number = 0;
    int points = 0;
    int rangePoints = 0;
    quenfy::ValueRange x, y;
    bool compared = false; // other numbers drawn beside it
} g_shown;

// The last load's report, as following has brought it on.
quenfy::LoadReport g_report;

std::string loadStatus(const QFYDATA *data, const quenfy::LoadReport &report)
{
    g_report = report;
    std::string text = quenfy::loadStatusText(data->num_kinds, report);
    if (g_follower.following())
        text += "  ·  " + quenfy::followingText(report.records);
    return text;
}

void unwatch()
{
    if (g_watch > 0)
        UnwatchFile(g_watch);
    g_watch = 0;
}

void followStep(void *);

// Reads the file whole for following, then watches it. No watch calls in
// while it reads (the progress shown lets the loop run); a file that does
// not open leaves the one followed before.
quenfy::LoadReport startFollowing(QFYDATA *data, const char *path, const quenfy::LoadProgress &progress)
{
    unwatch();
    const quenfy::LoadReport report = g_follower.start(data, path, progress);
    if (g_follower.following())
        g_watch = WatchFile(g_follower.path().c_str(), 500, followStep, nullptr);
    return report;
}

} // namespace

int Initialize_Plot_Quenfy_Before_DisplayPanel(void)
{
    std::snprintf(plotquenfy_status, PLOTQUENFY_PATH_LEN, "%s - %s %s", VENDOR_LABEL, "Plot_Quenfy",
                  PLOTQUENFY_VERSION);
    SetPanelAttribute(panelHandle, ATTR_TITLE, reinterpret_cast<intptr_t>(plotquenfy_status));
    EnableDragAndDrop(panelHandle);
    // A start after an earlier one in the same process (the program's entry
    // run again) releases the store that one set up; the first finds none.
    Finish_Quenfy_Data(&qfydata);
    Initialize_Quenfy_Data(&qfydata, PLOTQUENFY_CAPACITY);
    unwatch();
    g_follower.stop();
    g_followOn = false;
    g_loadedPath.clear();
    g_shown = Shown{};
    return 0;
}

void Finish_Plot_Quenfy(void)
{
    Finish_Quenfy_Data(&qfydata);
}

void Initialize_Quenfy_Data(QFYDATA *data, int capacity)
{
    data->max_kinds = 0;
    data->num_kinds = 0;
    if (capacity <= 0)
        return;
    const size_t n = static_cast<size_t>(capacity);
    data->numbers = static_cast<int *>(std::calloc(n, sizeof(int)));
    data->counts = static_cast<int *>(std::calloc(n, sizeof(int)));
    data->xy = static_cast<DATAXY *>(std::calloc(n, sizeof(DATAXY)));
    if (!data->numbers || !data->counts || !data->xy)
        fatal("메모리 할당 에러입니다. 프로그램을 종료합니다.");
    data->max_kinds = capacity;
}

void Finish_Quenfy_Data(QFYDATA *data)
{
    if (data->max_kinds <= 0)
        return;
    std::free(data->numbers);
    std::free(data->counts);
    Finish_DATAXY(data->xy, data->num_kinds);
    std::free(data->xy);
    data->numbers = nullptr;
    data->counts = nullptr;
    data->xy = nullptr;
    data->max_kinds = 0;
}

void Finish_DATAXY(DATAXY *xy, int n)
{
    for (int i = 0; i < n; ++i) {
        std::free(xy[i].x);
        std::free(xy[i].y);
        xy[i] = DATAXY{};
    }
}

void Process_Quenfy_Data(QFYDATA *data, const char *path, int index)
{
    // A path that gives nothing to load (none, unreadable, a folder, an
    // empty file) changes nothing but the status line, which says why.
    // An empty file is followed all the same: a logger may just have made it.
    const quenfy::FileCheck check = quenfy::checkListFile(path);
    if (check.problem != quenfy::FileProblem::None && !(g_followOn && check.problem == quenfy::FileProblem::Empty)) {
        showStatus(quenfy::fileProblemText(check, path));
        return;
    }
    quenfy::LoadReport report;
    try {
        LoadFeedback feedback;
        if (g_followOn) {
            report = startFollowing(data, path, std::ref(feedback));
        } else {
            report = quenfy::loadListFile(data, path, std::ref(feedback));
        }
    } catch (const std::bad_alloc &) {
        // The reading itself ran out of memory (a buffer for a huge field).
        report.outcome = quenfy::LoadOutcome::NoMemory;
    } catch (const std::system_error &) {
        // The second reading thread could not start: no room for its stack.
        report.outcome = quenfy::LoadOutcome::NoMemory;
    }
    switch (report.outcome) {
    case quenfy::LoadOutcome::CannotOpen: {
        // Gone or locked since the check a moment ago.
        const int error = errno;
        showStatus(quenfy::fileProblemText({quenfy::FileProblem::CannotOpen, error}, path));
        return;
    }
    case quenfy::LoadOutcome::TooManyNumbers:
        fatal("최초에 설정한 번호 종류 수를 초과합니다. 프로그램을 종료합니다.");
    case quenfy::LoadOutcome::NoMemory:
        fatal("데이터 메모리 할당 에러입니다. 프로그램을 종료합니다.");
    case quenfy::LoadOutcome::UnknownNumber:
        fatal("이상하네요... pass1에서 검색했을 땐 없는 번호인데요... 프로그램 종료합니다.");
    case quenfy::LoadOutcome::Loaded:
        break;
    }

    DeleteListItem(panelHandle, PANEL_NUMBER, 0, -1);
    for (int i = 0; i < data->num_kinds; ++i) {
        std::snprintf(Buffer, PLOTQUENFY_PATH_LEN, "%d", data->numbers[i]);
        InsertListItem(panelHandle, PANEL_NUMBER, i, Buffer, data->numbers[i]);
    }
    quenfy::refillCompareList(data);
    ++g_loads;
    g_loadStatus = loadStatus(data, report);
    g_fileName = fileNameOf(path);
    g_loadedPath = path;
    showStatus(g_loadStatus);
    if (index < 0 || index >= data->num_kinds) {
        // Nothing to show: the graph must not keep the previous file's points.
        DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_IMMEDIATE_DRAW);
        SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>(""));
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
    DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_IMMEDIATE_DRAW);
    const DATAXY &xy = data->xy[i];
    const int plot = PlotXY(panelHandle, PANEL_GRAPH, xy.x, xy.y, xy.num_points, VAL_DOUBLE,
                            VAL_DOUBLE, VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1, quenfy::shownColour(data, number));
    const std::vector<int> drawn = quenfy::plotCompared(data, number, plot);
    // The plot is named on the graph, and so in its pictures.
    std::string title = "번호 ";
    for (std::size_t k = 0; k < drawn.size(); ++k)
        title += (k ? ", " : "") + std::to_string(drawn[k]);
    title += g_fileName.empty() ? "" : " · " + g_fileName;
    SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LABEL_TEXT, reinterpret_cast<intptr_t>(title.c_str()));
    g_shown = {plot, number, xy.num_points, 0, {}, {}, drawn.size() > 1};
    const std::string shown = quenfy::shownStatusText(number, xy.x, xy.y, xy.num_points);
    showStatus(g_loadStatus.empty() ? shown : g_loadStatus + "  |  " + shown);
}

int Quenfy_Load_Count(void)
{
    return g_loads;
}

int Find_Number_Index(const QFYDATA *data, int number)
{
    for (int i = 0; i < data->num_kinds; ++i)
        if (data->numbers[i] == number)
            return i;
    return -1;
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
    if (g_follower.tableChanged()) {
        refillSelector(data);
        quenfy::refillCompareList(data);
    }
    g_loadStatus = loadStatus(data, g_follower.report());
    const int i = Find_Number_Index(data, g_shown.number);
    // Numbers compared beside the shown one grow in place with it.
    const auto kept = [](int number) { return g_follower.kept(number); };
    if (g_shown.plot <= 0 || i < 0 || !appended || (g_shown.compared && !quenfy::extendCompared(data, kept))) {
        if (i >= 0 && g_shown.plot > 0) {
            Plot_Quenfy_Data(data, g_shown.number);
        } else if (data->num_kinds > 0) {
            SetCtrlIndex(panelHandle, PANEL_NUMBER, 0);
            Plot_Quenfy_Data(data, data->numbers[0]);
        } else {
            DeleteGraphPlot(panelHandle, PANEL_GRAPH, -1, VAL_IMMEDIATE_DRAW);
            g_shown = Shown{};
            showStatus(g_loadStatus);
        }
        return;
    }
    const DATAXY &xy = data->xy[i];
    const int keep = std::min(g_follower.kept(g_shown.number), g_shown.points);
    if (keep < g_shown.points || xy.num_points > keep)
        ExtendGraphPlot(panelHandle, PANEL_GRAPH, g_shown.plot, keep, xy.x + keep, xy.y + keep, xy.num_points - keep);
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
    showStatus(g_loadStatus + "  |  " + quenfy::shownStatusText(g_shown.number, xy.num_points, x, y));
}

void stopFollowing()
{
    unwatch();
    g_follower.stop();
    g_followOn = false;
    SetCtrlVal(panelHandle, PANEL_FOLLOW, 0);
}

// Called by the watch: the file may have changed.
void followStep(void *)
{
    QFYDATA *data = &qfydata;
    switch (g_follower.step(data)) {
    case quenfy::ListFollower::Step::Unchanged:
        return;
    case quenfy::ListFollower::Step::Gone:
        showStatus(quenfy::followWaitingText(g_follower.path().c_str()));
        return;
    case quenfy::ListFollower::Step::NoMemory:
        fatal("데이터 메모리 할당 에러입니다. 프로그램을 종료합니다.");
    case quenfy::ListFollower::Step::TooManyNumbers: {
        // Ending the program would take the view from a person watching a
        // logger: what was read before that number stays shown.
        const int number = g_follower.refusedNumber();
        showFollowed(data, true);
        stopFollowing();
        g_loadStatus = loadStatus(data, g_follower.report());
        showStatus(quenfy::followStoppedText(number, data->max_kinds) + "  |  " + g_loadStatus);
        return;
    }
    case quenfy::ListFollower::Step::Appended:
        showFollowed(data, true);
        return;
    case quenfy::ListFollower::Step::Reloaded:
        showFollowed(data, false);
        return;
    }
}

} // namespace

void Follow_Quenfy_Data(QFYDATA *data, int on)
{
    g_followOn = on != 0;
    if (!g_followOn) {
        stopFollowing();
        if (!g_loadedPath.empty()) {
            // The status line without the following mark; the graph as it is.
            g_loadStatus = loadStatus(data, g_report);
            const int i = Find_Number_Index(data, g_shown.number);
            if (g_shown.plot > 0 && i >= 0) {
                const DATAXY &xy = data->xy[i];
                showStatus(g_loadStatus + "  |  " + quenfy::shownStatusText(g_shown.number, xy.x, xy.y, xy.num_points));
            } else {
                showStatus(g_loadStatus);
            }
        }
        return;
    }
    // The loaded file is read whole again: only so is it known where its
    // reading is settled. With none loaded yet, the next load follows.
    if (g_loadedPath.empty())
        return;
    const std::string path = g_loadedPath;
    int index = 0;
    GetCtrlIndex(panelHandle, PANEL_NUMBER, &index);
    Process_Quenfy_Data(data, path.c_str(), std::max(index, 0));
}
