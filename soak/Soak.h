// The soak run: a program runs its own event loop for minutes while a
// driver inside its process hands its windows thousands of random input
// events as a person's hands would make them (clicks, keys, the wheel,
// drags, context menus, dialogs answered, files dropped, paths typed,
// windows resized), and a watchdog thread watches the event loop.
//
// Every choice comes from one seeded generator, so a seed replays the same
// run; each action is written to the event log as it starts, so the log
// ends with what the program was doing when it failed.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace soak {

struct Options {
    std::uint64_t seed = 1;
    double seconds = 60;        // how long the driver acts
    long long maxActions = -1;  // stop after this many actions (replaying a prefix); -1: no limit
    QString dir;                // work folder for the run's files (made afresh)
    QString log;                // event log
    long long hugeRecords = 3000000; // records of the huge file
};

// Reads --seed, --seconds, --actions, --dir, --log and --huge-records;
// prints usage and gives false on anything else.
bool parseOptions(int argc, char **argv, Options &options);

// The files a run drops, types and picks in dialogs: good, malformed,
// empty, huge and Hangul-named ".list" files, other files, folders, names
// code page 949 cannot spell (escaped on their way), paths too long, and
// files that are no regular files (a named pipe, a socket, a device, one
// of /proc). The logger's file ("growing.list") is among them.
// Made in `dir`, which is emptied first. Gives them in a fixed order.
QStringList makeFiles(const QString &dir, long long hugeRecords);

// A logger that writes a ".list" file while the program may be following
// it: it appends records in bursts, pauses, rotates the file by renaming it
// away or by copying it aside and cutting it to nothing, and at times stops
// for a while. Its choices come from `seed`; it never writes more than 20
// distinct numbers. Ends with the object.
class Writer {
public:
    Writer(const QString &path, std::uint64_t seed);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

private:
    struct State;
    State *state_;
};

// Runs `programMain` (the program's entry, which starts the engine and runs
// its event loop) with the driver acting inside it. Gives 0 when the run
// was clean: the driver finished, the program returned normally, and the
// event loop never stalled. Sanitizer reports end the process themselves.
int run(const Options &options, const QStringList &files,
        const std::function<int()> &programMain);

} // namespace soak
