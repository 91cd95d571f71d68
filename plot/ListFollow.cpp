#include "ListFollow.h"

#include "platform/AnsiFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace quenfy {
namespace {

// unique_ptr calls its deleter for a non-null pointer only, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Bytes kept from the end of what was read: a file rewritten in place to
// at least its old size shows there.
constexpr long long kTailBytes = 64;

// Adds an eighth of the present room, held between 1,024 and 1,048,576 points: 0 becomes 1,024,
// 80,000 becomes 90,000, and 16,000,000 gains 1,048,576 rather than 2,000,000. False leaves the
// points already stored usable.
bool grow(DATAXY &xy, long long mostPoints)
{
    const long long room = xy.alloc_points;
    const long long more = std::clamp(room / 8, 1024LL, 1LL << 20);
    const long long capacity = std::min({room + more, mostPoints, static_cast<long long>(INT_MAX)});
    // The cap has been reached: realloc to the same size or less would gain no room for the next
    // point.
    if (capacity <= room)
        return false;
    const size_t bytes = static_cast<size_t>(capacity) * sizeof(double);
    // Large blocks are moved by remapping their pages, not by copying.
    auto *x = static_cast<double *>(std::realloc(xy.x, bytes));
    if (!x)
        return false;
    // Stored before y is tried, because realloc may already have released the old x block; if y
    // then fails, xy must not point to it.
    xy.x = x;
    auto *y = static_cast<double *>(std::realloc(xy.y, bytes));
    if (!y)
        return false; // x is larger than it needs to be; both stay valid
    xy.y = y;
    // Raised once both arrays have the new size, since appendPoint trusts this one value for x and
    // y alike.
    xy.alloc_points = static_cast<int>(capacity);
    return true;
}

// Closes the gap in three parallel arrays, which must shift together so that one index means the
// same number in each.
void removeEntry(QFYDATA *data, int i)
{
    Finish_DATAXY(&data->xy[i], 1);
    const int after = data->num_kinds - i - 1;
    std::memmove(data->numbers + i, data->numbers + i + 1, sizeof(int) * static_cast<size_t>(after));
    std::memmove(data->counts + i, data->counts + i + 1, sizeof(int) * static_cast<size_t>(after));
    std::memmove(static_cast<void *>(data->xy + i), data->xy + i + 1, sizeof(DATAXY) * static_cast<size_t>(after));
    --data->num_kinds;
    data->numbers[data->num_kinds] = 0;
    data->counts[data->num_kinds] = 0;
    // After the shift this slot still holds the pointers of the entry that moved down one place;
    // clearing it leaves a single owner for those arrays.
    data->xy[data->num_kinds] = DATAXY{};
}

std::vector<int> numbersOf(const QFYDATA *data)
{
    return std::vector<int>(data->numbers, data->numbers + data->num_kinds);
}

// A stream over `bytes`, which a look read from the file offset `from`: it
// seeks and reads as the file did, by the file's offsets, and ends where
// the bytes end.
struct Looked {
    const std::string *bytes;
    long long from, at;
};

std::FILE *memoryStream(long long from, const std::string &bytes)
{
    auto *looked = new (std::nothrow) Looked{&bytes, from, from};
    if (!looked)
        return nullptr;
    cookie_io_functions_t io{};
    io.read = [](void *cookie, char *buf, size_t size) -> ssize_t {
        auto *l = static_cast<Looked *>(cookie);
        const long long end = l->from + static_cast<long long>(l->bytes->size());
        // The stream seeks to a block's start and passes over the bytes
        // up to the offset asked for: those before the look are blanks,
        // and nothing takes them.
        if (l->at < l->from) {
            const size_t n = static_cast<size_t>(std::min(l->from - l->at, static_cast<long long>(size)));
            std::memset(buf, ' ', n);
            l->at += static_cast<long long>(n);
            return static_cast<ssize_t>(n);
        }
        const size_t n = static_cast<size_t>(std::clamp(end - l->at, 0LL, static_cast<long long>(size)));
        if (n)
            std::memcpy(buf, l->bytes->data() + (l->at - l->from), n);
        l->at += static_cast<long long>(n);
        return static_cast<ssize_t>(n);
    };
    io.seek = [](void *cookie, off64_t *offset, int whence) -> int {
        auto *l = static_cast<Looked *>(cookie);
        const long long base = whence == SEEK_SET   ? 0
                               : whence == SEEK_CUR ? l->at
                                                    : l->from + static_cast<long long>(l->bytes->size());
        if (base + *offset < 0) {
            errno = EINVAL;
            return -1;
        }
        l->at = base + *offset;
        *offset = l->at;
        return 0;
    };
    io.close = [](void *cookie) {
        delete static_cast<Looked *>(cookie);
        return 0;
    };
    std::FILE *f = fopencookie(looked, "rb", io);
    if (!f)
        delete looked;
    return f;
}

} // namespace

