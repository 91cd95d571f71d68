#include "AddedFiles.h"

#include "BackgroundLoad.h"
#include "Compare.h"
#include "Paths.h"
#include "Plot_Quenfy_common.h"
#include "Settings.h"
#include "StatusText.h"
#include "platform/Following.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace quenfy {
namespace {

struct Added {
    int key = 0;
    std::string path; // as given, code page 949
    std::string name; // without its folders
    Store store{PLOTQUENFY_CAPACITY};
    bool read = false;
    std::unique_ptr<ListFollower> follower; // while followed
    int watch = 0;
    // A look at the file under way beside the window, and which following
    // it was taken for (each start or stop of following counts one).
    bool looking = false;
    unsigned following = 0;
};
std::vector<std::unique_ptr<Added>> g_added;
int g_nextKey = 1;
bool g_follow = false;

void showStatus(const std::string &text)
{
    SetCtrlVal(panelHandle, PANEL_STATUS, text.c_str());
}

// Shown on the status line, and given back.
std::string said(const std::string &text)
{
    showStatus(text);
    return text;
}

Added *find(int key)
{
    for (auto &a : g_added)
        if (a->key == key)
            return a.get();
    return nullptr;
}

// The tick of the file of `key` in the list: 1 or 0; -1 when not listed.
int tickOf(int key)
{
    int count = 0;
    GetNumListItems(panelHandle, PANEL_ADDED, &count);
    for (int i = 0; i < count; ++i) {
        int value = 0, checked = 0;
        if (GetValueFromIndex(panelHandle, PANEL_ADDED, i, &value) == 0 && value == key &&
            IsListItemChecked(panelHandle, PANEL_ADDED, i, &checked) == 0)
            return checked != 0 ? 1 : 0;
    }
    return -1;
}

bool ticked(int key)
{
    return tickOf(key) == 1;
}

// The list again, ticks kept; a file not read yet says so.
void refillList()
{
    int width = 0;
    GetCtrlAttribute(panelHandle, PANEL_ADDED, ATTR_WIDTH, &width);
    std::vector<int> unticked;
    for (auto &a : g_added)
        if (tickOf(a->key) == 0)
            unticked.push_back(a->key);
    int current = -1;
    GetCtrlIndex(panelHandle, PANEL_ADDED, &current);
    DeleteListItem(panelHandle, PANEL_ADDED, 0, -1);
    for (std::size_t i = 0; i < g_added.size(); ++i) {
        const Added &a = *g_added[i];
        const std::string label = besideFileLabel(a.name, a.read ? "" : " (읽기 전)", width);
        InsertListItem(panelHandle, PANEL_ADDED, -1, label.c_str(), a.key);
        // A name shortened in the middle: the whole path where the pointer rests.
        SetListItemTooltip(panelHandle, PANEL_ADDED, static_cast<int>(i), a.path.c_str());
        const bool off = std::find(unticked.begin(), unticked.end(), a.key) != unticked.end();
        CheckListItem(panelHandle, PANEL_ADDED, static_cast<int>(i), off ? 0 : 1);
    }
    if (current >= 0 && !g_added.empty())
        SetCtrlIndex(panelHandle, PANEL_ADDED, std::min(current, static_cast<int>(g_added.size()) - 1));
    protectLoadedFiles();
}

// The files read and ticked, for the graph.
void publish()
{
    std::vector<BesideFile> files;
    for (auto &a : g_added)
        if (a->read && ticked(a->key))
            files.push_back({a->key, a->store.get(), a->name});
    setBesideFiles(std::move(files));
}

// The graph again with the files read and ticked beside the main one.
void redraw()
{
    publish();
    plotSelectedNumber();
}

void unwatch(Added &a)
{
    if (a.watch > 0)
        UnwatchFile(a.watch);
    a.watch = 0;
    a.follower.reset();
    ++a.following;
}

void step(void *data);

void watch(Added &a, std::unique_ptr<ListFollower> follower)
{
    unwatch(a);
    if (!follower || !follower->following())
        return;
    a.follower = std::move(follower);
    a.follower->limitPoints(mostLoadedPoints());
    a.watch = WatchFile(a.path.c_str(), 500, step, reinterpret_cast<void *>(static_cast<intptr_t>(a.key)));
}

// Why a load did not give a file's points, with the path.
std::string whyNotRead(LoadOutcome outcome, const char *path)
{
    return loadOutcomeText(outcome, path, LoadPlace::Beside);
}

// Reads the file of `key` whole into its store, beside the window; with
// following on, it is followed from there. Gives why it could not be
// read, with its path (the store then as it was), or an empty text. The file may have
// been removed meanwhile: it is looked up again after.
std::string readWhole(int key)
{
    Added *a = find(key);
    if (!a)
        return "겹쳐 볼 파일에서 빠졌습니다";
    const std::string path = a->path;
    Store fresh(PLOTQUENFY_CAPACITY);
    if (!fresh.ok())
        return whyNotRead(LoadOutcome::NoMemory, path.c_str());
    std::unique_ptr<ListFollower> follower;
    if (g_follow)
        follower = std::make_unique<ListFollower>();
    const BesideLoad load = loadBesideTheWindow(fresh.get(), path.c_str(), follower.get(), readsByLine(path));
    // An empty file is followed all the same: a logger may just have made it.
    FileCheck problem = load.check;
    if (!follower && onlyBlanks(load.report))
        problem.problem = FileProblem::Empty;
    if (problem.problem != FileProblem::None)
        return fileProblemReason(problem, path.c_str());
    if (load.report.outcome != LoadOutcome::Loaded)
        return whyNotRead(load.report.outcome, path.c_str());
    a = find(key);
    if (!a)
        return "겹쳐 볼 파일에서 빠졌습니다";
    forgetPlotsOf(key);
    exchangePoints(*a->store.get(), *fresh.get());
    a->read = true;
    watch(*a, std::move(follower));
    return {};
}

void drop(int key)
{
    g_added.erase(std::remove_if(g_added.begin(), g_added.end(), [key](const auto &a) { return a->key == key; }),
                  g_added.end());
}

void stepLooked(int key, const ListFollower::Look &look);

// Called by a listed file's watch: the file may have changed. What it
// holds now is read beside the window, and taken in once read.
void step(void *data)
{
    const int key = static_cast<int>(reinterpret_cast<intptr_t>(data));
    Added *a = find(key);
    if (!a || !a->follower || a->looking || loadUnderWay())
        return;
    const unsigned following = a->following;
    a->looking = lookBesideTheWindow(*a->follower, [key, following](const ListFollower::Look &look) {
        Added *still = find(key);
        if (!still)
            return;
        still->looking = false;
        if (still->following == following && still->follower && !loadUnderWay())
            stepLooked(key, look);
    });
}

void stepLooked(int key, const ListFollower::Look &look)
{
    Added *a = find(key);
    ListFollower::Step result;
    try {
        result = a->follower->step(a->store.get(), look);
    } catch (const std::bad_alloc &) {
        result = ListFollower::Step::NoMemory;
    }
    switch (result) {
    case ListFollower::Step::Unchanged: return;
    case ListFollower::Step::Gone: showStatus(besideFileText(a->name, followWaitingText(a->path.c_str()))); return;
    case ListFollower::Step::Appended: {
        if (!ticked(key))
            return;
        ListFollower *follower = a->follower.get();
        const auto kept = [follower](int number) { return follower->kept(number); };
        if (follower->tableChanged() || !extendCompared(key, a->store.get(), kept))
            redraw();
        return;
    }
    case ListFollower::Step::Reloaded: redraw(); return;
    case ListFollower::Step::Replaced: {
        // Cut short, rewritten or replaced: read whole again, as it is now.
        // Not to be read now, it keeps its points and is followed no more.
        const std::string name = a->name;
        const std::string why = readWhole(key);
        redraw();
        if (!why.empty()) {
            if (Added *still = find(key))
                unwatch(*still);
            showStatus(besideFileText(name, notFollowedText(why)));
        }
        return;
    }
    case ListFollower::Step::NoMemory:
    case ListFollower::Step::TooManyNumbers: {
        // What was read stays shown; this file is no longer followed.
        const std::string why = result == ListFollower::Step::NoMemory
                                    ? followNoMemoryText()
                                    : followStoppedText(a->follower->refusedNumber(), PLOTQUENFY_CAPACITY);
        const std::string name = a->name;
        unwatch(*a);
        redraw();
        showStatus(besideFileText(name, why));
        return;
    }
    }
}

} // namespace

