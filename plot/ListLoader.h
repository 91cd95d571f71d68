// Reading ".list" files: records of three whitespace-separated fields,
// x (double), number (int) and y (double), read as the scan format
// "%lf %d %lf" reads them, over large buffered reads.
//
// A record that does not convert completely (a word, a header line, a
// number outside the int range, a file that ends inside a record) is
// dropped together with the rest of its line, so every pass over the same
// bytes drops exactly the same records. No user-interface code here.
#pragma once

#include "Store.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace quenfy {

class ListScanner {
public:
    explicit ListScanner(std::FILE *file, size_t chunkBytes = size_t(1) << 20);

    // The next complete record; false at the end of the file. With
    // convertFloats false the x and y fields are only checked, not
    // converted (x and y are left alone).
    bool next(double &x, int &number, double &y, bool convertFloats = true);
    // Read line by line from now on: a record is taken only when it is
    // alone on its line, its three fields on that line and nothing but
    // blanks after them; any other line that is not blank is dropped
    // whole (and counted), and the next line is read afresh. A line that
    // lost a field thus costs that line only, not every record after it.
    void readByLine(bool on) { byLine_ = on; }
    bool byLine() const { return byLine_; }
    // Of the record `next` gave last: whether a line end (LF) lies between
    // the start of its x and the end of its y, and the file offset of its x.
    bool spanned() const { return spanned_; }
    long long recordStart() const { return recordStart_; }

    // Reads on while records come in the common forms (decimal fields, with
    // or without an exponent, whitespace after each) and start before the file offset `before`,
    // handing each to sink(x, number, y, spanned, recordStart) until the
    // sink returns false. Stops at the end of what is buffered, at a record
    // of another form, or at `before`; `next` then goes on. Returns the
    // records taken (a record the sink refused is passed over, not taken).
    template <class Sink> long long readPlain(long long before, Sink &&sink);

    // To a byte offset, counters cleared; reading starts there.
    bool seek(long long offset);

    // Where the scan stands against `offset`: Before it; At it (the bytes
    // left up to it are whitespace, so the next record starts at or after
    // it); or Past it.
    enum class Boundary { Before, At, Past };
    Boundary boundary(long long offset) const;

    long long dropped() const { return dropped_; }
    // Bytes taken from the file so far.
    long long consumed() const { return base_ + static_cast<long long>(pos_); }

    // Called before each read of the file with consumed(); when it gives
    // false the reading ends there, as at the end of the file. A stretch
    // of blanks or a slow file thus never keeps a reading from its
    // progress and its stop, however few records come.
    void beforeEachRead(std::function<bool(long long consumed)> go) { beforeRead_ = std::move(go); }

private:
    enum class Field { Ok, Bad, More };
    bool refill();
    bool skipSpace(bool &lineEnd); // false at the end of the file
    bool skipBlanksOnLine();       // up to a line end or more; false at the end of the file
    // The three fields of the record that starts at the scan's place: Ok;
    // Bad (its line is to be dropped); or Ended, the file ending inside it.
    enum class Take { Ok, Bad, Ended };
    Take takeFields(double *x, int &number, double *y, bool &lineEnd);
    // Field `field` (0 x, 1 the number, 2 y) at the scan's place: Ok and
    // past it, Bad, or More when more bytes came in (ask again).
    Field takeField(int field, double *x, int &number, double *y);
    void dropRestOfLine();
    bool plainRecord(double *x, int &number, double *y);
    Field scanDouble(const char *&p, double *value) const;
    Field scanInt(const char *&p, int &value) const;

    std::FILE *file_;
    std::vector<char> buf_;
    size_t pos_ = 0;
    size_t end_ = 0;
    long long base_ = 0; // file offset of buf_[0]
    bool eof_ = false;
    long long dropped_ = 0;
    bool spanned_ = false;
    long long recordStart_ = 0;
    std::function<bool(long long)> beforeRead_;
    bool byLine_ = false;
};

