// Engine start and stop. The program starts the engine with its argument
// vector, which creates the application object at once; a library starts
// it without one, which only counts a reference, so a process that uses
// the library for texts and files never needs a display.
#include "Engine.h"
#include "Language.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QFileInfo>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

namespace platform {
namespace {

int g_references = 0;

// Qt edits the argument vector and keeps a reference to the count: both
// live here for the application's whole life.
struct Arguments {
    std::vector<std::string> texts;
    std::vector<char *> pointers;
    int count = 0;
};
Arguments g_args;
// Never destroyed: widgets of panels that a program did not discard may
// outlive any static destructor order.
QApplication *g_app = nullptr;


void keepArguments(char **argv)
{
    g_args.texts.clear();
    if (argv)
        for (char **p = argv; *p; ++p)
            g_args.texts.emplace_back(*p);
    if (g_args.texts.empty()) {
        const std::string self = selfExecutable();
        g_args.texts.push_back(self.empty() ? "program" : self);
    }
    g_args.pointers.clear();
    for (auto &t : g_args.texts)
        g_args.pointers.push_back(t.data());
    g_args.pointers.push_back(nullptr);
    g_args.count = static_cast<int>(g_args.texts.size());
}

bool displayAvailable()
{
    const char *qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && *qpa)
        return true;
    const char *x = std::getenv("DISPLAY");
    const char *w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

QApplication *createApplication(char **argv)
{
    if (QApplication::instance())
        return qobject_cast<QApplication *>(QApplication::instance());
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "No display to open a window on. Run this under a desktop session, "
                     "or without one as: xvfb-run -a %s (or QT_QPA_PLATFORM=offscreen)\n",
                     argv && argv[0] ? argv[0] : "the program");
        return nullptr;
    }
    keepArguments(argv);
    g_app = new QApplication(g_args.count, g_args.pointers.data());
    // Panels stay until the program discards them; closing the last window
    // is an event for the program, not the end of the loop.
    g_app->setQuitOnLastWindowClosed(false);
    // Qt takes the user's locale; numbers are written and read the C way.
    std::setlocale(LC_NUMERIC, "C");
    installTranslations(*g_app);
    return g_app;
}

} // namespace

QApplication *application()
{
    return createApplication(nullptr);
}

std::string selfExecutable()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string programDir()
{
    const std::string self = selfExecutable();
    if (self.empty())
        return ".";
    const size_t slash = self.rfind('/');
    return slash == 0 ? "/" : self.substr(0, slash);
}

bool runsOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal");
}

} // namespace platform

extern "C" {

int InitCVIRTEEx(void *, char **argv, void *)
{
    if (argv && !platform::createApplication(argv))
        return 0;
    ++platform::g_references;
    return 1;
}

void CloseCVIRTE(void)
{
    if (platform::g_references > 0)
        --platform::g_references;
}

} // extern "C"
