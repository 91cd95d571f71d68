// The event loop and the few system services: program folder, path
// joining, waiting.
#include "Engine.h"
#include "Text.h"

#include "platform/AnsiFiles.h"
#include "platform/Following.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace platform {
namespace {
std::vector<QEventLoop *> g_loops; // innermost last
} // namespace
} // namespace platform

using namespace platform;

extern "C" {

// Blocks until its own loop is told to exit, and returns the code given there. The loop lives on
// this stack frame, so its pointer may stay in g_loops only while exec() runs. A call made from a
// callback nests: it pushes a second loop and holds up the outer one.
int RunUserInterface(void)
{
    if (!application())
        return PLATFORM_ERR_ARGUMENT;
    QEventLoop loop;
    g_loops.push_back(&loop);
    const int code = loop.exec();
    g_loops.pop_back();
    return code;
}

int QuitUserInterface(int code)
{
    if (g_loops.empty())
        return PLATFORM_ERR_ARGUMENT;
    // Ends the innermost loop only; with two nested runs, the outer one needs a call of its own.
    g_loops.back()->exit(code);
    return PLATFORM_OK;
}

// `fn` runs in a later turn of the event loop, never inside this call. Only the pointer is stored,
// so what `callbackData` points to must live until then.
int PostDeferredCall(DeferredCallbackPtr fn, void *callbackData)
{
    QApplication *app = application();
    if (!app || !fn)
        return PLATFORM_ERR_ARGUMENT;
    QMetaObject::invokeMethod(app, [fn, callbackData] { fn(callbackData); }, Qt::QueuedConnection);
    return PLATFORM_OK;
}

int ProcessDrawEvents(void)
{
    // Timers and posted calls still run here, so callbacks can be entered before this returns;
    // only user input waits.
    if (QApplication::instance())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return PLATFORM_OK;
}

int ProcessSystemEvents(void)
{
    if (QApplication::instance())
        QApplication::processEvents(QEventLoop::AllEvents);
    return PLATFORM_OK;
}

void SetWaitCursor(int on)
{
    // Qt stacks override cursors. Remembering the state keeps it to one entry, so two calls with 1
    // followed by one with 0 bring the normal cursor back.
    static bool shown = false;
    if (!QApplication::instance() || shown == (on != 0))
        return;
    shown = on != 0;
    if (shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Delay(double seconds)
{
    using Clock = std::chrono::steady_clock;
    // Written as a negation so that NaN returns at once too, like zero and negative waits.
    if (!(seconds > 0))
        return;
    // A wait beyond thirty years is as good as forever, and stays within
    // the clock's range.
    seconds = std::min(seconds, 1e9);
    const auto deadline = Clock::now()
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Windows shown just before the wait (a logo) must appear, so pending
    // redraws go on; input stays queued until the wait is over.
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    for (;;) {
        if (QApplication::instance())
            QApplication::processEvents(flags);
        const auto now = Clock::now();
        if (now >= deadline)
            return;
        // Short naps keep redraws going: a wait of 25 ms sleeps for about 10, 10 and 5 ms.
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(10)));
    }
}

int GetProjectDir(char *dir)
{
    if (!dir)
        return PLATFORM_ERR_ARGUMENT;
    auto ansi = utf8ToCp949(programDir());
    if (!ansi)
        return PLATFORM_ERR_TEXT;
    return copyOut(*ansi, dir, MAX_PATHNAME_LEN) ? PLATFORM_OK : PLATFORM_ERR_ARGUMENT;
}

int MakePathname(const char *dir, const char *name, char *path)
{
    if (!dir || !name || !path)
        return PLATFORM_ERR_ARGUMENT;
    // Built in a string of its own, so `path` may be the same buffer as `dir` or `name`. "/a" and
    // "/a/" with "b" both give "/a/b"; an empty `dir` gives just "b".
    std::string joined(dir);
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += name;
    return copyOut(joined, path, MAX_PATHNAME_LEN) ? PLATFORM_OK : PLATFORM_ERR_ARGUMENT;
}

} // extern "C"
