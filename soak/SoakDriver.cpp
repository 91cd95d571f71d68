// The driver and the watchdog of a soak run.
//
// Mouse and key events enter through the window system's path (the one
// the platform plugin uses), so Qt routes them as it routes a person's:
// to the widget under the pointer or with the focus, through grabs, open
// menus and modal dialogs, with double clicks and context menus made from
// presses. The wheel and drops are sent to the widget under the pointer,
// as Qt does with what the window system reports.
//
// The driver acts from a timer. A timer also fires while the program
// works inside one of the driver's own actions (a load, a long task, a
// modal dialog's loop); then the driver only answers a menu or dialog that
// has opened since, as a person can, and otherwise waits, as a person's
// input waits in the queue; except while the program shows a button that
// Esc presses (a load read beside the window, with its 취소): then every
// action goes on, and now and then one stops that work.
#include "Soak.h"

#include "platform/PlatformTesting.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <csignal>
#include <execinfo.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

// Given by the sanitizer runtimes when they are linked in.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace soak {
namespace {

// Where the user-interface thread stands, on standard error: what a stall
// was doing.
void printStack(int)
{
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
        return;
    }
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
}

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// The event log: one line per action, written as the action starts and
// flushed, so a crash leaves the last action in it.
class Log {
public:
    bool open(const QString &path)
    {
        file_ = std::fopen(QFile::encodeName(path).constData(), "w");
        return file_ != nullptr;
    }
    ~Log()
    {
        if (file_)
            std::fclose(file_);
    }
    void line(const std::string &text)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (file_) {
            std::fputs(text.c_str(), file_);
            std::fputc('\n', file_);
            std::fflush(file_);
        }
    }

private:
    std::mutex mutex_;
    std::FILE *file_ = nullptr;
};

// Watches the event loop through a heartbeat timer. Loops nested in the
// program (a load drawing its progress, a long task's waits, a dialog) run
// timers too, so only a loop that does no work for the user pauses.
//
// A pause is a stall when the user-interface thread spends more than 2 s
// of it working or blocked (on a file, a lock, a sleep): what it would
// take on a machine of its own. The time it only waits for a processor,
// on a machine shared with other work, says more of the machine than of
// the program: such a pause is logged, not counted, up to 30 s.
class Watchdog {
public:
    Watchdog(Log &log, const std::atomic<long long> &actions) : log_(log), actions_(actions) {}
    ~Watchdog() { stop(); }

    void start()
    {
        uiThread_ = pthread_self();
        uiStat_ = "/proc/self/task/" + std::to_string(static_cast<long>(gettid())) + "/stat";
        if (pthread_getcpuclockid(uiThread_, &uiClock_) != 0)
            uiClock_ = CLOCK_THREAD_CPUTIME_ID; // never read from another thread then
        std::signal(SIGUSR2, printStack);
        beat();
        thread_ = std::thread([this] { watch(); });
    }
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    // On the user-interface thread.
    void beat()
    {
        lastCpu_.store(cpuMs(CLOCK_THREAD_CPUTIME_ID));
        lastBeat_.store(msSince(t0_));
    }
    int stalls() const { return stalls_.load(); }
    int pauses() const { return pauses_.load(); }
    long long longestMs() const { return longest_.load(); }
    long long longestCpuMs() const { return longestCpu_.load(); }
    // After this, a pause of `ms` ends the process: the program no longer responds.
    void setDeadline(long long ms) { deadline_.store(ms); }

private:
    static constexpr long long kStallMs = 2000;
    static constexpr long long kHangMs = 30000;
    static constexpr long long kPollMs = 100;

