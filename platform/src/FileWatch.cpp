// Watches on files for programs that follow them: the system's notices
// (QFileSystemWatcher) and a timer for file systems that give none.
#include "Engine.h"

#include "platform/AnsiFiles.h"
#include "platform/Following.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>

namespace platform {
namespace {

constexpr qint64 kLeastGapMs = 100;
constexpr qint64 kMostGapMs = 5000;
// Calls come this many times their cost apart: the program's answer to a
// growing file then takes about a twenty-fifth of a processor at most.
constexpr qint64 kGapPerCost = 25;
// Posted after a call, behind the redraws it asked for (those are posted
// at low priority): the call's cost is taken when it arrives.
constexpr QEvent::Type kCallDone = static_cast<QEvent::Type>(QEvent::User + 0x5f1);

qint64 threadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class FileWatch : public QObject {
public:
    FileWatch(const QString &path, int intervalMs, FileWatchCallbackPtr fn, void *data)
        : path_(path), fn_(fn), data_(data)
    {
        QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { notice(); });
        poll_.setInterval(std::max(intervalMs, static_cast<int>(kLeastGapMs)));
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { call(); });
        pending_.setSingleShot(true);
        QObject::connect(&pending_, &QTimer::timeout, this, [this] { call(); });
        listen();
        poll_.start();
        since_.start();
    }

    void end()
    {
        ended_ = true;
        poll_.stop();
        pending_.stop();
        deafen();
    }

private:
    void deafen()
    {
        if (!watcher_.files().isEmpty())
            watcher_.removePaths(watcher_.files());
    }

    // A notice: the system is not listened to again until the call, so a
    // file written thousands of times a second wakes the loop only as
    // often as the program is called.
    void notice()
    {
        deafen();
        if (!pending_.isActive())
            pending_.start(static_cast<int>(std::max<qint64>(0, gap_ - since_.elapsed())));
    }

    bool event(QEvent *e) override
    {
        if (e->type() != kCallDone)
            return QObject::event(e);
        gap_ = std::clamp((threadCpuMs() - cpuAtCall_) * kGapPerCost, kLeastGapMs, kMostGapMs);
        return true;
    }

    void call()
    {
        if (ended_ || busy_)
            return;
        if (since_.elapsed() < gap_) {
            if (!pending_.isActive())
                pending_.start(static_cast<int>(gap_ - since_.elapsed()));
            return;
        }
        pending_.stop();
        // A file replaced by name is a new one to the system: listened to anew.
        deafen();
        listen();
        since_.restart();
        busy_ = true;
        cpuAtCall_ = threadCpuMs();
        fn_(data_);
        busy_ = false;
        QCoreApplication::postEvent(this, new QEvent(kCallDone), Qt::LowEventPriority - 1);
    }

    void listen()
    {
        if (watcher_.files().isEmpty())
            watcher_.addPath(path_); // fails while there is no such file: the timer covers it
    }

    QString path_;
    FileWatchCallbackPtr fn_;
    void *data_;
    QFileSystemWatcher watcher_;
    QTimer poll_, pending_;
    QElapsedTimer since_;
    qint64 gap_ = kLeastGapMs;
    qint64 cpuAtCall_ = 0;
    bool busy_ = false;
    bool ended_ = false;
};

std::map<int, FileWatch *> g_watches;
int g_nextWatch = 1;

} // namespace
} // namespace platform

using namespace platform;

extern "C" {

int WatchFile(const char *path, int intervalMs, FileWatchCallbackPtr fn, void *callbackData)
{
    if (!path || !fn || intervalMs <= 0)
        return PLATFORM_ERR_ARGUMENT;
    QApplication *app = application();
    if (!app)
        return PLATFORM_ERR_ARGUMENT;
    const auto utf8 = cp949ToUtf8(path);
    if (!utf8)
        return PLATFORM_ERR_TEXT;
    auto *watch = new FileWatch(QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size())), intervalMs,
                                fn, callbackData);
    watch->setParent(app);
    const int handle = g_nextWatch++;
    g_watches[handle] = watch;
    return handle;
}

int UnwatchFile(int watch)
{
    const auto it = g_watches.find(watch);
    if (it == g_watches.end())
        return PLATFORM_ERR_ARGUMENT;
    // Perhaps called from the watch's own call: deleted once that is over.
    it->second->end();
    it->second->deleteLater();
    g_watches.erase(it);
    return PLATFORM_OK;
}

} // extern "C"