enum class LoadOutcome {
    Loaded,
    CannotOpen,      // nothing changed
    Cancelled,       // stopped on request before the store was filled
    TooManyNumbers,  // a record brought one distinct number more than the table holds
    NoMemory         // the point arrays of a number could not be allocated
};

struct LoadReport {
    LoadOutcome outcome = LoadOutcome::Loaded;
    long long records = 0; // records stored
    long long dropped = 0; // records dropped
    int stretches = 1;     // stretches of the file read at once
    long long spanningRecords = 0;   // stored records whose fields lie on more than one line
    long long firstSpanningLine = 0; // 1-based line of the first field of the first such record; 0 if none
    bool byLine = false;             // read line by line: `dropped` counts the lines that held no single record
};

// Called now and then with the work done and its total: the bytes read,
// then as many again for the points moved into place (twice the file size).
using LoadProgress = std::function<void(long long done, long long total)>;

// Loads the file at `path` (code page 949 name) into `data`, which must be
// set up. The bytes are read once: each number's points go into blocks of
// their own while its records are counted; then the table is sorted
// ascending, each number's arrays are allocated at their counted size and
// the blocks are moved into them, each block released as soon as it is
// moved. The earlier load is released only once the new file has opened;
// every load starts from an empty number table.
//
// A file that changes while it loads never makes the load crash or read
// past its buffers. What the store then holds:
// - appended to while the bytes are read: the file up to its end as it is
//   when the read gets there, a new number included;
// - cut short (truncated) while they are read: the records left; a record
//   cut in its last field is read as far as it goes;
// - replaced (another file renamed over the name): the file that was
//   opened, whole; the new one is not read at all;
// - any change once the bytes are read (while the points are moved into
//   their arrays): nothing of it; the file as it was read.
// Read in several stretches, each stretch stands wherever its thread is
// when the change comes; every number still holds the first of its points,
// in order.
// A load that does not end Loaded leaves `data` without any file's points:
// a caller that must keep the earlier file loads into a store of its own.
// Memory running out while reading throws std::bad_alloc (or, when a
// reading thread cannot start, std::system_error); the caller reports it as
// it reports NoMemory.
struct LoadOptions {
    // Files of at least this many bytes are read in several stretches at
    // once, each on a thread of its own.
    long long splitFrom = 32LL << 20;
    // The most points one number may hold: a number's count lives in an
    // int. More ends the load as NoMemory, as memory running out does.
    long long mostPoints = INT_MAX;
    // Set from another thread, ends the reading soon after (Cancelled).
    const std::atomic<bool> *cancel = nullptr;
    // How many stretches such a file is read in (at most 8); 0: one for
    // each 16 MiB, as many as the cores but one (at least 2).
    int stretches = 0;
    // Read line by line (ListScanner::readByLine), in one stretch.
    bool byLine = false;
};
LoadReport loadListFile(QFYDATA *data, const char *path, const LoadProgress &progress = {},
                        const LoadOptions &options = {});

// Opens the file at `path` (code page 949) for reading when it is a
// regular file. Neither the open nor any read waits on another program: a
// named pipe, a socket or a device is refused (NotRegular) without being
// waited on, and reads do not wait for bytes to come: a file of /proc that
// gives its bytes as they arise (/proc/kmsg) ends where no more are there.
// Files of /proc that give size 0 are regular and are read to their end.
// On failure the file is null and `error` holds errno for CannotOpen.
enum class OpenFailure { None, CannotOpen, Folder, NotRegular };
struct OpenedFile {
    std::FILE *file = nullptr;
    OpenFailure failure = OpenFailure::None;
    int error = 0;
    struct stat info {}; // of the file opened
};
OpenedFile openRegularFile(const char *path);

// Line ends (LF) among the first `offset` bytes of the file at `path`.
long long lineEndsBefore(const char *path, long long offset);

namespace testing {
// A file that answers slowly (a network or user-space file system): files
// opened by openRegularFile from now on give at most `most` bytes at a
// time, `milliseconds` for each such answer. 0 and 0: reads as usual.
void slowReads(int milliseconds, size_t most);
} // namespace testing

} // namespace quenfy
