// One instance per user and program. The first instance holds a lock on a
// file named after the program's path for its whole life and listens on a
// local socket beside it; a later instance finds the lock taken and, when
// asked to, tells the first one through the socket to raise its panels.
#include "Engine.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kRaiseRequest[] = "raise\n";

int g_lockFd = -1;                    // held until the process ends
QLocalServer *g_server = nullptr;     // never destroyed, as the lock
std::function<void()> g_raiseObserver;

// FNV-1a, 64 bits: a short, stable name for a path of any length.
std::string pathKey(const std::string &path)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// A folder only this user can enter: the session's runtime folder, or,
// without one, a folder of ours under /tmp that must be a real folder owned
// by us and closed to others (anyone may have made that name first).
std::optional<std::string> privateFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (runtime && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        return std::string(runtime);
    const std::string folder = "/tmp/instance-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

void raisePanels()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
    }
    if (g_raiseObserver)
        g_raiseObserver();
}

// Serves raise requests of later instances; without an application object
// (a process that never shows a panel) there is nothing to raise.
void listen(const std::string &socketPath)
{
    if (!application())
        return;
    const QString name = QString::fromLocal8Bit(socketPath.c_str());
    // We hold the lock, so a socket file left here is one that an earlier
    // instance could not remove when it ended.
    QLocalServer::removeServer(name);
    auto *server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return;
    }
    g_server = server;
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
                if (!peer->canReadLine())
                    return;
                const QByteArray line = peer->readLine();
                peer->disconnectFromServer();
                if (line == kRaiseRequest)
                    raisePanels();
            });
        }
    });
}

// Asks the first instance to raise its panels, and waits a little for it
// to take the request.
void askToRaise(const std::string &socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const size_t length = sizeof kRaiseRequest - 1;
        if (::send(fd, kRaiseRequest, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length)) {
            // The first instance closes the connection once it has read.
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 2000);
        }
    }
    ::close(fd);
}

} // namespace

namespace testing {
void setRaiseObserver(std::function<void()> observer) { g_raiseObserver = std::move(observer); }
} // namespace testing

} // namespace platform

using namespace platform;

extern "C" {

int CheckForDuplicateAppInstance(int activateOther, int *anotherInstance)
{
    if (!anotherInstance)
        return PLATFORM_ERR_ARGUMENT;
    if (g_lockFd >= 0) { // this process is the instance
        *anotherInstance = 0;
        return PLATFORM_OK;
    }
    // The program's own file names it whatever the working folder.
    const std::string program = selfExecutable();
    const std::optional<std::string> folder = privateFolder();
    if (program.empty() || !folder)
        return PLATFORM_ERR_NO_FILE;
    const std::string base = *folder + "/instance-" + pathKey(program);
    const int fd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return PLATFORM_ERR_NO_FILE;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        if (!taken)
            return PLATFORM_ERR_NO_FILE;
        *anotherInstance = 1;
        if (activateOther == 1)
            askToRaise(base + ".sock");
        return PLATFORM_OK;
    }
    g_lockFd = fd;
    *anotherInstance = 0;
    listen(base + ".sock");
    return PLATFORM_OK;
}

} // extern "C"