std::string addFile(const char *given)
{
    const std::string path = given;
    if (loadUnderWay()) {
        noteWhileLoading(loadBusyText(path.c_str()));
        return loadBusyText(path.c_str());
    }
    if (std::any_of(g_added.begin(), g_added.end(), [&](const auto &a) { return a->path == path; })) {
        return said(addedTwiceText(path.c_str()));
    }
    if (g_added.size() >= static_cast<std::size_t>(kAddedFiles)) {
        return said(addedFullText(kAddedFiles));
    }
    auto added = std::make_unique<Added>();
    if (!added->store.ok()) {
        return said(notAddedText(whyNotRead(LoadOutcome::NoMemory, path.c_str())));
    }
    added->key = g_nextKey++;
    added->path = path;
    added->name = fileNameOf(path);
    const int key = added->key;
    // Listed only once read: until then nothing of it is drawn or held.
    g_added.push_back(std::move(added));
    const std::string why = readWhole(key);
    if (!why.empty()) {
        drop(key);
        return said(notAddedText(why));
    }
    refillList();
    SetCtrlIndex(panelHandle, PANEL_ADDED, static_cast<int>(g_added.size()) - 1);
    // Drawn beside what the graph shows, which stays as it is.
    publish();
    if (!plotAddedFileBeside())
        redraw();
    return {};
}

