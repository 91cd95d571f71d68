// One instance per user and program. The first instance holds a lock on a
// file named after the program's path for its whole life and listens on a
// local socket beside it; a later instance finds the lock taken and, when
// asked to, tells the first one through the socket to raise its panels.
// Both live in a folder only this user can enter, and are used only when
// they are this user's own: another user must not be able to keep the
// program from starting, nor receive its requests.
#include "Engine.h"
#include "UserFolders.h"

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

// What the notes on standard error begin with when the program starts
// without the lock, as the only instance.
constexpr char kCheckOff[] = "Single-instance check off";

// One line on standard error: what is left undone, the file, and why.
void note(const char *what, const std::string &path, const std::string &why)
{
    std::fprintf(stderr, "%s: %s %s\n", what, path.c_str(), why.c_str());
}

// Why a folder cannot hold the lock: empty when it is a real folder of ours
// that nobody else may enter. `info` is of the folder itself, never of
// what a link to it leads to.
std::string unsafeFolder(const struct stat &info)
{
    if (!S_ISDIR(info.st_mode))
        return "is not a folder";
    if (info.st_uid != ::geteuid())
        return "belongs to another user";
    if ((info.st_mode & 077) != 0)
        return "is open to other users";
    return {};
}

// Why a file in the lock's folder is not ours to use: empty when it is
// ours and of `type`.
std::string notOurs(const struct stat &info, mode_t type, const char *kind)
{
    if (info.st_uid != ::geteuid())
        return "belongs to another user";
    if ((info.st_mode & S_IFMT) != type)
        return std::string("is not a ") + kind;
    return {};
}

// The session's runtime folder when only this user can enter it: the
// variable may name any folder, a shared one too.
std::optional<std::string> runtimeFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (!runtime || runtime[0] != '/' || ::lstat(runtime, &info) != 0 || !unsafeFolder(info).empty())
        return std::nullopt;
    return std::string(runtime);
}

// Why our folder in the user's cache folder, made now if missing, cannot
// hold the lock: empty when it can. A folder of ours that others may enter
// is closed to them; what they may have left in it is checked file by file
// before use. The folder is opened without following a link, so the
// folder looked at is the folder changed.
std::string closeOwnFolder(const std::string &folder)
{
    makeFolders(folder); // what it cannot make, the open finds missing
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat info;
        if (error == ELOOP || (::lstat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)))
            return "is not a folder";
        return std::string("cannot be made or opened: ") + std::strerror(error);
    }
    struct stat info;
    std::string why = "cannot be examined";
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0
            && ::fchmod(fd, 0700) == 0)
            ::fstat(fd, &info);
        why = unsafeFolder(info);
    }
    ::close(fd);
    return why;
}

// The folder of the lock and the socket: the runtime folder, else ours in
// the user's cache folder; never a name in a shared folder, which anyone
// could make first. None, said on standard error, when neither will do.
std::optional<std::string> privateFolder()
{
    if (std::optional<std::string> runtime = runtimeFolder())
        return runtime;
    const std::optional<std::string> cache = userFolder("XDG_CACHE_HOME", ".cache");
    if (!cache) {
        std::fprintf(stderr, "%s: no home folder to keep the lock in\n", kCheckOff);
        return std::nullopt;
    }
    const std::string folder = *cache + "/ostrel-instance";
    const std::string why = closeOwnFolder(folder);
    if (!why.empty()) {
        note(kCheckOff, folder, why);
        return std::nullopt;
    }
    return folder;
}

// The lock file, opened and made if missing, when it is a plain file of
// ours; else -1, said on standard error. A file of another user's is no
// instance of ours: it neither stops this one nor is taken over.
int openLock(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const int openError = errno;
    struct stat info;
    std::string why;
    if (fd >= 0)
        why = ::fstat(fd, &info) == 0 ? notOurs(info, S_IFREG, "plain file") : "cannot be examined";
    else if (::lstat(path.c_str(), &info) == 0)
        why = notOurs(info, S_IFREG, "plain file");
    if (fd < 0 && why.empty())
        why = std::string("cannot be opened: ") + std::strerror(openError);
    if (why.empty())
        return fd;
    if (fd >= 0)
        ::close(fd);
    note(kCheckOff, path, why);
    return -1;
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
    // We hold the lock, so a socket file of ours left here is one that an
    // earlier instance could not remove when it ended. Another user's stays.
    struct stat info;
    if (::lstat(socketPath.c_str(), &info) == 0 && info.st_uid != ::geteuid()) {
        note("Raise requests not served", socketPath, "belongs to another user");
        return;
    }
    const QString name = QString::fromLocal8Bit(socketPath.c_str());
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
// to take the request; a socket of another user's is not asked.
void askToRaise(const std::string &socketPath)
{
    struct stat info;
    if (::lstat(socketPath.c_str(), &info) != 0)
        return;
    if (const std::string why = notOurs(info, S_IFSOCK, "socket"); !why.empty()) {
        note("No raise request sent", socketPath, why);
        return;
    }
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

void endInstance()
{
    delete g_server; // closing removes its socket file
    g_server = nullptr;
    if (g_lockFd >= 0)
        ::close(g_lockFd);
    g_lockFd = -1;
}
} // namespace testing

} // namespace platform

using namespace platform;

extern "C" {

int CheckForDuplicateAppInstance(int activateOther, int *anotherInstance)
{
    if (!anotherInstance)
        return PLATFORM_ERR_ARGUMENT;
    // A lock that cannot be had safely must not keep the user from the
    // program: it then starts as the only instance.
    *anotherInstance = 0;
    if (g_lockFd >= 0) // this process is the instance
        return PLATFORM_OK;
    // The program's own file names it whatever the working folder.
    const std::string program = selfExecutable();
    if (program.empty()) {
        std::fprintf(stderr, "%s: the program's own file is not known\n", kCheckOff);
        return PLATFORM_OK;
    }
    const std::optional<std::string> folder = privateFolder();
    if (!folder)
        return PLATFORM_OK;
    const std::string base = *folder + "/instance-" + pathKey(program);
    const int fd = openLock(base + ".lock");
    if (fd < 0)
        return PLATFORM_OK;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            note(kCheckOff, base + ".lock", std::string("cannot be locked: ") + std::strerror(error));
            return PLATFORM_OK;
        }
        *anotherInstance = 1;
        if (activateOther == 1)
            askToRaise(base + ".sock");
        return PLATFORM_OK;
    }
    g_lockFd = fd;
    listen(base + ".sock");
    return PLATFORM_OK;
}

} // extern "C"
