// A request from outside to end the program (SIGTERM, as a logout sends
// it; SIGINT from a terminal; SIGHUP when the terminal goes) is taken as a
// person closing the windows: every panel shown gets its close event from
// the event loop, so the program ends as its close button ends it, at once
// and with whatever it keeps on closing saved. A second request while the
// first is not yet answered ends the process as the signal would have.
#include "Engine.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_asked = 0;

void endAsTheSignalWould(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onRequest(int signal)
{
    if (g_asked) {
        endAsTheSignalWould(signal);
        return;
    }
    g_asked = signal;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}

void closeShownPanels()
{
    char drained[64];
    while (::read(g_pipe[0], drained, sizeof drained) > 0) {
    }
    const int signal = g_asked;
    g_asked = 0;
    bool shown = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
            shown = true;
            w->close();
        }
    // No window to close: nothing would end the program.
    if (!shown && signal)
        endAsTheSignalWould(signal);
}

} // namespace

void takeTerminationRequests(QApplication &app)
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { closeShownPanels(); });
    struct sigaction request {};
    request.sa_handler = onRequest;
    sigemptyset(&request.sa_mask);
    request.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &request, nullptr);
}

} // namespace platform