bool removeFile(int index)
{
    if (loadUnderWay()) {
        noteWhileLoading("파일을 읽는 중이라 겹쳐 볼 파일을 빼지 않았습니다");
        return false;
    }
    if (index < 0 || index >= static_cast<int>(g_added.size()))
        return false;
    unwatch(*g_added[static_cast<std::size_t>(index)]);
    // Off the graph before its points go.
    forgetPlotsOf(g_added[static_cast<std::size_t>(index)]->key);
    g_added.erase(g_added.begin() + index);
    redraw();
    refillList();
    return true;
}

void listFiles(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths) {
        if (g_added.size() >= static_cast<std::size_t>(kAddedFiles))
            break;
        if (path.empty() || std::any_of(g_added.begin(), g_added.end(), [&](const auto &a) { return a->path == path; }))
            continue;
        auto added = std::make_unique<Added>();
        if (!added->store.ok())
            break;
        added->key = g_nextKey++;
        added->path = path;
        added->name = fileNameOf(path);
        g_added.push_back(std::move(added));
    }
    refillList();
}

void readListedFiles()
{
    std::vector<int> keys;
    for (auto &a : g_added)
        if (!a->read)
            keys.push_back(a->key);
    if (keys.empty())
        return;
    // A file not to be read now leaves the list, and the status line says why.
    std::string why;
    for (int key : keys) {
        const std::string not_read = readWhole(key);
        if (not_read.empty())
            continue;
        drop(key);
        why += (why.empty() ? "" : "  |  ") + notAddedText(not_read);
    }
    refillList();
    redraw();
    if (!why.empty())
        showStatus(why);
}

std::vector<std::string> addedPaths()
{
    std::vector<std::string> paths;
    for (auto &a : g_added)
        paths.push_back(a->path);
    return paths;
}

const QFYDATA *addedStore(int index)
{
    if (index < 0 || index >= static_cast<int>(g_added.size()) || !g_added[static_cast<std::size_t>(index)]->read)
        return nullptr;
    return g_added[static_cast<std::size_t>(index)]->store.get();
}

void takeAddedTicks()
{
    redraw();
}

void followAddedFiles(bool on)
{
    if (on == g_follow)
        return;
    g_follow = on;
    if (!on) {
        for (auto &a : g_added)
            unwatch(*a);
        return;
    }
    std::vector<int> keys;
    for (auto &a : g_added)
        if (a->read)
            keys.push_back(a->key);
    std::string why;
    for (int key : keys) {
        const std::string not_read = readWhole(key);
        if (!not_read.empty())
            why += (why.empty() ? "" : "  |  ") + notFollowedText(not_read);
    }
    redraw();
    if (!why.empty())
        showStatus(why);
}

void forgetAddedFiles()
{
    for (auto &a : g_added) {
        unwatch(*a);
        forgetPlotsOf(a->key);
    }
    setBesideFiles({});
    g_added.clear();
    protectLoadedFiles();
    g_follow = false;
}

} // namespace quenfy