// A binary search gives the entry or the place to insert it: with numbers 3 and 7, a 5 gets index
// 1 and the 7 moves up to index 2.
bool appendPoint(QFYDATA *data, int number, double x, double y, bool &tooMany, long long mostPoints)
{
    int *const end = data->numbers + data->num_kinds;
    int *const at = std::lower_bound(data->numbers, end, number);
    const int i = static_cast<int>(at - data->numbers);
    if (at == end || *at != number) {
        // Checked before anything moves, so a refused number leaves the table untouched.
        if (data->num_kinds == data->max_kinds) {
            tooMany = true;
            return false;
        }
        const int after = data->num_kinds - i;
        std::memmove(data->numbers + i + 1, data->numbers + i, sizeof(int) * static_cast<size_t>(after));
        std::memmove(data->counts + i + 1, data->counts + i, sizeof(int) * static_cast<size_t>(after));
        std::memmove(static_cast<void *>(data->xy + i + 1), data->xy + i, sizeof(DATAXY) * static_cast<size_t>(after));
        data->numbers[i] = number;
        data->counts[i] = 0;
        // The pointers here now belong to the entry that moved up, so they are overwritten, not
        // freed. With no room and no points, the test below calls grow() for the first point.
        data->xy[i] = DATAXY{};
        ++data->num_kinds;
    }
    DATAXY &xy = data->xy[i];
    if (xy.num_points == xy.alloc_points && !grow(xy, mostPoints))
        return false;
    xy.x[xy.num_points] = x;
    xy.y[xy.num_points] = y;
    // counts repeats num_points and has to change with it.
    data->counts[i] = ++xy.num_points;
    return true;
}

LoadReport ListFollower::start(QFYDATA *data, const char *path, const LoadProgress &progress,
                               const std::atomic<bool> *cancel)
{
    LoadReport report;
    const OpenedFile opened = openRegularFile(path);
    File file(opened.file);
    if (!file) {
        report.outcome = LoadOutcome::CannotOpen;
        return report;
    }
    const struct stat &st = opened.info;
    // Read into a store of its own: the one shown stays until this succeeds.
    QFYDATA fresh{};
    if (!setUpStore(&fresh, data->max_kinds)) {
        report.outcome = LoadOutcome::NoMemory;
        return report;
    }
    const std::string name = path; // `path` may be path_ itself
    settled_ = Settled{};
    path_ = name;
    lineOf_ = -1;
    progress_ = &progress;
    cancel_ = cancel;
    Read read = Read::NoMemory;
    try {
        read = readFrom(&fresh, file.get(), static_cast<long long>(st.st_size));
    } catch (const std::bad_alloc &) {
        // A field too long for the memory left to hold it while it is read.
    }
    progress_ = nullptr;
    cancel_ = nullptr;
    if (read != Read::Ok) {
        Finish_Quenfy_Data(&fresh);
        path_.clear();
        report.outcome = read == Read::TooMany     ? LoadOutcome::TooManyNumbers
                         : read == Read::Cancelled ? LoadOutcome::Cancelled
                                                   : LoadOutcome::NoMemory;
        return report;
    }
    exchangePoints(*data, fresh);
    Finish_Quenfy_Data(&fresh);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    remember(file.get());
    finishReport(data);
    return report_;
}

