// The files a soak run works with. Their contents are fixed (only the
// events depend on the seed), and no file holds more than 20 distinct
// numbers, so no load ends the program by design.
#include "Soak.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace soak {
namespace {

bool write(const QString &path, const std::string &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// Records of `kinds` numbers (1..kinds, every third one negative) with
// steadily growing x, as a measurement writes them.
std::string records(long long n, int kinds, const char *lineEnd = "\n")
{
    std::string out;
    out.reserve(static_cast<size_t>(n) * 24);
    char line[96];
    for (long long i = 0; i < n; ++i) {
        int number = static_cast<int>(i % kinds) + 1;
        if (number % 3 == 0)
            number = -number;
        const int len = std::snprintf(line, sizeof line, "%.3f %d %.6g%s", static_cast<double>(i) * 0.001, number,
                                      static_cast<double>((i * 7919) % 10007) / 100.0 - 50.0, lineEnd);
        out.append(line, static_cast<size_t>(len));
    }
    return out;
}

// Words, broken numbers and stray bytes mixed with records. The integer
// field only ever reads as one of a handful of numbers.
std::string garbage()
{
    static const char *const tokens[] = {
        "1",   "2",    "-3",   "2.5",  "1e5",  "nan",   "inf",    "-inf",  "0x1p3", "1.5.5",
        "--1", "+",    ".",    "e",    "x",    "number", "\xec\xb8\xa1\xec\xa0\x95", "\xb0\xaa",
        "\t",  "\r\n", "\n",   "\r",   "99999999999", "1e99999", "-", "\xff\xfe", "1,5", "  ",
    };
    std::mt19937 rng(7);
    std::string out;
    for (int i = 0; i < 20000; ++i) {
        out += tokens[rng() % (sizeof tokens / sizeof *tokens)];
        out += (rng() % 4 == 0) ? "\n" : " ";
    }
    return out;
}

// Random bytes, their digits all 7 and no minus sign: whatever the loader
// makes of them, the numbers are 7, 77, ... and no more than nine of them.
std::string noise(size_t n)
{
    std::mt19937 rng(11);
    std::string out(n, '\0');
    for (char &c : out) {
        c = static_cast<char>(rng() & 0xff);
        if (c >= '0' && c <= '9')
            c = '7';
        if (c == '-')
            c = '#';
    }
    return out;
}

} // namespace

QStringList makeFiles(const QString &dirPath, long long hugeRecords)
{
    QDir(dirPath).removeRecursively();
    QDir dir;
    dir.mkpath(dirPath);
    const auto at = [&](const QString &name) { return dirPath + QLatin1Char('/') + name; };
    QStringList files;
    const auto file = [&](const QString &name, const std::string &bytes) {
        if (!write(at(name), bytes))
            std::fprintf(stderr, "soak: cannot write %s\n", qPrintable(at(name)));
        files << at(name);
    };
    const auto folder = [&](const QString &name) {
        dir.mkpath(at(name));
        files << at(name);
    };

    // Good files.
    file(QStringLiteral("sample.list"), records(200, 5));
    file(QStringLiteral("측정 데이터.list"), records(1000, 3, "\r\n"));
    file(QStringLiteral("twenty.list"), records(400, 20));
    file(QStringLiteral("one line.list"), "1 2 3 4 2 5");
    file(QStringLiteral("UPPER.LIST"), records(50, 2));
    // Malformed ones.
    file(QStringLiteral("garbage.list"), garbage());
    file(QStringLiteral("noise.list"), noise(64 * 1024));
    file(QStringLiteral("cut.list"), "1 2 3\n4 5");
    file(QStringLiteral("nul.list"), std::string("1 1 1\n2 \0 2\n3 1 \0\n4 1 4\n", 24));
    file(QStringLiteral("long line.list"), std::string(2 << 20, 'a') + "\n1 1 1\n2 1 2\n");
    file(QStringLiteral("ranges.list"), "1e999 1 2\nnan 2 inf\n0x1p3 1 -0x2p1\n1 99999999999 2\n"
                                         "1 -2147483648 5\n2 2147483647 1\n1.5 1e3 2\n");
    file(QStringLiteral("header.list"), "x number y\n# measured\n" + records(100, 4));
    // Empty ones.
    file(QStringLiteral("empty.list"), "");
    file(QStringLiteral("blank.list"), " \n\t\r\n\n");
    // A large one: a load long enough to show its progress.
    file(QStringLiteral("huge.list"), records(hugeRecords, 8));
    // Not ".list" files, and names that are only an extension.
    file(QStringLiteral("notes.txt"), "메모\nnotes\n");
    file(QStringLiteral("picture.png"), noise(4096));
    file(QStringLiteral(".list"), records(10, 1));
    // Folders, one of them named like a data file, one holding a file.
    folder(QStringLiteral("폴더.list"));
    folder(QStringLiteral("한글 폴더"));
    file(QStringLiteral("한글 폴더/값.list"), records(30, 2));
    // A name code page 949 cannot spell, and a path longer than the
    // program's path buffer.
    file(QStringLiteral("\U0001F600 smile.list"), records(10, 1));
    const QString deep = QStringLiteral("%1/%2").arg(QString(120, QLatin1Char('d')), QString(120, QLatin1Char('e')));
    dir.mkpath(at(deep));
    file(deep + QStringLiteral("/long.list"), records(10, 1));
    // Where pictures are saved from the graph's menu.
    dir.mkpath(at(QStringLiteral("out")));
    // Links, one leading nowhere, and a name that is not there at all.
    QFile::link(at(QStringLiteral("sample.list")), at(QStringLiteral("link.list")));
    files << at(QStringLiteral("link.list"));
    QFile::link(at(QStringLiteral("gone.list")), at(QStringLiteral("dangling.list")));
    files << at(QStringLiteral("dangling.list")) << at(QStringLiteral("missing.list"));
    // No regular files: a named pipe nobody writes, a socket, devices, and
    // a file of /proc, which gives its size as 0 and ends.
    const QByteArray pipe = QFile::encodeName(at(QStringLiteral("pipe.list")));
    if (mkfifo(pipe.constData(), 0600) != 0)
        std::fprintf(stderr, "soak: cannot make %s\n", pipe.constData());
    files << at(QStringLiteral("pipe.list"));
    const QByteArray socketName = QFile::encodeName(at(QStringLiteral("socket.list")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (const int s = socket(AF_UNIX, SOCK_STREAM, 0); s >= 0 && socketName.size() < int(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, socketName.constData(), static_cast<size_t>(socketName.size()));
        if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            std::fprintf(stderr, "soak: cannot make %s\n", socketName.constData());
        close(s);
    }
    // Devices and /proc through links of the run's own: a name the driver
    // types may also be where a picture is saved, and a save replaces the
    // link, never what it leads to.
    QFile::link(QStringLiteral("/dev/zero"), at(QStringLiteral("zero.list")));
    QFile::link(QStringLiteral("/dev/null"), at(QStringLiteral("null.list")));
    QFile::link(QStringLiteral("/proc/self/statm"), at(QStringLiteral("statm.list")));
    files << at(QStringLiteral("socket.list")) << at(QStringLiteral("zero.list")) << at(QStringLiteral("null.list"))
          << at(QStringLiteral("statm.list"));
    // What the logger writes (it may not be there yet).
    files << at(QStringLiteral("growing.list"));
    return files;
}

struct Writer::State {
    std::string path;
    std::mt19937_64 rng;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    long long written = 0;
    std::thread thread;

    // Waits `ms`, or less when told to stop; false once told.
    bool pause(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop; });
    }
    void append(int records)
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (int i = 0; i < records; ++i, ++written) {
            out << written * 0.01 << ' ' << 1 + static_cast<int>(rng() % 6) << ' ' << static_cast<int>(rng() % 2000) - 1000;
            // Now and then the last record is left cut, its rest written next.
            if (i + 1 == records && rng() % 4 == 0) {
                out.flush();
                out << ".";
                return;
            }
            out << '\n';
        }
    }
    void run()
    {
        while (pause(static_cast<int>(rng() % 200))) {
            const int kind = static_cast<int>(rng() % 100);
            struct stat st {};
            const bool large = ::stat(path.c_str(), &st) == 0 && st.st_size > (4 << 20);
            if (kind < 70 && !large) {
                append(1 + static_cast<int>(rng() % 300)); // a burst
            } else if (kind < 80 || (large && kind < 90)) {
                // Rotated by renaming: the program's file is a new one.
                std::rename(path.c_str(), (path + ".1").c_str());
                append(static_cast<int>(rng() % 20));
            } else if (kind < 90 || large) {
                // Rotated by copying aside and cutting to nothing.
                std::ifstream in(path, std::ios::binary);
                std::ofstream(path + ".2", std::ios::binary) << in.rdbuf();
                if (::truncate(path.c_str(), 0) != 0) {
                }
            } else if (!pause(500 + static_cast<int>(rng() % 2500))) {
                return; // stopped for a while, then told to end
            }
        }
    }
};

Writer::Writer(const QString &path, std::uint64_t seed) : state_(new State)
{
    state_->path = QFile::encodeName(path).toStdString();
    state_->rng.seed(seed * 7919 + 3);
    state_->thread = std::thread([this] { state_->run(); });
}

Writer::~Writer()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stop = true;
    }
    state_->wake.notify_all();
    state_->thread.join();
    delete state_;
}

} // namespace soak