    static long long cpuMs(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    // Whether the user-interface thread sleeps (blocked) rather than runs or
    // waits to run.
    bool uiBlocked() const
    {
        std::FILE *f = std::fopen(uiStat_.c_str(), "r");
        if (!f)
            return false;
        char line[512] = {};
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        const char *state = read ? std::strrchr(line, ')') : nullptr;
        return state && (state[2] == 'S' || state[2] == 'D');
    }

    void watch()
    {
        bool paused = false, stalled = false;
        long long beatSeen = -1, blocked = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(kPollMs), [this] { return stopping_; })) {
            const long long beat = lastBeat_.load();
            const long long gap = msSince(t0_) - beat;
            if (beat != beatSeen) {
                beatSeen = beat;
                blocked = 0;
            } else if (uiBlocked()) {
                blocked += kPollMs;
            }
            const long long cpu = uiClock_ == CLOCK_THREAD_CPUTIME_ID ? gap : cpuMs(uiClock_) - lastCpu_.load();
            const long long busy = std::min(gap, cpu + blocked);
            longest_.store(std::max(longest_.load(), gap));
            longestCpu_.store(std::max(longestCpu_.load(), busy));
            if (gap <= kStallMs) {
                paused = stalled = false;
            } else if (!stalled && (busy > kStallMs || gap > kHangMs)) {
                stalled = true;
                ++stalls_;
                const std::string text = "STALL: the event loop ran nothing for " + std::to_string(gap) +
                                         " ms, " + std::to_string(cpu) + " ms of them working and " +
                                         std::to_string(blocked) + " ms blocked, during action #" +
                                         std::to_string(actions_.load());
                log_.line(text);
                std::fprintf(stderr, "soak: %s; the user-interface thread:\n", text.c_str());
                pthread_kill(uiThread_, SIGUSR2);
            } else if (!paused && !stalled) {
                paused = true;
                ++pauses_;
                log_.line("pause: the event loop ran nothing for over 2 s, " + std::to_string(busy) +
                          " ms of them working or blocked (a busy machine), during action #" +
                          std::to_string(actions_.load()));
            }
            const long long deadline = deadline_.load();
            if (deadline > 0 && gap > deadline) {
                log_.line("HUNG: no event for " + std::to_string(gap / 1000) + " s; ending the process");
                std::fprintf(stderr, "soak: the program hung for %lld s\n", gap / 1000);
                std::abort();
            }
        }
    }

    Log &log_;
    const std::atomic<long long> &actions_;
    const Clock::time_point t0_ = Clock::now();
    std::atomic<long long> lastBeat_{0};
    std::atomic<long long> lastCpu_{0};
    std::atomic<long long> longest_{0};
    std::atomic<long long> longestCpu_{0};
    std::atomic<long long> deadline_{0};
    std::atomic<int> stalls_{0};
    std::atomic<int> pauses_{0};
    std::thread thread_;
    pthread_t uiThread_{};
    std::string uiStat_;
    clockid_t uiClock_ = CLOCK_THREAD_CPUTIME_ID;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

std::string describe(const QWidget *w)
{
    if (!w)
        return "-";
    std::string out = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        out += "#" + w->objectName().toStdString();
    return out;
}