ListFollower::Step ListFollower::step(QFYDATA *data, bool readWhole)
{
    tableChanged_ = false;
    kept_.clear();
    if (!following())
        return Step::Unchanged;
    const OpenedFile opened = openRegularFile(path_.c_str());
    File file(opened.file);
    if (!file)
        return Step::Gone;
    const struct stat &st = opened.info;
    const bool same = st.st_dev == device_ && st.st_ino == inode_;
    return stepFrom(data, same ? file.get() : nullptr, st.st_size, readWhole, nullptr);
}

ListFollower::LookRequest ListFollower::lookRequest() const
{
    LookRequest request;
    request.path = path_;
    request.from = std::max(0LL, std::min(settled_.offset, end_ - static_cast<long long>(tail_.size())));
    request.most = end_ - request.from + kMostLooked;
    if (lineWanted())
        request.lineOf = firstSpanning_;
    return request;
}

ListFollower::Look ListFollower::look(const LookRequest &request)
{
    Look look;
    const OpenedFile opened = openRegularFile(request.path.c_str());
    File file(opened.file);
    if (!file)
        return look;
    const struct stat &st = opened.info;
    look.opened = true;
    look.device = st.st_dev;
    look.inode = st.st_ino;
    look.size = st.st_size;
    look.from = request.from;
    if (std::fseek(file.get(), static_cast<long>(request.from), SEEK_SET) == 0) {
        // To the end as it is when the read gets there, as a step reads.
        look.bytes.reserve(static_cast<size_t>(std::clamp(look.size - request.from, 0LL, request.most)));
        while (static_cast<long long>(look.bytes.size()) < request.most) {
            const size_t at = look.bytes.size();
            const size_t want =
                static_cast<size_t>(std::min<long long>(1LL << 20, request.most - static_cast<long long>(at)));
            look.bytes.resize(at + want);
            const size_t got = std::fread(look.bytes.data() + at, 1, want, file.get());
            look.bytes.resize(at + got);
            if (got < want)
                break;
        }
    }
    if (request.lineOf >= 0) {
        file.reset();
        look.lineOf = request.lineOf;
        look.lineEnds = lineEndsBefore(request.path.c_str(), request.lineOf);
    }
    return look;
}

ListFollower::Step ListFollower::step(QFYDATA *data, const Look &look)
{
    tableChanged_ = false;
    kept_.clear();
    if (!following())
        return Step::Unchanged;
    if (!look.opened)
        return Step::Gone;
    File file(memoryStream(look.from, look.bytes));
    if (!file)
        return Step::NoMemory;
    const long long size = look.from + static_cast<long long>(look.bytes.size());
    const bool same = look.device == device_ && look.inode == inode_ && look.size >= end_;
    return stepFrom(data, same ? file.get() : nullptr, size, false, &look);
}

