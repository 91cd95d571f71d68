#include "BackgroundLoad.h"

#include "Panel.h"
#include "platform/Following.h"
#include "platform/Platform.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace quenfy {
namespace {

// While a load is under way: once it has taken longer than half a second,
// the share of bytes read over both passes on the status line, with the
// 취소 button beside it; and why an action asked for meanwhile was not
// done. The window goes on working all the while.
class LoadFeedback {
public:
    void operator()(long long done, long long total, const std::string &note)
    {
        if (!shown_) {
            if (note.empty() && seconds() - start_ < 0.5)
                return;
            shown_ = true;
            SetCtrlAttribute(panelHandle, PANEL_CANCEL, ATTR_VISIBLE, 1);
        }
        // Nothing told yet (the file still opening): nothing done yet.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
        if (percent == percent_ && note == note_)
            return;
        percent_ = percent;
        note_ = note;
        char text[64];
        std::snprintf(text, sizeof text, "읽는 중... %d%%", percent);
        SetCtrlVal(panelHandle, PANEL_STATUS, (text + (note.empty() ? "" : "  ·  " + note)).c_str());
    }
    ~LoadFeedback()
    {
        if (shown_)
            SetCtrlAttribute(panelHandle, PANEL_CANCEL, ATTR_VISIBLE, 0);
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
    bool shown_ = false;
    int percent_ = -1;
    std::string note_;
};

// The load under way: read and stored by a thread of its own into a store
// of its own, which takes the place of the shown one only once it is
// complete. Until then the store, the selector and the graph are the
// earlier file's, and the event loop runs here.
struct Loading {
    std::atomic<long long> done{0}, total{0};
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::string note; // why something asked for meanwhile was not done
};
Loading *g_loading = nullptr;
void (*g_loadObserver)(long long, long long) = nullptr;
long long g_mostPoints = INT_MAX;

} // namespace

BesideLoad loadBesideTheWindow(QFYDATA *fresh, const char *path, ListFollower *follower, bool byLine)
{
    Loading loading;
    BesideLoad result;
    LoadReport &report = result.report;
    const auto progress = [&loading](long long done, long long total) {
        loading.done.store(done, std::memory_order_relaxed);
        loading.total.store(total, std::memory_order_relaxed);
        if (g_loadObserver)
            g_loadObserver(done, total);
    };
    const std::string name = path;
    auto work = [&] {
        try {
            if (follower) {
                follower->limitPoints(g_mostPoints);
                follower->readByLine(byLine);
                report = follower->start(fresh, name.c_str(), progress, &loading.cancel);
            } else {
                LoadOptions options;
                options.mostPoints = g_mostPoints;
                options.cancel = &loading.cancel;
                options.byLine = byLine;
                report = loadListFile(fresh, name.c_str(), progress, options);
            }
            if (report.outcome == LoadOutcome::CannotOpen)
                result.check = checkAfterFailedOpen(name.c_str());
        } catch (const std::bad_alloc &) {
            // The reading itself ran out of memory (a buffer for a huge field).
            report.outcome = LoadOutcome::NoMemory;
        } catch (const std::system_error &) {
            // The second reading thread could not start: no room for its stack.
            report.outcome = LoadOutcome::NoMemory;
        }
        std::lock_guard<std::mutex> lock(loading.mutex);
        loading.finished = true;
        loading.ended.notify_all();
    };
    std::thread reader;
    try {
        reader = std::thread(work);
    } catch (const std::system_error &) {
        report.outcome = LoadOutcome::NoMemory; // no room for the thread's stack
        return result;
    }
    g_loading = &loading;
    {
        LoadFeedback feedback;
        for (;;) {
            ProcessSystemEvents();
            std::unique_lock<std::mutex> lock(loading.mutex);
            if (loading.ended.wait_for(lock, std::chrono::milliseconds(15), [&] { return loading.finished; }))
                break;
            const std::string note = loading.note;
            lock.unlock();
            feedback(loading.done.load(std::memory_order_relaxed), loading.total.load(std::memory_order_relaxed), note);
        }
    }
    reader.join();
    g_loading = nullptr;
    return result;
}


namespace {

struct Looking {
    ListFollower::LookRequest request;
    ListFollower::Look look;
    std::function<void(const ListFollower::Look &)> done;
};

void looked(void *data)
{
    const std::unique_ptr<Looking> looking(static_cast<Looking *>(data));
    looking->done(looking->look);
}

} // namespace

bool lookBesideTheWindow(const ListFollower &follower, std::function<void(const ListFollower::Look &)> done)
{
    auto looking = std::make_unique<Looking>();
    looking->request = follower.lookRequest();
    looking->done = std::move(done);
    try {
        std::thread([looking = looking.get()] {
            try {
                looking->look = ListFollower::look(looking->request);
            } catch (const std::bad_alloc &) {
                // No room for the bytes: taken as a file not to be opened now.
                looking->look = ListFollower::Look{};
            }
            // With no event loop left (the program ending), nobody waits.
            if (PostDeferredCall(looked, looking) != 0)
                delete looking;
        }).detach();
    } catch (const std::system_error &) {
        return false;
    }
    looking.release();
    return true;
}

bool loadUnderWay()
{
    return g_loading != nullptr;
}

void cancelLoad()
{
    if (g_loading)
        g_loading->cancel = true;
}

void noteWhileLoading(const std::string &note)
{
    if (!g_loading)
        return;
    std::lock_guard<std::mutex> lock(g_loading->mutex);
    g_loading->note = note;
}

void observeLoads(void (*observer)(long long done, long long total))
{
    g_loadObserver = observer;
}

void limitLoadedPoints(long long most)
{
    g_mostPoints = most;
}

long long mostLoadedPoints()
{
    return g_mostPoints;
}

} // namespace quenfy
