#include "ListLoader.h"

#include "ostrel/Ostrel.h"
#include "platform/AnsiFiles.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <atomic>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <utility>

namespace quenfy {
namespace {

// The C locale's whitespace, byte by byte: a code page 949 trail byte is
// never taken for a space.
constexpr bool kSpace[256] = {false, false, false, false, false, false, false, false, false, true, true,
                               true,  true,  true,  false, false, false, false, false, false, false, false,
                               false, false, false, false, false, false, false, false, false, false, true};
inline bool isSpace(unsigned char c) { return kSpace[c]; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// A field longer than this cannot be a number anyone wrote; it is dropped
// instead of growing the buffer without end.
constexpr size_t kMaxField = size_t(64) << 20;
// Bytes kept after the data: the NUL that ends every scan.
constexpr size_t kPad = 1;

// Matches `word` (lower case) at p, ignoring case. Ok, Bad, or More when
// the buffer ends first.
int matchWord(const char *p, const char *end, const char *word)
{
    for (; *word; ++word, ++p) {
        if (p == end)
            return -1;
        if (lower(static_cast<unsigned char>(*p)) != static_cast<unsigned char>(*word))
            return 0;
    }
    return 1;
}

} // namespace

ListScanner::ListScanner(std::FILE *file, size_t chunkBytes)
    : file_(file), buf_(std::max<size_t>(chunkBytes, 1) + kPad, '\0')
{
}

bool ListScanner::seek(long long offset)
{
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    std::clearerr(file_);
    pos_ = end_ = 0;
    buf_[0] = '\0';
    base_ = offset;
    eof_ = false;
    dropped_ = 0;
    return true;
}

ListScanner::Boundary ListScanner::boundary(long long offset) const
{
    const long long at = consumed();
    if (at > offset)
        return Boundary::Past;
    // Only whitespace up to the offset: the next record starts after it.
    const long long gap = offset - at;
    if (gap > static_cast<long long>(end_ - pos_))
        return Boundary::Before;
    for (size_t i = pos_; i < pos_ + static_cast<size_t>(gap); ++i)
        if (!isSpace(static_cast<unsigned char>(buf_[i])))
            return Boundary::Before;
    return Boundary::At;
}

// Keeps the bytes from pos_ on, reads more after them. False when nothing
// more could be read.
bool ListScanner::refill()
{
    if (eof_)
        return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        base_ += static_cast<long long>(pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // One byte past the data always holds a NUL: it ends every scan of
    // digits or spaces, so the short paths need no bounds checks.
    if (end_ == buf_.size() - kPad) {
        if (end_ >= kMaxField)
            return false;
        buf_.resize(end_ * 2 + kPad);
    }
    const size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - kPad - end_, file_);
    end_ += n;
    buf_[end_] = '\0';
    if (n == 0)
        eof_ = true;
    return n > 0;
}

bool ListScanner::skipSpace()
{
    for (;;) {
        while (pos_ < end_ && isSpace(static_cast<unsigned char>(buf_[pos_])))
            ++pos_;
        if (pos_ < end_)
            return true;
        if (!refill())
            return false;
    }
}

void ListScanner::dropRestOfLine()
{
    ++dropped_;
    for (;;) {
        const void *nl = std::memchr(buf_.data() + pos_, '\n', end_ - pos_);
        if (nl) {
            pos_ = static_cast<size_t>(static_cast<const char *>(nl) - buf_.data()) + 1;
            return;
        }
        pos_ = end_;
        if (!refill())
            return;
    }
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The form nearly every file holds, "-12.345" followed by whitespace,
// taken the short way; false (p unmoved) sends the field the full way.
// With at most 19 digits the digits fit a 64-bit integer; when that
// integer and the power of ten are both exact doubles, one division gives
// the correctly rounded value, the one the scan's conversion gives.
// Passes the run of decimal digits at q, adding them to `value` when
// converting; the NUL after the data ends every run.
template <bool Convert>
inline const char *takeDigits(const char *q, std::uint64_t &value)
{
    for (unsigned d; (d = static_cast<unsigned char>(*q) - '0') <= 9; ++q)
        if constexpr (Convert)
            value = value * 10 + d;
    return q;
}

template <bool Convert>
inline bool ListScanner::plainDouble(const char *&p, double *value) const
{
    const char *q = p;
    const bool negative = *q == '-';
    q += negative;
    const char *const first = q;
    std::uint64_t mantissa = 0;
    q = takeDigits<Convert>(q, mantissa);
    const char *point = q;
    if (*q == '.')
        q = takeDigits<Convert>(q + 1, mantissa);
    const long fraction = *point == '.' ? q - point - 1 : 0;
    const long digits = (point - first) + fraction;
    // Ending at the NUL past the data is no whitespace: the full way
    // decides whether more bytes continue the field.
    if (digits == 0 || digits > 19 || !isSpace(static_cast<unsigned char>(*q)))
        return false;
    if constexpr (Convert) {
        double v;
        if (mantissa <= (std::uint64_t(1) << 53) && fraction <= 22) {
            v = static_cast<double>(mantissa) / kExactPowers[fraction];
        } else {
            const auto r = fast_float::from_chars(first, q, v);
            if (r.ec != std::errc() || r.ptr != q)
                return false;
        }
        *value = negative ? -v : v;
    }
    p = q;
    return true;
}

// "-42" followed by whitespace, within the int range; false (p unmoved)
// sends the field the full way.
inline bool ListScanner::plainInt(const char *&p, int &value) const
{
    const char *q = p;
    const bool negative = *q == '-';
    q += negative || *q == '+';
    long long v = 0;
    int digits = 0;
    for (; isDigit(static_cast<unsigned char>(*q)) && digits < 11; ++q, ++digits)
        v = v * 10 + (*q - '0');
    if (digits == 0 || !isSpace(static_cast<unsigned char>(*q)))
        return false;
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = static_cast<int>(v);
    p = q;
    return true;
}

// A whole record in the common forms, in one go; false leaves the
// position where it was, for the full way.
template <bool Convert>
bool ListScanner::plainRecord(double *x, int &number, double *y)
{
    const char *p = buf_.data() + pos_;
    auto skip = [&p] {
        while (isSpace(static_cast<unsigned char>(*p)))
            ++p;
    };
    skip();
    if (!plainDouble<Convert>(p, x))
        return false;
    skip();
    if (!plainInt(p, number))
        return false;
    skip();
    if (!plainDouble<Convert>(p, y))
        return false;
    pos_ = static_cast<size_t>(p - buf_.data());
    return true;
}

// A floating-point field as the scan reads it: an optional sign, then
// "inf" or "infinity", "nan", a hexadecimal form "0x..." with an optional
// binary exponent, or decimal digits with an optional point and exponent.
// An exponent marker without digits is taken and means no exponent. On Ok,
// p is moved past the field and *value (when given) holds its value.
ListScanner::Field ListScanner::scanDouble(const char *&p, double *value) const
{
    const char *const start = p;
    const char *const end = buf_.data() + end_;
    // Running into the end of the buffer before the field ended: more bytes
    // may complete it, unless the file has ended.
    auto atEnd = [&](const char *q) { return q == end; };
    const char *q = p;
    bool negative = false;
    if (q != end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (atEnd(q))
        return eof_ ? Field::Bad : Field::More;

    const unsigned char first = lower(static_cast<unsigned char>(*q));
    if (first == 'i' || first == 'n') {
        const bool inf = first == 'i';
        int m = matchWord(q, end, inf ? "inf" : "nan");
        if (m < 0)
            return eof_ ? Field::Bad : Field::More;
        if (m == 0)
            return Field::Bad;
        q += 3;
        if (inf && q != end && lower(static_cast<unsigned char>(*q)) == 'i') {
            m = matchWord(q, end, "inity");
            if (m < 0)
                return eof_ ? Field::Bad : Field::More;
            if (m == 0)
                return Field::Bad;
            q += 5;
        }
        if (q == end && !eof_)
            return Field::More; // the field might go on; decide when it has ended
        if (value) {
            const double v = inf ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
            *value = negative ? -v : v;
        }
        p = q;
        return Field::Ok;
    }

    bool hex = false;
    if (*q == '0' && q + 1 != end && lower(static_cast<unsigned char>(q[1])) == 'x') {
        if (q + 2 == end)
            return eof_ ? Field::Bad : Field::More;
        const unsigned char after = static_cast<unsigned char>(q[2]);
        if (!isHexDigit(after) && after != '.')
            return Field::Bad;
        hex = true;
        q += 2;
    } else if (*q == '0' && q + 1 == end && !eof_) {
        return Field::More; // "0" then perhaps "x"
    }

    auto isMantissaDigit = [hex](unsigned char c) { return hex ? isHexDigit(c) : isDigit(c); };
    bool digits = false;
    while (q != end && isMantissaDigit(static_cast<unsigned char>(*q))) {
        ++q;
        digits = true;
    }
    if (q != end && *q == '.') {
        ++q;
        while (q != end && isMantissaDigit(static_cast<unsigned char>(*q))) {
            ++q;
            digits = true;
        }
    }
    if (q == end && !eof_)
        return Field::More;
    if (!digits && !hex)
        return Field::Bad;
    // Where the number's value ends: an exponent marker without digits
    // is taken but adds nothing.
    const char *valueEnd = q;
    // "0x." without digits is a whole field: zero, and an exponent is not
    // read after it.
    if (digits && q != end && lower(static_cast<unsigned char>(*q)) == (hex ? 'p' : 'e')) {
        ++q;
        if (q != end && (*q == '+' || *q == '-'))
            ++q;
        const char *exponentDigits = q;
        while (q != end && isDigit(static_cast<unsigned char>(*q)))
            ++q;
        if (q == end && !eof_)
            return Field::More;
        if (q != exponentDigits)
            valueEnd = q;
    }

    if (value) {
        const char *numberStart = negative || *start == '+' ? start + 1 : start;
        double v = 0;
        bool done = false;
        if (!hex) {
            auto r = fast_float::from_chars(numberStart, valueEnd, v);
            // Anything it does not take whole goes the C library's way.
            done = r.ec == std::errc() && r.ptr == valueEnd;
        }
        if (!done) {
            const std::string text(numberStart, valueEnd);
            v = std::strtod(text.c_str(), nullptr);
        }
        *value = negative ? -v : v;
    }
    p = q;
    return Field::Ok;
}

// An int field: an optional sign and decimal digits, within the int range.
ListScanner::Field ListScanner::scanInt(const char *&p, int &value) const
{
    const char *const end = buf_.data() + end_;
    const char *q = p;
    bool negative = false;
    if (q != end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    long long v = 0;
    bool digits = false, overflow = false;
    while (q != end && isDigit(static_cast<unsigned char>(*q))) {
        if (!overflow) {
            v = v * 10 + (*q - '0');
            overflow = v > static_cast<long long>(INT_MAX) + 1;
        }
        ++q;
        digits = true;
    }
    if (q == end && !eof_)
        return Field::More;
    if (!digits || overflow)
        return Field::Bad;
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return Field::Bad;
    value = static_cast<int>(v);
    p = q;
    return Field::Ok;
}

bool ListScanner::next(double &x, int &number, double &y, bool convertFloats)
{
    for (;;) {
        if (convertFloats ? plainRecord<true>(&x, number, &y) : plainRecord<false>(nullptr, number, nullptr))
            return true;
        double fx = 0, fy = 0;
        int n = 0;
        int field = 0;
        bool bad = false;
        while (field < 3) {
            if (!skipSpace()) {
                if (field > 0)
                    ++dropped_; // the file ended inside a record
                return false;
            }
            const char *p = buf_.data() + pos_;
            Field r;
            if (field == 1)
                r = plainInt(p, n) ? Field::Ok : scanInt(p, n);
            else
            {
                double *target = convertFloats ? (field == 0 ? &fx : &fy) : nullptr;
                const bool plain = target ? plainDouble<true>(p, target) : plainDouble<false>(p, target);
                r = plain ? Field::Ok : scanDouble(p, target);
            }
            if (r == Field::More) {
                // At the end of the file the field is decided with what there
                // is; a field too long for any number is dropped.
                if (!refill() && !eof_) {
                    bad = true;
                    break;
                }
                continue;
            }
            if (r == Field::Bad) {
                bad = true;
                break;
            }
            pos_ = static_cast<size_t>(p - buf_.data());
            ++field;
        }
        if (bad) {
            dropRestOfLine();
            continue;
        }
        if (convertFloats) {
            x = fx;
            y = fy;
        }
        number = n;
        return true;
    }
}

namespace {

// Point arrays of millions of doubles: ask for huge pages, so that filling
// them costs a few hundred page faults instead of tens of thousands.
double *allocatePoints(size_t n)
{
    auto *p = static_cast<double *>(std::calloc(n, sizeof(double)));
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (p && n * sizeof(double) >= 4 * kHuge) {
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(p + n)) & ~(kHuge - 1);
        if (end > begin)
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
    return p;
}

// The index of `number` among numbers[0..count), or -1, as
// Find_Number_Index gives it. Files mostly repeat a number or cycle through
// them in turn, so the entry found last and the one after it are tried
// first; numbers are distinct, so whichever entry matches is the one.
int findFrom(const int *numbers, int count, int number, int &last)
{
    for (int guess : {last, last + 1 < count ? last + 1 : 0})
        if (guess < count && numbers[guess] == number)
            return last = guess;
    for (int i = 0; i < count; ++i)
        if (numbers[i] == number)
            return last = i;
    return -1;
}

class NumberLookup {
public:
    explicit NumberLookup(const QFYDATA *data) : data_(data) {}
    int operator()(int number) { return findFrom(data_->numbers, data_->num_kinds, number, last_); }

private:
    const QFYDATA *data_;
    int last_ = 0;
};

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

} // namespace

namespace {

constexpr long long kReportEvery = 1 << 16; // records between progress reports

// The numbers one stretch of the file holds and their record counts, in
// the order they were met.
// Aligned to a cache line of its own: the two stretches keep theirs on two
// cores at once.
struct alignas(64) Tally {
    std::vector<int> numbers;
    std::vector<long long> counts;
    long long dropped = 0;
    bool tooMany = false;

    // Counts a record of `number`; false once more than `capacity` distinct
    // numbers were met.
    bool add(int number, int capacity)
    {
        const int i = findFrom(numbers.data(), static_cast<int>(numbers.size()), number, last);
        if (i >= 0) {
            ++counts[static_cast<size_t>(i)];
            return true;
        }
        if (static_cast<int>(numbers.size()) == capacity) {
            tooMany = true;
            return false;
        }
        numbers.push_back(number);
        counts.push_back(1);
        last = static_cast<int>(numbers.size()) - 1;
        return true;
    }
    long long countOf(int number) const
    {
        for (size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] == number)
                return counts[i];
        return 0;
    }

private:
    int last = 0;
};

// A stretch of the file with its own stream and scanner. The first one
// runs from the start of the file to `end` (or to the end of the file when
// end is -1); the second from `begin` to the end of the file.
struct alignas(64) Stretch {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::unique_ptr<ListScanner> scanner;
    long long begin = 0;
    long long end = -1;
    std::atomic<long long> consumed{0};
    long long sinceReport = 0;

    bool open(const char *path, size_t chunk)
    {
        file.reset(AnsiFopen(path, "rb"));
        if (!file)
            return false;
        scanner = std::make_unique<ListScanner>(file.get(), chunk);
        return start();
    }
    bool start()
    {
        consumed = 0;
        sinceReport = 0;
        return scanner->seek(begin);
    }
    // The next record of the stretch. The first stretch ends where the
    // second begins; `split` turns false when a record runs across that
    // point, and the first stretch then goes on to the end of the file.
    bool next(double &x, int &number, double &y, bool convert, bool &split)
    {
        if (split && end >= 0) {
            const auto where = scanner->boundary(end);
            if (where == ListScanner::Boundary::At)
                return false;
            if (where == ListScanner::Boundary::Past)
                split = false;
        }
        if (!scanner->next(x, number, y, convert)) {
            // The first stretch stops at the cut before it reads on; when
            // its scan ends the file instead, records it dropped carried
            // it across the cut, and it has read the whole rest itself.
            if (end >= 0)
                split = false;
            return false;
        }
        // Published now and then only: two cores writing one cache line
        // for every record would cost more than the reading.
        if (++sinceReport == kReportEvery) {
            sinceReport = 0;
            consumed.store(scanner->consumed() - begin, std::memory_order_relaxed);
        }
        return true;
    }
};

// Where a large file is cut in two for two cores: the start of the first
// line after its middle. -1 when the file is too small to be worth it.
long long splitPoint(const char *path, long long size, long long from)
{
    if (size < from || size < 2)
        return -1;
    std::unique_ptr<std::FILE, FileCloser> f(AnsiFopen(path, "rb"));
    if (!f || std::fseek(f.get(), static_cast<long>(size / 2), SEEK_SET) != 0)
        return -1;
    long long at = size / 2;
    for (int c; (c = std::fgetc(f.get())) != EOF;) {
        ++at;
        if (c == '\n')
            return at < size ? at : -1;
    }
    return -1;
}

// Runs `work` on another thread for the scope's life. What the work throws
// (memory running out) is thrown again by join().
class Helper {
public:
    template <class F> explicit Helper(bool run, F &&work)
    {
        if (run)
            thread_ = std::thread([this, work = std::forward<F>(work)]() mutable {
                try {
                    work();
                } catch (...) {
                    failure_ = std::current_exception();
                }
            });
    }
    ~Helper()
    {
        if (thread_.joinable())
            thread_.join();
    }
    void join()
    {
        if (thread_.joinable())
            thread_.join();
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    std::thread thread_;
    std::exception_ptr failure_;
};

} // namespace

LoadReport loadListFile(QFYDATA *data, const char *path, const LoadProgress &progress, const LoadOptions &options)
{
    LoadReport report;
    Stretch first;
    // Reads of up to a megabyte, but no buffer larger than the file: a
    // zeroed megabyte for a file of a few lines costs more than the file.
    const long long size = std::max(0LL, AnsiFileSize(path));
    const size_t chunk = static_cast<size_t>(std::clamp(size + 1, 1LL << 12, 1LL << 20));
    if (!first.open(path, chunk)) {
        report.outcome = LoadOutcome::CannotOpen;
        return report;
    }
    const long long total = 2 * size;
    auto tell = [&](long long done) {
        if (progress)
            progress(std::min(done, total), total);
    };

    // Only now that the new file is open does the earlier load go.
    Finish_DATAXY(data->xy, data->num_kinds);
    std::memset(data->numbers, 0, sizeof(int) * static_cast<size_t>(data->max_kinds));
    std::memset(data->counts, 0, sizeof(int) * static_cast<size_t>(data->max_kinds));
    data->num_kinds = 0;

    // A large file is read in two stretches at once, on the guess that a
    // record starts at the first line start after its middle. The first
    // stretch checks the guess when it gets there; when a record runs
    // across that point it simply reads on to the end of the file and the
    // second stretch's work is not used. Either way every record is read
    // exactly as one scan from the start reads it.
    Stretch second;
    const long long cut = splitPoint(path, size, options.splitFrom);
    bool split = cut > 0 && (second.begin = cut, second.open(path, chunk));
    first.end = split ? cut : -1;

    double x = 0, y = 0;
    int number = 0;

    // First pass: count each number's records.
    Tally head, tail;
    {
        std::atomic<bool> stop{false};
        Helper helper(split, [&] {
            double hx, hy;
            int n;
            bool whole = false;
            while (!stop.load(std::memory_order_relaxed) && second.next(hx, n, hy, false, whole))
                if (!tail.add(n, data->max_kinds))
                    break;
            tail.dropped = second.scanner->dropped();
        });
        long long seen = 0;
        while (first.next(x, number, y, false, split)) {
            if (!head.add(number, data->max_kinds))
                break;
            if (++seen % kReportEvery == 0)
                tell(first.consumed + (split ? second.consumed.load() : 0));
        }
        head.dropped = first.scanner->dropped();
        stop = !split || head.tooMany;
        helper.join();
    }
    // The table: the numbers in the order they were met, then sorted.
    auto takeTally = [&](const Tally &t) {
        for (size_t k = 0; k < t.numbers.size(); ++k) {
            int i = Find_Number_Index(data, t.numbers[k]);
            if (i < 0) {
                if (data->num_kinds == data->max_kinds)
                    return false;
                i = data->num_kinds++;
                data->numbers[i] = t.numbers[k];
            }
            const long long sum = data->counts[i] + t.counts[k];
            if (sum > INT_MAX) {
                report.outcome = LoadOutcome::NoMemory;
                return false;
            }
            data->counts[i] = static_cast<int>(sum);
        }
        return true;
    };
    if (head.tooMany || (split && tail.tooMany) || !takeTally(head) || (split && !takeTally(tail))) {
        if (report.outcome == LoadOutcome::Loaded)
            report.outcome = LoadOutcome::TooManyNumbers;
        return report;
    }
    report.dropped = head.dropped + (split ? tail.dropped : 0);
    tell(total / 2);

    ZR_Sort_intArray(0, 2, data->num_kinds, data->numbers, data->counts);

    for (int i = 0; i < data->num_kinds; ++i) {
        DATAXY &xy = data->xy[i];
        const size_t n = static_cast<size_t>(data->counts[i]);
        xy.x = allocatePoints(n);
        xy.y = allocatePoints(n);
        if (!xy.x || !xy.y) {
            std::free(xy.x);
            std::free(xy.y);
            xy.x = xy.y = nullptr;
            report.outcome = LoadOutcome::NoMemory;
            return report;
        }
        xy.alloc_points = data->counts[i];
        xy.num_points = 0;
    }

    // Second pass: fill the arrays, never past what the first pass counted.
    // With two stretches, the second writes each number's points after the
    // ones the first stretch counted for it.
    std::vector<int> headCount(static_cast<size_t>(data->num_kinds)), tailFilled(headCount.size());
    for (int i = 0; i < data->num_kinds; ++i)
        headCount[static_cast<size_t>(i)] = split ? static_cast<int>(head.countOf(data->numbers[i])) : data->counts[i];
    bool unknown = false;
    std::atomic<bool> tailUnknown{false};
    if (!first.start() || (split && !second.start())) {
        report.outcome = LoadOutcome::CannotOpen;
        return report;
    }
    {
        Helper helper(split, [&] {
            // Its own copies of what it needs: the records the first
            // stretch updates share cache lines with these.
            std::vector<double *> xs, ys;
            std::vector<int> room;
            for (int i = 0; i < data->num_kinds; ++i) {
                xs.push_back(data->xy[i].x);
                ys.push_back(data->xy[i].y);
                room.push_back(data->xy[i].alloc_points - headCount[static_cast<size_t>(i)]);
            }
            std::vector<int> filled(room.size());
            NumberLookup lookup(data);
            double hx, hy;
            int n;
            bool whole = false;
            while (second.next(hx, n, hy, true, whole)) {
                const int i = lookup(n);
                if (i < 0) {
                    tailUnknown = true;
                    break;
                }
                const size_t k = static_cast<size_t>(i);
                if (filled[k] < room[k]) {
                    xs[k][headCount[k] + filled[k]] = hx;
                    ys[k][headCount[k] + filled[k]] = hy;
                    ++filled[k];
                }
            }
            tailFilled = filled;
        });
        NumberLookup lookup(data);
        long long seen = 0;
        bool stillSplit = split;
        while (first.next(x, number, y, true, stillSplit)) {
            const int i = lookup(number);
            if (i < 0) {
                unknown = true;
                break;
            }
            DATAXY &xy = data->xy[i];
            if (xy.num_points < headCount[static_cast<size_t>(i)]) {
                xy.x[xy.num_points] = x;
                xy.y[xy.num_points] = y;
                ++xy.num_points;
            }
            if (++seen % kReportEvery == 0)
                tell(total / 2 + first.consumed + (split ? second.consumed.load() : 0));
        }
        helper.join();
        // The file changed between the passes if the cut no longer holds
        // or a stretch fell short; the points then stay as far as they are
        // whole, from the start.
        if (split) {
            bool whole = stillSplit;
            for (int i = 0; i < data->num_kinds; ++i)
                whole = whole && data->xy[i].num_points == headCount[static_cast<size_t>(i)];
            for (int i = 0; i < data->num_kinds; ++i)
                if (whole)
                    data->xy[i].num_points += tailFilled[static_cast<size_t>(i)];
        }
    }
    if (unknown || tailUnknown) {
        report.outcome = LoadOutcome::UnknownNumber;
        return report;
    }
    for (int i = 0; i < data->num_kinds; ++i)
        report.records += data->xy[i].num_points;
    report.inTwo = split;
    tell(total);
    return report;
}

} // namespace quenfy