std::string point(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

class Driver {
public:
    Driver(const Options &options, const QStringList &files, Log &log)
        : options_(options), files_(files), log_(log), rng_(options.seed), watchdog_(log, actionCount_)
    {
    }

    void start()
    {
        log_.line("seed " + std::to_string(options_.seed) + ", " + std::to_string(options_.seconds) + " s");
        // Messages and dialogs are real modal windows, answered by this driver.
        platform::testing::showModalPopupsOffscreen(true);
        heartbeat_ = new QTimer(qApp);
        QObject::connect(heartbeat_, &QTimer::timeout, [this] { watchdog_.beat(); });
        heartbeat_->start(50);
        scheduleTick();
        watchdog_.start();
        started_ = Clock::now();
    }

    // Whether the run went as planned; writes the closing lines.
    bool finish(int programStatus)
    {
        watchdog_.stop();
        const bool clean = ended_ && programStatus == 0 && watchdog_.stalls() == 0;
        const std::string summary = "actions " + std::to_string(actionCount_.load()) + ", input events " +
                                    std::to_string(events_) + ", seed " + std::to_string(options_.seed) +
                                    ", longest loop pause " + std::to_string(watchdog_.longestMs()) +
                                    " ms (" + std::to_string(watchdog_.longestCpuMs()) + " ms working or blocked), pauses " +
                                    std::to_string(watchdog_.pauses()) + ", stalls " +
                                    std::to_string(watchdog_.stalls()) + ", program status " +
                                    std::to_string(programStatus) + (clean ? ": clean" : ": FAILED");
        log_.line(summary);
        std::fprintf(stderr, "soak: %s\n", summary.c_str());
        if (!ended_)
            std::fprintf(stderr, "soak: the program's event loop ended before the driver closed it\n");
        return clean;
    }

    // Called when the process exits: a program that ends itself before the
    // driver closed it (a fatal condition) fails the run.
    void checkExit()
    {
        if (ended_)
            return;
        log_.line("EXIT: the program ended itself during action #" + std::to_string(actionCount_.load()));
        std::fprintf(stderr, "soak: the program ended itself during action #%lld\n", actionCount_.load());
        std::fflush(nullptr);
        _exit(3);
    }

private:
    // ---- Choosing ------------------------------------------------------------

    int below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

    template <class T> T pick(const std::vector<T> &from) { return from[static_cast<size_t>(below(static_cast<int>(from.size())))]; }

    QPoint pointIn(const QWidget *w) { return QPoint(below(std::max(1, w->width())), below(std::max(1, w->height()))); }

    // Visible top-level windows that are not menus, largest first.
    static std::vector<QWidget *> windows()
    {
        std::vector<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !(w->windowType() == Qt::Popup) && !qobject_cast<QMenu *>(w) && w->windowHandle())
                out.push_back(w);
        std::stable_sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) {
            return a->width() * a->height() > b->width() * b->height();
        });
        return out;
    }

    // The window the person is looking at: an open menu, else a modal
    // dialog, else (mostly) the main window.
    QWidget *targetWindow()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        const auto all = windows();
        if (all.empty())
            return nullptr;
        return chance(85) ? all.front() : pick(all);
    }

    // Widgets inside `window` that a person would aim at; inputs count thrice.
    std::vector<QWidget *> targets(QWidget *window)
    {
        std::vector<QWidget *> out{window};
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->isWindow())
                continue;
            const bool input = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(w);
            for (int i = 0; i < (input ? 3 : 1); ++i)
                out.push_back(w);
        }
        return out;
    }

    template <class W> W *findIn(QWidget *window)
    {
        std::vector<W *> found;
        for (W *w : window->findChildren<W *>())
            if (w->isVisible() && w->isEnabled())
                found.push_back(w);
        return found.empty() ? nullptr : pick(found);
    }

    QWidget *graphIn(QWidget *window)
    {
        std::vector<QWidget *> found;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible() && QByteArray(w->metaObject()->className()).contains("Graph"))
                found.push_back(w);
        return found.empty() ? nullptr : pick(found);
    }

    // A graph `percent` of the time when the window has one, else any target.
    QWidget *aim(QWidget *window, int percent)
    {
        QWidget *graph = chance(percent) ? graphIn(window) : nullptr;
        return graph ? graph : pick(targets(window));
    }

    // ---- Raw input -------------------------------------------------------------

    void mouse(QWidget *w, QPoint local, Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods = {})
    {
        if (!w)
            return;
        QWidget *window = w->window();
        QWindow *handle = window->windowHandle();
        if (!handle)
            return;
        const QPointF inWindow = w->mapTo(window, local);
        if (type == QEvent::MouseButtonPress)
            buttons_ |= button;
        else if (type == QEvent::MouseButtonRelease)
            buttons_ &= ~button;
        // Clicks of one action come close together (double clicks), actions
        // far apart.
        timestamp_ += quick_ ? 20 : 700;
        qt_handleMouseEvent(handle, inWindow, handle->mapToGlobal(inWindow), buttons_,
                            type == QEvent::MouseMove ? Qt::NoButton : button, type, mods, timestamp_);
        ++events_;
    }

    void click(QWidget *w, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QPointer<QWidget> alive(w);
        mouse(w, at, button, QEvent::MouseButtonPress, mods);
        if (alive)
            mouse(w, at, button, QEvent::MouseButtonRelease, mods);
        else if (buttons_ & button)
            releaseOn(targetWindow(), button);
    }

    // A button still held when its widget went away is let go elsewhere.
    void releaseOn(QWidget *w, Qt::MouseButton button)
    {
        if (w)
            mouse(w, pointIn(w), button, QEvent::MouseButtonRelease);
        buttons_ &= ~button;
    }

    QWindow *keyWindow()
    {
        if (QWidget *top = QApplication::activePopupWidget())
            return top->windowHandle();
        if (QWidget *top = QApplication::activeModalWidget())
            return top->windowHandle();
        if (QWindow *focus = QGuiApplication::focusWindow())
            return focus;
        const auto all = windows();
        return all.empty() ? nullptr : all.front()->windowHandle();
    }

    void keyEvent(QEvent::Type type, int code, Qt::KeyboardModifiers mods = {}, const QString &text = {})
    {
        // Asked each time: the window may go away on a press (Escape closes a dialog).
        if (QWindow *window = keyWindow()) {
            qt_handleKeyEvent(window, type, code, mods, text);
            ++events_;
        }
    }

    void key(int code, Qt::KeyboardModifiers mods = {}, const QString &text = {})
    {
        keyEvent(QEvent::KeyPress, code, mods, text);
        keyEvent(QEvent::KeyRelease, code, mods, text);
    }

    void type(const QString &text)
    {
        for (QChar c : text)
            key(c.isLetterOrNumber() && c.unicode() < 128 ? int(QChar(c).toUpper().unicode()) : int(Qt::Key_unknown), {},
                QString(c));
    }

    // ---- Actions ---------------------------------------------------------------

    std::string clickSomewhere(QWidget *window)
    {
        QWidget *w = pick(targets(window));
        const QPoint at = pointIn(w);
        const int kind = below(10);
        if (kind < 7) {
            click(w, at);
            return "click " + describe(w) + " " + point(at);
        }
        if (kind < 9) {
            quick_ = true;
            click(w, at);
            click(w, at);
            quick_ = false;
            return "double-click " + describe(w) + " " + point(at);
        }
        click(w, at, Qt::MiddleButton);
        return "middle-click " + describe(w) + " " + point(at);
    }

    std::string rightClick(QWidget *window)
    {
        QWidget *w = aim(window, 50);
        const QPoint at = pointIn(w);
        click(w, at, Qt::RightButton);
        return "right-click " + describe(w) + " " + point(at);
    }

    std::string hover(QWidget *window)
    {
        QWidget *w = aim(window, 60);
        const int moves = between(1, 12);
        for (int i = 0; i < moves && w; ++i)
            mouse(w, pointIn(w), Qt::NoButton, QEvent::MouseMove);
        return "hover " + describe(w) + " x" + std::to_string(moves);
    }

    std::string drag(QWidget *window)
    {
        QWidget *w = aim(window, 70);
        const int b = below(10);
        const Qt::MouseButton button = b < 7 ? Qt::LeftButton : b < 9 ? Qt::MiddleButton : Qt::RightButton;
        const bool space = button == Qt::LeftButton && chance(15);
        const QPoint from = pointIn(w);
        // Sometimes the drag ends outside the widget, even outside the window.
        const QPoint to = chance(80) ? pointIn(w) : QPoint(between(-200, w->width() + 200), between(-200, w->height() + 200));
        QPointer<QWidget> alive(w);
        if (space)
            keyEvent(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "));
        mouse(w, from, button, QEvent::MouseButtonPress);
        const int steps = between(1, 8);
        for (int i = 1; i <= steps && alive; ++i)
            mouse(w, from + (to - from) * i / steps, Qt::NoButton, QEvent::MouseMove);
        if (alive)
            mouse(w, to, button, QEvent::MouseButtonRelease);
        else
            releaseOn(targetWindow(), button);
        if (space)
            keyEvent(QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" "));
        return std::string(button == Qt::LeftButton ? "drag" : button == Qt::MiddleButton ? "middle-drag" : "right-drag") +
               (space ? "+space " : " ") + describe(alive) + " " + point(from) + " to " + point(to);
    }

    std::string wheel(QWidget *window)
    {
        QWidget *w = aim(window, 70);
        const QPoint at = pointIn(w);
        QWidget *under = w->childAt(at);
        const QPoint local = under ? under->mapFrom(w, at) : at;
        if (!under)
            under = w;
        const int m = below(6);
        const Qt::KeyboardModifiers mods = m == 0 ? Qt::ShiftModifier : m == 1 ? Qt::ControlModifier : Qt::NoModifier;
        const int notches = pick(std::vector<int>{-3, -1, -1, 1, 1, 2, 10, -10});
        const QPoint delta(chance(10) ? notches * 120 : 0, notches * (chance(20) ? 7 : 120));
        QWheelEvent event(local, under->mapToGlobal(QPointF(local)), QPoint(), delta, buttons_, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &event);
        ++events_;
        return "wheel " + describe(under) + " " + point(local) + " " + std::to_string(delta.y()) +
               (mods ? " mods" : "");
    }

    std::string pressKeys()
    {
        static const std::vector<int> keys = {
            Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Backspace,
            Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F10, Qt::Key_Space,
            Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z, Qt::Key_Menu,
        };
        const int n = between(1, 6);
        std::string out = "keys";
        for (int i = 0; i < n; ++i) {
            const int code = pick(keys);
            const int m = below(10);
            const Qt::KeyboardModifiers mods = m < 2 ? Qt::ControlModifier : m < 3 ? Qt::ShiftModifier : m < 4 ? Qt::AltModifier : Qt::NoModifier;
            QString text;
            if (!mods && code >= Qt::Key_A && code <= Qt::Key_Z)
                text = QChar(code).toLower();
            else if (code == Qt::Key_Space)
                text = QStringLiteral(" ");
            else if (code == Qt::Key_Return || code == Qt::Key_Enter)
                text = QStringLiteral("\r");
            key(code, mods, text);
            out += " " + QKeySequence(code | mods.toInt()).toString().toStdString();
        }
        return out;
    }

    // A text a person might type: one of the run's paths (perhaps spoilt),
    // Hangul, junk or a text too long for any path.
    QString someText()
    {
        const int kind = below(10);
        if (kind < 5)
            return files_.at(below(static_cast<int>(files_.size())));
        if (kind < 7)
            return files_.at(below(static_cast<int>(files_.size()))) + pick(std::vector<QString>{
                       QStringLiteral("x"), QStringLiteral("/"), QStringLiteral(" "), QStringLiteral("/../sample.list")});
        if (kind < 8)
            return QStringLiteral("측정 데이터 %1").arg(below(1000));
        if (kind < 9)
            return QString(between(200, 400), QChar(0xD55C));
        return QString::number(between(-5, 20000));
    }

    std::string typeText(QWidget *window)
    {
        QWidget *field = findIn<QLineEdit>(window);
        if (!field)
            field = findIn<QPlainTextEdit>(window);
        if (!field)
            return pressKeys();
        QWidget *aim = qobject_cast<QPlainTextEdit *>(field) ? static_cast<QPlainTextEdit *>(field)->viewport() : field;
        click(aim, pointIn(aim));
        if (chance(80))
            key(Qt::Key_A, Qt::ControlModifier);
        const QString text = someText();
        type(text);
        const bool enter = chance(40);
        if (enter)
            key(Qt::Key_Return, {}, QStringLiteral("\r"));
        std::string out = "type " + describe(field) + " \"" + text.left(80).toStdString() + "\"" +
                          (text.size() > 80 ? "..." : "") + (enter ? " +Return" : "");
        // A typed path is most often followed by a button (to load it).
        QAbstractButton *button = chance(40) ? findIn<QAbstractButton>(window) : nullptr;
        if (button) {
            click(button, pointIn(button));
            out += " +click " + describe(button);
        }
        return out;
    }

    std::string dropFiles(QWidget *window)
    {
        QStringList chosen;
        if (chance(5)) {
            chosen = files_;
        } else {
            for (int i = between(1, 3); i > 0; --i)
                chosen << files_.at(below(static_cast<int>(files_.size())));
        }
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString &p : chosen)
            urls << QUrl::fromLocalFile(p);
        const int kind = below(20);
        if (kind == 0)
            urls << QUrl(QStringLiteral("https://example.invalid/remote.list"));
        if (kind == 1)
            mime->setText(chosen.join(QLatin1Char('\n')));
        else
            mime->setUrls(urls);
        const QPoint at = pointIn(window);
        QWidget *w = window->childAt(at) ? window->childAt(at) : window;
        while (w && !w->acceptDrops() && !w->isWindow())
            w = w->parentWidget();
        std::string out = "drop " + std::to_string(chosen.size()) + " on " + describe(w) + ":";
        for (const QString &p : chosen.mid(0, 4))
            out += " \"" + QFileInfo(p).fileName().toStdString() + "\"";
        if (w && w->acceptDrops()) {
            const QPoint local = w->mapFrom(window, at);
            QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction, mime, buttons_ | Qt::LeftButton, {});
            QApplication::sendEvent(w, &enter);
            ++events_;
            if (enter.isAccepted()) {
                QPointer<QWidget> alive(w);
                QDragMoveEvent move(local, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
                QApplication::sendEvent(w, &move);
                ++events_;
                if (alive && chance(85)) {
                    // Ctrl held now and then: a program may take such a drop otherwise.
                    const Qt::KeyboardModifiers keys = chance(40) ? Qt::ControlModifier : Qt::NoModifier;
                    QDropEvent drop(local, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, keys);
                    QApplication::sendEvent(w, &drop);
                    out += keys ? " dropped with Ctrl" : " dropped";
                } else if (alive) {
                    QDragLeaveEvent leave;
                    QApplication::sendEvent(w, &leave);
                    out += " left";
                }
                ++events_;
            }
        }
        delete mime;
        return out;
    }

    std::string resize(QWidget *window)
    {
        QWidget *main = windows().empty() ? window : windows().front();
        const int kind = below(10);
        QSize size;
        if (kind == 0)
            size = QSize(between(1, 40), between(1, 40));
        else if (kind == 1)
            size = QSize(between(1500, 3000), between(1000, 2000));
        else
            size = QSize(between(300, 1400), between(200, 1000));
        main->resize(size);
        return "resize " + describe(main) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height());
    }

    // An open menu: move through it and pick, or leave it.
    std::string answerMenu(QWidget *menu)
    {
        const int kind = below(10);
        if (kind < 6) {
            const int steps = below(7);
            for (int i = 0; i < steps; ++i)
                key(chance(80) ? Qt::Key_Down : Qt::Key_Up);
            const bool pick = chance(70);
            key(pick ? Qt::Key_Return : Qt::Key_Escape, {}, pick ? QStringLiteral("\r") : QString());
            return std::string("menu: ") + std::to_string(steps) + " steps, " + (pick ? "Return" : "Escape");
        }
        if (kind < 9) {
            const QPoint at = pointIn(menu);
            click(menu, at);
            return "menu: click " + point(at);
        }
        const auto all = windows();
        if (all.empty())
            return "menu: nothing";
        click(all.front(), pointIn(all.front()));
        return "menu: click outside";
    }

    // An open dialog: answer it as a person would, whatever it asks.
    std::string answerDialog(QWidget *dialog)
    {
        std::string what = describe(dialog);
        // A message's words say which of the program's questions or
        // warnings it was.
        if (const auto *box = qobject_cast<QMessageBox *>(dialog))
            what += " \"" + box->text().left(80).toStdString() + "\"";
        const int kind = below(20);
        if (kind < 6) {
            key(Qt::Key_Escape);
            return "dialog " + what + ": Escape";
        }
        if (kind < 10) {
            key(Qt::Key_Return, {}, QStringLiteral("\r"));
            return "dialog " + what + ": Return";
        }
        if (kind < 14) {
            // A file name, a size or whatever else the focused field takes.
            QWidget *focus = dialog->focusWidget();
            if (!focus || !(qobject_cast<QLineEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus))) {
                focus = findIn<QLineEdit>(dialog);
                if (focus)
                    click(focus, pointIn(focus));
            }
            key(Qt::Key_A, Qt::ControlModifier);
            QString text;
            if (qobject_cast<QAbstractSpinBox *>(focus) || (focus && qobject_cast<QAbstractSpinBox *>(focus->parentWidget())))
                text = QString::number(pick(std::vector<int>{1, 7, 64, 300, 800, 1200, 2000}));
            else if (chance(60))
                text = QFileInfo(files_.front()).absolutePath() + QStringLiteral("/out/그림 %1.%2").arg(below(5)).arg(chance(50) ? QStringLiteral("png") : QStringLiteral("svg"));
            else
                text = someText();
            type(text);
            const bool enter = chance(70);
            if (enter)
                key(Qt::Key_Return, {}, QStringLiteral("\r"));
            return "dialog " + what + ": type \"" + text.left(80).toStdString() + "\"" + (enter ? " +Return" : "");
        }
        if (kind < 17 && !qobject_cast<QFileDialog *>(dialog)) {
            // A file dialog's other buttons walk the whole file system.
            if (auto *button = findIn<QAbstractButton>(dialog)) {
                click(button, pointIn(button));
                return "dialog " + what + ": click " + describe(button);
            }
        }
        if (kind < 19)
            return "dialog " + what + ": " + pressKeys();
        const QPoint at = pointIn(dialog);
        click(dialog, at);
        return "dialog " + what + ": click " + point(at);
    }

    // A shown button that Esc presses in the main window: the program works
    // beside it (a load under way), and it stops that work.
    static QAbstractButton *escapeButton()
    {
        const auto all = windows();
        if (all.empty())
            return nullptr;
        for (QAbstractButton *b : all.front()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && b->shortcut() == QKeySequence(Qt::Key_Escape))
                return b;
        return nullptr;
    }

    // Work under way stopped, by its button or by Esc.
    std::string cancelWork(QAbstractButton *button)
    {
        if (chance(50)) {
            click(button, pointIn(button));
            return "cancel: click " + describe(button);
        }
        key(Qt::Key_Escape);
        return "cancel: Escape";
    }

    std::string act(QWidget *window)
    {
        if (QWidget *menu = QApplication::activePopupWidget())
            return answerMenu(menu);
        if (QWidget *modal = QApplication::activeModalWidget(); modal && chance(90))
            return answerDialog(modal);
        if (QAbstractButton *stop = escapeButton(); stop && !QApplication::activeModalWidget() && chance(20))
            return cancelWork(stop);
        const int kind = below(100);
        if (kind < 22)
            return clickSomewhere(window);
        if (kind < 30)
            return rightClick(window);
        if (kind < 40)
            return hover(window);
        if (kind < 50)
            return drag(window);
        if (kind < 60)
            return wheel(window);
        if (kind < 72)
            return pressKeys();
        if (kind < 86)
            return typeText(window);
        if (kind < 96)
            return dropFiles(window);
        return resize(window);
    }

    // ---- The run ---------------------------------------------------------------

    // Each tick is a timer of its own: Qt never fires a timer again while
    // its slot runs, and an action's nested loops need the next tick.
    void scheduleTick() { QTimer::singleShot(5, qApp, [this] { tick(); }); }

    void tick()
    {
        scheduleTick();
        if (ended_) {
            // Closing the main window must end the program's loop.
            if (msSince(endedAt_) > 30000) {
                log_.line("HUNG: the program went on after its window was closed");
                std::fprintf(stderr, "soak: the program went on after its window was closed\n");
                std::abort();
            }
            return;
        }
        QWidget *top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        // Inside one of our own actions the program is at work: only a menu
        // or dialog it opened since takes input now, unless the program
        // works beside its window (a load with its 취소 button showing).
        if (!frames_.empty() && frames_.back() == top && !escapeButton())
            return;
        const double elapsed = std::chrono::duration<double>(Clock::now() - started_).count();
        const bool over = elapsed >= options_.seconds ||
                          (options_.maxActions >= 0 && actionCount_.load() >= options_.maxActions);
        if (over) {
            closeEverything();
            return;
        }
        QWidget *window = targetWindow();
        if (!window)
            return;
        const long long n = ++actionCount_;
        frames_.push_back(top);
        // Written before the action runs, completed after: a crash leaves
        // the action that caused it as the log's last line.
        const std::string number = "#" + std::to_string(n);
        log_.line(number + " at " + std::to_string(static_cast<long long>(elapsed * 1000)) + " ms");
        const auto began = Clock::now();
        const std::string what = act(window);
        log_.line(number + ": " + what + ", " + std::to_string(msSince(began)) + " ms");
        frames_.pop_back();
    }

    // At the end, open menus and dialogs are left and the main window is
    // closed as a person closes it, which ends the program's event loop.
    void closeEverything()
    {
        if (!closing_) {
            closing_ = true;
            log_.line("closing");
            // A program that no longer answers is ended by the watchdog.
            watchdog_.setDeadline(60000);
        }
        if (buttons_) {
            for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
                if (buttons_ & b)
                    releaseOn(targetWindow(), b);
        }
        frames_.push_back(nullptr);
        if (QWidget *menu = QApplication::activePopupWidget()) {
            menu->close();
        } else if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        } else if (frames_.size() == 1 && !windows().empty()) {
            // Only from the outermost loop: an action of ours still under way
            // returns first.
            ended_ = true;
            endedAt_ = Clock::now();
            windows().front()->close();
        }
        frames_.pop_back();
    }

    const Options &options_;
    const QStringList &files_;
    Log &log_;
    std::mt19937_64 rng_;
    std::atomic<long long> actionCount_{0};
    Watchdog watchdog_;
    QTimer *heartbeat_ = nullptr;
    Clock::time_point started_ = Clock::now();
    Clock::time_point endedAt_;
    std::vector<QWidget *> frames_; // the open menu or dialog as each action of ours began
    Qt::MouseButtons buttons_;
    int timestamp_ = 1000;
    bool quick_ = false;
    long long events_ = 0;
    bool closing_ = false;
    bool ended_ = false;
};