// `file` is null when it is another file now than the one followed.
ListFollower::Step ListFollower::stepFrom(QFYDATA *data, std::FILE *file, long long size, bool readWhole,
                                          const Look *look)
{
    if (!file || !sameTail(file, size)) {
        if (!readWhole)
            return Step::Replaced;
        const std::vector<int> before = numbersOf(data);
        // Until the new reading succeeds, every point stays as it was.
        for (int i = 0; i < data->num_kinds; ++i)
            kept_.emplace_back(data->numbers[i], data->xy[i].num_points);
        const LoadReport r = start(data, path_.c_str());
        switch (r.outcome) {
        case LoadOutcome::Loaded:
            kept_.clear();
            tableChanged_ = numbersOf(data) != before;
            return Step::Reloaded;
        case LoadOutcome::TooManyNumbers: return Step::TooManyNumbers;
        case LoadOutcome::CannotOpen: return Step::Gone;
        default: return Step::NoMemory;
        }
    }
    if (size == end_) {
        if (!look || !lineWanted() || look->lineOf != firstSpanning_)
            return Step::Unchanged;
        // Only the report learnt something: the line a look counted.
        finishReport(data, look);
        for (int i = 0; i < data->num_kinds; ++i)
            kept_.emplace_back(data->numbers[i], data->xy[i].num_points);
        return Step::Appended;
    }
    const std::vector<int> before = numbersOf(data);
    const LoadReport old = report_;
    rollBack(data);
    for (int i = 0; i < data->num_kinds; ++i)
        kept_.emplace_back(data->numbers[i], data->xy[i].num_points);
    Read read = Read::NoMemory;
    try {
        read = readFrom(data, file, size);
    } catch (const std::bad_alloc &) {
        // As for points that find no room: what was read before stays.
    }
    remember(file);
    finishReport(data, look);
    tableChanged_ = numbersOf(data) != before;
    if (read == Read::TooMany)
        return Step::TooManyNumbers;
    if (read == Read::NoMemory)
        return Step::NoMemory;
    // Bytes that only continue what was provisional may change nothing.
    bool same = !tableChanged_ && report_.records == old.records && report_.dropped == old.dropped &&
                report_.spanningRecords == old.spanningRecords;
    for (const auto &[number, points] : kept_)
        same = same && points == data->xy[Find_Number_Index(data, number)].num_points;
    return same ? Step::Unchanged : Step::Appended;
}

// A number that is not listed gives 0. Each step empties the list first, so 0 also comes back
// after a step that ended early with nothing to read.
int ListFollower::kept(int number) const
{
    for (const auto &[n, points] : kept_)
        if (n == number)
            return points;
    return 0;
}

// Takes back what was read after the settled place: points, and numbers
// that only provisional records brought.
void ListFollower::rollBack(QFYDATA *data)
{
    // Goes from the end because removeEntry() shifts later entries down; those have been dealt
    // with already.
    for (int i = data->num_kinds - 1; i >= 0; --i) {
        // Pairs compare by number first, so INT_MIN as the second part finds the number's entry
        // whatever its point count.
        const auto it = std::lower_bound(settled_.counts.begin(), settled_.counts.end(),
                                         std::make_pair(data->numbers[i], INT_MIN));
        const int points = it != settled_.counts.end() && it->first == data->numbers[i] ? it->second : 0;
        if (points == 0) {
            removeEntry(data, i);
            continue;
        }
        // Shortening the count is enough: the arrays keep their room, and the next points
        // overwrite what lies beyond.
        data->xy[i].num_points = points;
        data->counts[i] = points;
    }
    dropped_ = settled_.dropped;
    spanning_ = settled_.spanning;
    firstSpanning_ = settled_.firstSpanning;
}

