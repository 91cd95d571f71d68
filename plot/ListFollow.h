// Following a ".list" file that another program is still writing: the file
// is read whole once, then each step reads only the bytes appended since,
// from the last place where the reading is settled, and appends the points
// to the numbers' arrays. After any series of steps the store holds what a
// full load of the file as it then stands holds (loadListFile), bit for
// bit, and report() says what that load's report says.
//
// Settled: the bytes up to the end of a record that is followed by at least
// one more byte (its last field cannot go on), or up to the line end that
// ends a dropped line. A record whose last field ends at the end of the file
// ("1.5" may become "1.53"), a record cut short and a dropped line without
// its line end are read again by the next step, their points taken back
// first. A file that got smaller, whose last bytes read changed, or that is
// another file now (replaced by name) is read whole again. No user-interface
// code here.
#pragma once

#include "ListLoader.h"

#include <atomic>
#include <climits>
#include <string>
#include <vector>

namespace quenfy {

class ListFollower {
public:
    enum class Step {
        Unchanged,      // nothing new to read
        Appended,       // points taken back and appended (see kept())
        Reloaded,       // read whole again: the store was replaced
        Replaced,       // the file must be read whole again, and the caller does it
                        // (step(data, false)): nothing changed
        TooManyNumbers, // a record brought one distinct number more than the table holds:
                        // the points before it are kept, reading stops there
        NoMemory,       // the arrays could not grow
        Gone            // the file cannot be opened now: nothing changed
    };

    ListFollower() = default;
    ListFollower(const ListFollower &) = delete;
    ListFollower &operator=(const ListFollower &) = delete;

    // Reads the file at `path` (code page 949) whole into `data` (set up),
    // from an empty number table, and follows it from then on. The store
    // is replaced only when the reading succeeds (outcome Loaded); on
    // TooManyNumbers or NoMemory it is left as it was.
    // Set from another thread, `cancel` ends the reading soon after
    // (Cancelled, the store as it was). Only regular files are followed.
    LoadReport start(QFYDATA *data, const char *path, const LoadProgress &progress = {},
                     const std::atomic<bool> *cancel = nullptr);

    // Reads what was appended since the last step. A step that is not
    // Unchanged, Gone, Reloaded or Replaced may have changed any number's
    // points from kept(number) on; the numbers in the table may have
    // changed (tableChanged()). A file cut short, rewritten or replaced is
    // read whole here when `readWhole`; otherwise the step ends Replaced
    // at once, for the caller to read it with start() where a long
    // reading does not hold it up.
    Step step(QFYDATA *data, bool readWhole = true);

    // A step in two halves, so that nothing of the file is read where a
    // slow file would hold things up: look() reads what the next step
    // needs, on any thread, from a request taken here; step(data, look)
    // then takes it in without reading anything and never reads the file
    // whole (a file replaced ends Replaced). A look reads at most
    // kMostLooked bytes: a file that grew by more is taken in over several
    // steps. The line of the first record across lines is counted by the
    // look after the step that found it (lineWanted() until then), and
    // said by report() from then on; a step that learnt only that is
    // Appended with every point kept.
    struct LookRequest {
        std::string path;
        long long from = 0;    // where the bytes the step needs begin
        long long most = 0;    // how many of them to read at most
        long long lineOf = -1; // an offset whose line is wanted, or -1
    };
    struct Look {
        bool opened = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0;    // the file's size when it was opened
        long long from = 0;    // the file offset of bytes[0]
        std::string bytes;
        long long lineOf = -1, lineEnds = 0; // line ends before lineOf
    };
    static constexpr long long kMostLooked = 64LL << 20;
    LookRequest lookRequest() const;
    bool lineWanted() const { return firstSpanning_ >= 0 && lineOf_ != firstSpanning_; }
    static Look look(const LookRequest &request);
    Step step(QFYDATA *data, const Look &look);

    // What a full load of the file, as far as it has been read, reports.
    const LoadReport &report() const { return report_; }
    // The points of `number` that the last step left as they were.
    int kept(int number) const;
    bool tableChanged() const { return tableChanged_; }
    // The number that a TooManyNumbers step met.
    int refusedNumber() const { return refused_; }
    const std::string &path() const { return path_; }
    bool following() const { return !path_.empty(); }
    void stop() { path_.clear(); }
    // The most points one number may hold (an int's range unless lowered);
    // a step that would go beyond it ends NoMemory, as memory running out.
    void limitPoints(long long most) { mostPoints_ = most; }
    // Read line by line (ListScanner::readByLine), from start() on.
    void readByLine(bool on) { byLine_ = on; }

private:
    struct Settled {
        long long offset = 0;
        long long dropped = 0;
        long long spanning = 0;
        long long firstSpanning = -1; // file offset of the first spanning record's x
        std::vector<std::pair<int, int>> counts; // (number, points), numbers ascending
    };
    enum class Read { Ok, TooMany, NoMemory, Cancelled };
    Read readFrom(QFYDATA *data, std::FILE *file, long long size);
    void rollBack(QFYDATA *data);
    bool sameTail(std::FILE *file, long long size) const;
    void remember(std::FILE *file);
    // With a look: the line counted by it, if it is the one wanted; else
    // counted here.
    void finishReport(QFYDATA *data, const Look *look = nullptr);
    Step stepFrom(QFYDATA *data, std::FILE *file, long long size, bool readWhole, const Look *look);

    std::string path_;
    unsigned long long device_ = 0, inode_ = 0;
    long long end_ = 0;          // the end of the file as the last step read it
    std::string tail_;           // its last bytes, to see a file rewritten in place
    Settled settled_;
    long long dropped_ = 0;      // dropped records, provisional ones included
    long long spanning_ = 0;
    long long firstSpanning_ = -1;
    long long firstSpanningLine_ = 0;
    long long lineOf_ = -1;      // the offset firstSpanningLine_ was counted for
    LoadReport report_;
    std::vector<std::pair<int, int>> kept_; // (number, points left as they were)
    bool tableChanged_ = false;
    int refused_ = 0;
    const LoadProgress *progress_ = nullptr;
    const std::atomic<bool> *cancel_ = nullptr;
    long long mostPoints_ = INT_MAX;
    bool byLine_ = false;
};

// Appends a point to `number` in `data`, inserting the number in ascending
// place when new. Arrays grow by an eighth of their size (at least 1,024
// points, at most 1 M points at a time) up to `mostPoints`. False when the
// table is full (tooMany set), the number holds `mostPoints` already, or
// memory ran out.
bool appendPoint(QFYDATA *data, int number, double x, double y, bool &tooMany, long long mostPoints = INT_MAX);

} // namespace quenfy