Driver *g_driver = nullptr;

} // namespace

int run(const Options &options, const QStringList &files, const std::function<int()> &programMain)
{
    Log log;
    if (!log.open(options.log)) {
        std::fprintf(stderr, "soak: cannot write the event log %s\n", qPrintable(options.log));
        return 2;
    }
    // Dialogs start in the working folder: what they save stays in the run's.
    QDir::setCurrent(options.dir);
    Driver driver(options, files, log);
    g_driver = &driver;
    std::atexit([] {
        if (g_driver)
            g_driver->checkExit();
    });
    // The program makes the application object; the driver starts in its loop.
    QTimer::singleShot(0, [&] { driver.start(); });
    const int status = programMain();
    const bool clean = driver.finish(status);
    g_driver = nullptr;
    return clean ? 0 : 1;
}

bool parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::strtod(argv[++i], nullptr);
        else if (arg == "--actions" && hasValue)
            options.maxActions = std::strtoll(argv[++i], nullptr, 10);
        else if (arg == "--dir" && hasValue)
            options.dir = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--log" && hasValue)
            options.log = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--huge-records" && hasValue)
            options.hugeRecords = std::strtoll(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr,
                         "usage: %s --dir WORK-FOLDER [--log FILE] [--seed N] [--seconds S] [--actions N] "
                         "[--huge-records N]\n",
                         argv[0]);
            return false;
        }
    }
    if (options.dir.isEmpty()) {
        std::fprintf(stderr, "%s: --dir is needed\n", argv[0]);
        return false;
    }
    // Dropped files travel as URLs, which take absolute paths.
    options.dir = QFileInfo(options.dir).absoluteFilePath();
    if (options.log.isEmpty())
        options.log = options.dir + QStringLiteral("/events.log");
    return true;
}

} // namespace soak