ListFollower::Read ListFollower::readFrom(QFYDATA *data, std::FILE *file, long long size)
{
    const long long from = settled_.offset;
    ListScanner scanner(file, static_cast<size_t>(std::clamp(size - from + 1, 1LL << 12, 1LL << 20)));
    scanner.readByLine(byLine_);
    if (!scanner.seek(from))
        return Read::Ok; // nothing to be read there
    // A first reading is stopped and tells its progress between reads as
    // well: blanks or a slow file may bring no record for a long while.
    bool stopped = false;
    if (cancel_ || progress_)
        scanner.beforeEachRead([&](long long at) {
            if (progress_ && *progress_)
                (*progress_)(std::min(at, size), size);
            stopped = cancel_ && cancel_->load(std::memory_order_relaxed);
            return !stopped;
        });
    dropped_ = settled_.dropped;
    spanning_ = settled_.spanning;
    firstSpanning_ = settled_.firstSpanning;
    // After the last record and the one before it: where the reading could
    // go on from, and what it had counted there.
    struct Mark {
        long long offset, dropped, spanning, firstSpanning;
        int number;
    };
    const Mark start{from, 0, spanning_, firstSpanning_, 0};
    Mark last = start, before = start;
    long long records = 0;
    Read result = Read::Ok;
    double x, y;
    int number;
    while (scanner.next(x, number, y)) {
        bool tooMany = false;
        if (!appendPoint(data, number, x, y, tooMany, mostPoints_)) {
            refused_ = number;
            result = tooMany ? Read::TooMany : Read::NoMemory;
            break;
        }
        if (scanner.spanned() && spanning_++ == 0)
            firstSpanning_ = scanner.recordStart();
        before = last;
        last = {scanner.consumed(), scanner.dropped(), spanning_, firstSpanning_, number};
        if (++records % (1 << 16) == 0) {
            if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
                result = Read::Cancelled;
                break;
            }
            if (progress_ && *progress_)
                (*progress_)(std::min(scanner.consumed(), size), size);
        }
    }
    if (stopped)
        result = Read::Cancelled;
    end_ = scanner.consumed();
    dropped_ = settled_.dropped + scanner.dropped();
    if (records == 0)
        return result;
    // A record that ends where the file ends may still grow: the place to
    // go on from is then the end of the one before it.
    const bool open = result == Read::Ok && last.offset >= end_;
    const Mark &mark = open ? before : last;
    settled_.offset = mark.offset;
    settled_.dropped += mark.dropped;
    settled_.spanning = mark.spanning;
    settled_.firstSpanning = mark.firstSpanning;
    settled_.counts.clear();
    for (int i = 0; i < data->num_kinds; ++i) {
        const int points = data->xy[i].num_points - (open && data->numbers[i] == last.number ? 1 : 0);
        if (points > 0)
            settled_.counts.emplace_back(data->numbers[i], points);
    }
    return result;
}

// Compares the bytes just before end_, not the file's present last ones: with end_ at 1,000 and 64
// bytes kept, those from 936 to 999. If nothing was read before, the empty tail matches.
bool ListFollower::sameTail(std::FILE *file, long long size) const
{
    if (size < end_)
        return false;
    std::string bytes(tail_.size(), '\0');
    return std::fseek(file, static_cast<long>(end_ - static_cast<long long>(tail_.size())), SEEK_SET) == 0 &&
           std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() && bytes == tail_;
}

// Relies on end_ being up to date, so it follows readFrom(). A file of 10 bytes keeps all 10.
void ListFollower::remember(std::FILE *file)
{
    const long long n = std::min(end_, kTailBytes);
    tail_.assign(static_cast<size_t>(n), '\0');
    if (std::fseek(file, static_cast<long>(end_ - n), SEEK_SET) != 0 ||
        std::fread(tail_.data(), 1, tail_.size(), file) != tail_.size())
        device_ = inode_ = 0; // cut short meanwhile: the next step reads it whole
}

void ListFollower::finishReport(QFYDATA *data, const Look *look)
{
    report_ = LoadReport{};
    for (int i = 0; i < data->num_kinds; ++i)
        report_.records += data->xy[i].num_points;
    report_.dropped = dropped_;
    report_.spanningRecords = spanning_;
    report_.byLine = byLine_;
    if (firstSpanning_ < 0) {
        firstSpanningLine_ = 0;
    } else if (lineOf_ != firstSpanning_) {
        if (look && look->lineOf == firstSpanning_) {
            firstSpanningLine_ = 1 + look->lineEnds;
            lineOf_ = firstSpanning_;
        } else if (!look) {
            firstSpanningLine_ = 1 + lineEndsBefore(path_.c_str(), firstSpanning_);
            lineOf_ = firstSpanning_;
        } else {
            firstSpanningLine_ = 0; // the next look counts it
        }
    }
    report_.firstSpanningLine = firstSpanningLine_;
}

} // namespace quenfy
