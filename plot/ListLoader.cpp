#include "ListLoader.h"

#include "ostrel/Ostrel.h"
#include "TextCodes.h"
#include "platform/AnsiFiles.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <bit>
#include <emmintrin.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <atomic>
#include <string>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <type_traits>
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
// Bytes kept after the data: the NUL that ends every scan, and room for
// the eight- and sixteen-byte reads of digits that end at it.
constexpr size_t kPad = 24;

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
    if (beforeRead_ && !beforeRead_(consumed())) {
        eof_ = true;
        return false;
    }
    const size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - kPad - end_, file_);
    end_ += n;
    buf_[end_] = '\0';
    if (n == 0)
        eof_ = true;
    return n > 0;
}

bool ListScanner::skipSpace(bool &lineEnd)
{
    for (;;) {
        for (; pos_ < end_ && isSpace(static_cast<unsigned char>(buf_[pos_])); ++pos_)
            lineEnd |= buf_[pos_] == '\n';
        if (pos_ < end_)
            return true;
        if (!refill())
            return false;
    }
}

bool ListScanner::skipBlanksOnLine()
{
    for (;;) {
        for (; pos_ < end_ && buf_[pos_] != '\n' && isSpace(static_cast<unsigned char>(buf_[pos_])); ++pos_) {
        }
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

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// 10^k for k in [-22, 22] as a multiplier and a divisor, one of them 1:
// m * kTimes[k + 22] / kOver[k + 22] rounds once, whatever the sign of k,
// and costs no branch in files that mix both.
constexpr auto kTimes = [] {
    std::array<double, 45> t{};
    for (int k = -22; k <= 22; ++k)
        t[static_cast<size_t>(k + 22)] = k > 0 ? kExactPowers[k] : 1.0;
    return t;
}();
constexpr auto kOver = [] {
    std::array<double, 45> t{};
    for (int k = -22; k <= 22; ++k)
        t[static_cast<size_t>(k + 22)] = k < 0 ? kExactPowers[-k] : 1.0;
    return t;
}();

static_assert(std::endian::native == std::endian::little, "digits are taken eight bytes at a time");

// Runs of digits are taken eight bytes at a time: the bytes at q as one
// word, first byte lowest. The buffer keeps kPad bytes after the NUL that
// ends the data, so the word never reaches past it.
inline std::uint64_t eightBytes(const char *q)
{
    std::uint64_t v;
    std::memcpy(&v, q, sizeof v);
    return v;
}

// How many of the eight bytes in `word` are decimal digits before the
// first one that is not; `values` gets each byte minus '0'.
inline unsigned leadingDigits(std::uint64_t word, std::uint64_t &values)
{
    values = word ^ 0x3030303030303030u;
    // A byte is no digit when, as a value from '0', it is above 9 (its low
    // seven bits plus 0x76 reach 0x80) or has its high bit set.
    const std::uint64_t notDigit =
        (((values & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | values) & 0x8080808080808080u;
    return notDigit ? static_cast<unsigned>(std::countr_zero(notDigit)) / 8 : 8;
}

// The value of the first n (1 to 8) digit values in `values`, the first
// the most significant: pairs, then fours, then all eight at once.
inline std::uint64_t digitsValue(std::uint64_t values, unsigned n)
{
    values <<= 8 * (8 - n);
    values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FFu;
    values = (values * 100 + (values >> 16)) & 0x0000FFFF0000FFFFu;
    return (values * 10000 + (values >> 32)) & 0xFFFFFFFFu;
}

// Passes the run of decimal digits at q, appending them to `value` and
// adding their number to `count`; past 19 digits `value` is no longer
// exact and the caller does not use it. The NUL after the data ends every
// run.
inline const char *takeDigits(const char *q, std::uint64_t &value, long &count)
{
    for (;;) {
        std::uint64_t values;
        const unsigned n = leadingDigits(eightBytes(q), values);
        if (n == 0)
            return q;
        value = value * kPowers[n] + digitsValue(values, n);
        count += n;
        q += n;
        if (n < 8)
            return q;
    }
}

// The digits of a decimal number, read exactly: its value is
// mantissa * 10^power, and `end` is the byte after its last digit.
struct Decimal {
    std::uint64_t mantissa;
    long power;
    const char *end;
};

// Digits with or without a point ("12.5", "007", ".5", "5.", "0.000123"),
// up to 19 significant ones (leading zeros do not count: they add nothing
// to the 64-bit mantissa), taken eight at a time. False when there is no
// digit or more than 19 count.
inline bool longDecimal(const char *q, Decimal &d)
{
    const char *const start = q;
    for (; *q == '0'; ++q) {
    }
    std::uint64_t mantissa = 0;
    long digits = 0;
    q = takeDigits(q, mantissa, digits);
    long fraction = 0;
    bool point = false;
    if (*q == '.') {
        point = true;
        ++q;
        if (digits == 0) {
            const char *const zeros = q;
            for (; *q == '0'; ++q) {
            }
            fraction = q - zeros;
        }
        const long whole = digits;
        q = takeDigits(q, mantissa, digits);
        fraction += digits - whole;
    }
    if (q - start == point || digits > 19)
        return false;
    d = {mantissa, -fraction, q};
    return true;
}

// A decimal field of at most 15 digits, with or without a point, that
// ends within the 16 bytes at q, taken in one go: the bytes are compared
// all at once, the point is squeezed out and the digits are summed by
// pairs, fours and eights in vector lanes (SSE2, which every x86-64
// processor has). The field (no sign) is q[0..end); what follows it is the
// caller's to judge.
struct DecimalField {
    std::uint64_t scaled; // the digits as an integer times 10^(15 - digits)
    unsigned digits;
    unsigned fraction;    // digits after the point
    unsigned end;
    bool point;
    bool more; // the digits go on past the 16 bytes, the point among them
};

// The first k bytes set: 16 bytes loaded from kFirstBytes + 16 - k.
alignas(16) constexpr unsigned char kFirstBytes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline __m128i firstBytes(unsigned k)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(kFirstBytes + 16 - k));
}

[[gnu::always_inline]] inline bool decimalField(const char *q, DecimalField &f)
{
    const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q)), _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    // Bits 16 and up are set: no digit lies beyond the 16 bytes.
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit));
    const unsigned a = static_cast<unsigned>(std::countr_zero(other));
    f.point = a < 15 && q[a] == '.';
    f.end = f.point ? a + 1 + static_cast<unsigned>(std::countr_zero(other >> (a + 1))) : a;
    f.digits = f.end - f.point;
    f.fraction = f.end - a - f.point;
    // A field that goes on past the 16 bytes with its point among them
    // ("-12.017025256077714", as %.17g prints) is taken as far as they go:
    // its first 15 digits.
    f.more = false;
    if (f.end > 15 || f.digits == 0) [[unlikely]] {
        if (f.end != 16 || !f.point)
            return false;
        f.more = true;
    }
    // The digits before the point, then those after it one lane down; the
    // rest cleared; all one lane up, so lane 0 is worth 10^15.
    const __m128i before = firstBytes(a);
    __m128i c = _mm_or_si128(_mm_and_si128(before, d), _mm_andnot_si128(before, _mm_srli_si128(d, 1)));
    c = _mm_slli_si128(_mm_and_si128(c, firstBytes(f.digits)), 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i tens = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(c, zero), tens),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(c, zero), tens));
    __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    fours = _mm_packs_epi32(fours, fours);
    const __m128i eights = _mm_madd_epi16(fours, _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    f.scaled = (both & 0xFFFFFFFFu) * 100000000u + (both >> 32);
    return true;
}

// What may follow the digits: an exponent ("e-05", "E+123", "e7": a sign
// or none, one to four digits), then the whitespace that ends the field.
// False sends the field the full way: no whitespace after it (the field
// goes on, or the data ends and more bytes may continue it), an exponent
// marker without digits, or a longer exponent.
[[gnu::always_inline]] inline bool fieldEnd(Decimal &d)
{
    const char *q = d.end;
    if ((static_cast<unsigned char>(*q) | 0x20) == 'e') {
        ++q;
        const bool negative = *q == '-';
        q += negative || *q == '+';
        std::uint64_t values;
        const unsigned n = leadingDigits(eightBytes(q), values);
        if (n - 1 >= 4)
            return false;
        const auto exponent = static_cast<long>(digitsValue(values, n));
        d.power += negative ? -exponent : exponent;
        q += n;
    }
    if (!isSpace(static_cast<unsigned char>(*q)))
        return false;
    d.end = q;
    return true;
}

// mantissa * 10^power correctly rounded, for a mantissa of more than 53
// bits or a power beyond 10^22: the product with a 128-bit power of five
// from fast_float's table (the Eisel-Lemire way). False in the rare cases
// where that product is too close to halfway between two doubles to tell.
[[gnu::noinline]] bool nearestDouble(std::uint64_t mantissa, long power, double &v)
{
    using Format = fast_float::binary_format<double>;
    const fast_float::adjusted_mantissa am = fast_float::compute_float<Format>(power, mantissa);
    if (am.power2 < 0)
        return false;
    fast_float::to_float(false, am, v);
    return true;
}

// A decimal number ("-12.345", "+1.978140e-01", "0.12345678901234567",
// "5.", ".5", "42") followed by whitespace; false (p unmoved) sends the
// field the full way. Most fields are at most 15 digits without an
// exponent, taken in one vector step; the rest are read eight digits at a
// time, with their exponent. With the mantissa and the power of ten both
// exact doubles (2^53 at most, 10^22 at most) one multiplication or
// division gives the correctly rounded value; otherwise the 128-bit
// product does. Either way it is the value the scan's conversion gives. A
// null `value` only checks the field.
[[gnu::always_inline]] inline bool plainDouble(const char *&p, double *value)
{
    const bool negative = *p == '-';
    const char *const q = p + (negative || *p == '+');
    DecimalField f;
    const bool shortField = decimalField(q, f);
    double v = 0;
    const char *end;
    if (shortField && isSpace(static_cast<unsigned char>(q[f.end]))) [[likely]] {
        if (value)
            v = static_cast<double>(static_cast<long long>(f.scaled)) / kExactPowers[f.fraction + 15 - f.digits];
        end = q + f.end;
    } else {
        Decimal d;
        if (!shortField) {
            if (!longDecimal(q, d))
                return false;
        } else {
            d = {f.scaled, static_cast<long>(f.digits) - static_cast<long>(f.fraction) - 15, q + f.end};
            if (f.more) {
                // The rest of the digits, eight at a time; past 19 the
                // mantissa is no longer exact, and leading zeros may have
                // counted.
                long digits = 15;
                d.end = takeDigits(q + 16, d.mantissa, digits);
                d.power -= digits - 15;
                if (digits > 19 && !longDecimal(q, d))
                    return false;
            }
        }
        if (!fieldEnd(d))
            return false;
        if (value) {
            if (d.mantissa <= (std::uint64_t(1) << 53) && d.power >= -22 && d.power <= 22) {
                const auto k = static_cast<size_t>(d.power + 22);
                v = static_cast<double>(static_cast<long long>(d.mantissa)) * kTimes[k] / kOver[k];
            } else if (!nearestDouble(d.mantissa, d.power, v)) {
                return false;
            }
        }
        end = d.end;
    }
    // The sign set without a branch: files mix signs at random.
    if (value)
        *value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | std::uint64_t(negative) << 63);
    p = end;
    return true;
}

// "-42" followed by whitespace, within the int range; false (p unmoved)
// sends the field the full way. Eight digits at a time: the numbers files
// hold are short, and a vector step would end in a division.
inline bool plainInt(const char *&p, int &value)
{
    const char *q = p;
    const bool negative = *q == '-';
    q += negative || *q == '+';
    std::uint64_t v = 0;
    long digits = 0;
    q = takeDigits(q, v, digits);
    if (digits == 0 || digits > 10 || !isSpace(static_cast<unsigned char>(*q)))
        return false;
    const long long signedValue = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    value = static_cast<int>(signedValue);
    p = q;
    return true;
}


// Passes whitespace at p, noting a line end among it.
inline void skipBlanks(const char *&p, bool &lineEnd)
{
    for (unsigned char c; isSpace(c = static_cast<unsigned char>(*p)); ++p)
        lineEnd |= c == '\n';
}

// A whole record in the common forms at p, in one go: p is moved past it,
// `start` set to its x and `lineEnd` to whether a line end lies between
// its fields. False leaves p where it was, for the full way.
[[gnu::always_inline]] inline bool takePlainRecord(const char *&p, double *x, int &number, double *y,
                                                   const char *&start, bool &lineEnd)
{
    const char *q = p;
    for (; isSpace(static_cast<unsigned char>(*q)); ++q) {
    }
    start = q;
    lineEnd = false;
    if (!plainDouble(q, x))
        return false;
    skipBlanks(q, lineEnd);
    if (!plainInt(q, number))
        return false;
    skipBlanks(q, lineEnd);
    if (!plainDouble(q, y))
        return false;
    p = q;
    return true;
}

} // namespace

bool ListScanner::plainRecord(double *x, int &number, double *y)
{
    const char *p = buf_.data() + pos_;
    const char *start;
    bool lineEnd;
    if (!takePlainRecord(p, x, number, y, start, lineEnd))
        return false;
    spanned_ = lineEnd;
    recordStart_ = base_ + (start - buf_.data());
    pos_ = static_cast<size_t>(p - buf_.data());
    return true;
}

template <class Sink> long long ListScanner::readPlain(long long before, Sink &&sink)
{
    // Line by line, every record goes the full way.
    if (byLine_)
        return 0;
    const char *const data = buf_.data();
    const long long room = before - base_;
    const char *const limit = data + (room <= 0 ? 0 : static_cast<size_t>(std::min<long long>(room, end_)));
    const char *p = data + pos_;
    long long taken = 0;
    double x, y;
    int number;
    const char *start;
    bool lineEnd;
    while (p < limit) {
        const char *const at = p;
        if (!takePlainRecord(p, &x, number, &y, start, lineEnd))
            break;
        if (start >= limit) {
            p = at; // whitespace carried it to `before`: not this caller's record
            break;
        }
        spanned_ = lineEnd;
        recordStart_ = base_ + (start - data);
        if (!sink(x, number, y, lineEnd, recordStart_))
            break;
        ++taken;
    }
    pos_ = static_cast<size_t>(p - data);
    return taken;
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

ListScanner::Field ListScanner::takeField(int field, double *x, int &number, double *y)
{
    const char *p = buf_.data() + pos_;
    Field r;
    if (field == 1) {
        r = plainInt(p, number) ? Field::Ok : scanInt(p, number);
    } else {
        double *target = field == 0 ? x : y;
        r = plainDouble(p, target) ? Field::Ok : scanDouble(p, target);
    }
    // At the end of the file the field is decided with what there is; a
    // field too long for any number is dropped.
    if (r == Field::More)
        return !refill() && !eof_ ? Field::Bad : Field::More;
    if (r == Field::Ok)
        pos_ = static_cast<size_t>(p - buf_.data());
    return r;
}

ListScanner::Take ListScanner::takeFields(double *x, int &number, double *y, bool &lineEnd)
{
    for (int field = 0; field < 3;) {
        if (field > 0) {
            // Between fields any whitespace; line by line, blanks short of
            // the line's end.
            if (!(byLine_ ? skipBlanksOnLine() : skipSpace(lineEnd))) {
                ++dropped_; // the file ended inside a record
                return Take::Ended;
            }
            if (byLine_ && buf_[pos_] == '\n')
                return Take::Bad; // the line ended inside its record
        }
        const Field r = takeField(field, x, number, y);
        if (r == Field::Bad)
            return Take::Bad;
        field += r == Field::Ok ? 1 : 0;
    }
    return Take::Ok;
}

bool ListScanner::next(double &x, int &number, double &y, bool convertFloats)
{
    for (;;) {
        // Line by line, every record goes the full way.
        if (!byLine_ && plainRecord(convertFloats ? &x : nullptr, number, convertFloats ? &y : nullptr))
            return true;
        bool lineEnd = false;
        // Blanks and blank lines between records are nothing to drop.
        if (!skipSpace(lineEnd))
            return false;
        // Only line ends between the record's own fields count.
        lineEnd = false;
        recordStart_ = consumed();
        double fx = 0, fy = 0;
        int n = 0;
        const Take taken = takeFields(convertFloats ? &fx : nullptr, n, convertFloats ? &fy : nullptr, lineEnd);
        if (taken == Take::Ended)
            return false;
        // Line by line, nothing but blanks may follow the record on its line.
        if (taken == Take::Bad || (byLine_ && skipBlanksOnLine() && buf_[pos_] != '\n')) {
            dropRestOfLine();
            continue;
        }
        if (byLine_ && pos_ < end_)
            ++pos_; // its line end
        if (convertFloats) {
            x = fx;
            y = fy;
        }
        number = n;
        spanned_ = lineEnd;
        return true;
    }
}

namespace {

double *allocatePoints(size_t n) { return static_cast<double *>(std::calloc(n, sizeof(double))); }

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};


// Brings in the whole pages of [p, p + bytes) in one call, as one fault per
// page would one by one. Where the system cannot, the faults do it.
void prefault(void *p, size_t bytes)
{
    constexpr uintptr_t kPage = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
}

// The points of one number as the first stretch of the file gives them, in
// arrays of its own that become the number's arrays: they grow as they
// fill, each time to twice their size (large ones by remapping their pages,
// not by copying), up to the most points a number may hold, and are cut to
// size at the end.
class PointArrays {
public:
    explicit PointArrays(long long most = INT_MAX) : most_(static_cast<size_t>(std::max(most, 0LL))) {}
    PointArrays(PointArrays &&other) noexcept { *this = std::move(other); }
    PointArrays &operator=(PointArrays &&other) noexcept
    {
        std::swap(x_, other.x_);
        std::swap(y_, other.y_);
        std::swap(fill_, other.fill_);
        std::swap(ready_, other.ready_);
        std::swap(room_, other.room_);
        std::swap(most_, other.most_);
        return *this;
    }
    ~PointArrays() { release(); }

    // False when no memory was left to grow, or the arrays hold the most
    // points they may.
    [[gnu::always_inline]] bool add(double x, double y)
    {
        if (fill_ == ready_ && !makeReady())
            return false;
        x_[fill_] = x;
        y_[fill_] = y;
        ++fill_;
        return true;
    }
    long long count() const { return static_cast<long long>(fill_); }

    // Sizes the arrays to exactly n points (n at least count()) and hands
    // them to `x` and `y`, which own them from then on; false (nothing
    // handed) when no memory was left.
    bool handOver(size_t n, double *&x, double *&y)
    {
        if (!resize(n))
            return false;
        x = std::exchange(x_, nullptr);
        y = std::exchange(y_, nullptr);
        fill_ = ready_ = room_ = 0;
        return true;
    }

    void release()
    {
        std::free(x_);
        std::free(y_);
        x_ = y_ = nullptr;
        fill_ = ready_ = room_ = 0;
    }

private:
    static constexpr size_t kFirstPoints = 1024;
    static constexpr size_t kReadyPoints = size_t(1) << 15; // 256 KiB an array

    // Room for the next points: the arrays grow when full, and their pages
    // are brought in a stretch at a time, in one call instead of a fault
    // each, not much ahead of the points that fill them.
    [[gnu::noinline]] bool makeReady()
    {
        if (fill_ == room_ && (fill_ >= most_ || !resize(std::min(room_ ? room_ * 2 : kFirstPoints, most_))))
            return false;
        ready_ = std::min(room_, fill_ + kReadyPoints);
        prefault(x_ + fill_, (ready_ - fill_) * sizeof(double));
        prefault(y_ + fill_, (ready_ - fill_) * sizeof(double));
        return true;
    }
    bool resize(size_t room)
    {
        // A failed second array leaves the first one larger: no harm.
        auto *x = static_cast<double *>(std::realloc(x_, std::max<size_t>(room, 1) * sizeof(double)));
        if (!x)
            return false;
        x_ = x;
        auto *y = static_cast<double *>(std::realloc(y_, std::max<size_t>(room, 1) * sizeof(double)));
        if (!y)
            return false;
        y_ = y;
        room_ = room;
        return true;
    }

    double *x_ = nullptr;
    double *y_ = nullptr;
    size_t fill_ = 0;
    size_t ready_ = 0; // points that fit in pages already brought in
    size_t room_ = 0;
    size_t most_ = INT_MAX;
};

// The points of a later stretch of the file, kept until they are moved
// into the numbers' own arrays: in chunks of 2 MiB, one mapping each, cut
// into blocks of the points of one number. A chunk is moved whole and
// given back at once, so the chunks and the arrays together never hold
// much more than the points once, and a few hundred mappings come and go
// where blocks of their own would take thousands.
class PointChunks {
public:
    static constexpr size_t kBlockPoints = 4096; // 32 KiB of x, then as many of y
    static constexpr size_t kChunkBytes = size_t(2) << 20;
    static constexpr size_t kBlocks = kChunkBytes / (2 * sizeof(double) * kBlockPoints);

    // One block: the number's slot, and the index of its first point among
    // that number's points in this stretch.
    struct Block {
        int slot;
        long long first;
    };
    struct Chunk {
        double *base;
        std::array<Block, kBlocks> blocks;
        size_t used;
    };

    PointChunks() = default;
    PointChunks(const PointChunks &) = delete;
    PointChunks &operator=(const PointChunks &) = delete;
    ~PointChunks() { release(); }

    // Room for the points of `slot` from its point `first` on: x at the
    // pointer, y kBlockPoints after it; null when no memory was left.
    double *newBlock(int slot, long long first)
    {
        if (chunks_.empty() || chunks_.back().used == kBlocks) {
            double *base = newChunk();
            if (!base)
                return nullptr;
            chunks_.push_back({base, {}, 0});
        }
        Chunk &chunk = chunks_.back();
        chunk.blocks[chunk.used] = {slot, first};
        return chunk.base + 2 * kBlockPoints * chunk.used++;
    }

    std::vector<Chunk> &chunks() { return chunks_; }

    // Writes the points of each block of `chunk` to where `to` says their
    // number's points of this stretch go, given `count` of them in all,
    // adds them to `moved`, then gives the chunk back.
    template <class To, class Count> static void move(Chunk &chunk, To to, Count count, long long &moved)
    {
        for (size_t b = 0; b < chunk.used; ++b) {
            const Block &block = chunk.blocks[b];
            const size_t n = static_cast<size_t>(std::min<long long>(kBlockPoints, count(block.slot) - block.first));
            const double *x = chunk.base + 2 * kBlockPoints * b;
            const auto [toX, toY] = to(block.slot);
            std::memcpy(toX + block.first, x, n * sizeof(double));
            std::memcpy(toY + block.first, x + kBlockPoints, n * sizeof(double));
            moved += static_cast<long long>(n);
        }
        munmap(chunk.base, kChunkBytes);
        chunk.base = nullptr;
    }

    void release()
    {
        for (Chunk &chunk : chunks_)
            if (chunk.base)
                munmap(chunk.base, kChunkBytes);
        chunks_.clear();
    }

private:
    // Its pages come in as the points fill it. Huge pages would take fewer
    // faults, but once other programs have cut up the free memory the
    // system gathers it into huge pages first, which costs more than the
    // faults; bringing every page in at once costs more than it saves too.
    static double *newChunk()
    {
        void *p = mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<double *>(p);
    }

    std::vector<Chunk> chunks_;
};

// The points of one number as a later stretch of the file gives them, in
// blocks of the stretch's chunks.
class PointBlocks {
public:
    PointBlocks(long long most, PointChunks *chunks, int slot) : most_(most), chunks_(chunks), slot_(slot) {}

    // False when no memory was left for a block, or the number holds the
    // most points it may.
    [[gnu::always_inline]] bool add(double x, double y)
    {
        if (fill_ == PointChunks::kBlockPoints && !grow())
            return false;
        x_[fill_] = x;
        x_[PointChunks::kBlockPoints + fill_] = y;
        ++fill_;
        ++count_;
        return true;
    }
    long long count() const { return count_; }

private:
    [[gnu::noinline]] bool grow()
    {
        if (count_ >= most_ || !(x_ = chunks_->newBlock(slot_, count_)))
            return false;
        fill_ = 0;
        return true;
    }

    long long most_;
    PointChunks *chunks_;
    int slot_;
    double *x_ = nullptr;
    size_t fill_ = PointChunks::kBlockPoints;
    long long count_ = 0;
};

// The slot of a number in one probe. Numbers go into 256 buckets by a
// multiplicative hash; each time a number is added, a factor is sought
// under which no two of them share a bucket. Files interleave their numbers
// in any order, and a search through the numbers would mispredict on most
// records. When no such factor is found (many numbers) a bucket holds the
// number added last, and find misses the others: the caller then searches.
class SlotTable {
public:
    SlotTable()
    {
        keys_.fill(0);
        slots_.fill(-1);
    }
    // The slot of `number`, or -1.
    int find(int number) const
    {
        const unsigned b = bucket(number, factor_);
        return keys_[b] == number ? slots_[b] : -1;
    }
    // numbers[i] is in slot i.
    void rebuild(const std::vector<int> &numbers)
    {
        // Beyond a few dozen numbers no factor will do: not worth the search.
        const int attempts = numbers.size() <= 32 ? 64 : 1;
        std::uint32_t factor = factor_;
        for (int attempt = 0; attempt < attempts; ++attempt, factor = factor * 0x2545F491u + 0x9E3779B8u) {
            factor |= 1;
            std::array<bool, 256> used{};
            bool clash = false;
            for (int n : numbers) {
                const unsigned b = bucket(n, factor);
                clash = clash || used[b];
                used[b] = true;
            }
            if (!clash)
                break;
        }
        factor_ = factor | 1;
        keys_.fill(0);
        slots_.fill(-1);
        for (size_t i = 0; i < numbers.size(); ++i) {
            const unsigned b = bucket(numbers[i], factor_);
            keys_[b] = numbers[i];
            slots_[b] = static_cast<int>(i);
        }
    }

private:
    static unsigned bucket(int number, std::uint32_t factor)
    {
        return (static_cast<std::uint32_t>(number) * factor) >> 24;
    }
    std::uint32_t factor_ = 0x9E3779B1u;
    std::array<int, 256> keys_;
    std::array<int, 256> slots_;
};

constexpr long long kReportEvery = 1 << 16; // records between progress reports
// The first stretch reads the records before its cut one by one from this
// many bytes before it, so that whether a record crosses the cut is seen.
constexpr long long kCutMargin = 256;

// What one stretch of the file holds: its numbers in the order they were
// met, each with its points. Aligned to cache lines of its own: the two
// stretches keep theirs on two cores at once.
template <class Points> struct alignas(64) Tally {
    std::vector<int> numbers;
    std::vector<Points> points;
    PointChunks chunks; // where the points go, in a later stretch
    SlotTable slots;
    long long dropped = 0;
    long long spanning = 0;
    long long firstSpanning = -1; // file offset of the first spanning record's x
    bool tooMany = false;
    bool noMemory = false; // or a number came to more points than it may hold
    long long mostPoints = INT_MAX;

    // Keeps a record of `number`; false once more than `capacity` distinct
    // numbers were met, or memory ran out.
    [[gnu::always_inline]] bool add(int number, double x, double y, int capacity)
    {
        int i = slots.find(number);
        if (i < 0 && (i = slotOfNew(number, capacity)) < 0)
            return false;
        if (!points[static_cast<size_t>(i)].add(x, y)) {
            noMemory = true;
            return false;
        }
        return true;
    }
    // The slot of a number the one probe did not find: searched, or added;
    // -1 when there is no room for one more.
    [[gnu::noinline]] int slotOfNew(int number, int capacity)
    {
        const int i = slotOf(number);
        if (i >= 0)
            return i;
        if (static_cast<int>(numbers.size()) == capacity) {
            tooMany = true;
            return -1;
        }
        numbers.push_back(number);
        if constexpr (std::is_same_v<Points, PointBlocks>)
            points.emplace_back(mostPoints, &chunks, static_cast<int>(numbers.size()) - 1);
        else
            points.emplace_back(mostPoints);
        slots.rebuild(numbers);
        return static_cast<int>(numbers.size()) - 1;
    }
    int slotOf(int number) const
    {
        for (size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] == number)
                return static_cast<int>(i);
        return -1;
    }
    long long countOf(int number) const
    {
        const int i = slotOf(number);
        return i < 0 ? 0 : points[static_cast<size_t>(i)].count();
    }
};

// A stretch of the file with its own stream and scanner, from `begin` to
// `end` (to the end of the file when end is -1). Every stretch but the
// last checks, when it gets to its end, that a record starts there; when
// one runs across it instead (or the file ends before it), the stretch
// reads on to the end of the file itself and the stretches after it are
// not used.
struct alignas(64) Stretch {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::unique_ptr<ListScanner> scanner;
    long long begin = 0;
    long long end = -1;
    bool cutHolds = true; // false once the stretch has read past its end
    std::atomic<long long> consumed{0};

    bool open(const char *path, size_t chunk, bool byLine)
    {
        file.reset(openRegularFile(path).file);
        if (!file)
            return false;
        scanner = std::make_unique<ListScanner>(file.get(), chunk);
        scanner->readByLine(byLine);
        return scanner->seek(begin);
    }
    // The next record of the stretch; false at its end.
    bool next(double &x, int &number, double &y)
    {
        if (cutHolds && end >= 0) {
            const auto where = scanner->boundary(end);
            if (where == ListScanner::Boundary::At)
                return false;
            if (where == ListScanner::Boundary::Past)
                cutHolds = false;
        }
        if (!scanner->next(x, number, y)) {
            // The stretch stops at its end before it reads on; when its
            // scan ends the file instead, records it dropped carried it
            // across the end, or the file was cut short before it, and it
            // has read the whole rest itself.
            if (end >= 0)
                cutHolds = false;
            return false;
        }
        return true;
    }

    // Reads the stretch into `tally` until it ends, stop() turns true, or
    // the tally refuses a record; `tick` is called now and then. `last` is
    // called once the work of the stretches after this one cannot be used:
    // when it reads on past its end, or its tally refuses a record (the
    // load fails).
    template <class Tally, class Stop, class Tick, class Last>
    void read(Tally &tally, int capacity, Stop stop, Tick tick, Last last)
    {
        bool refused = false;
        auto keep = [&](double x, int number, double y, bool spanned, long long start) {
            if (!tally.add(number, x, y, capacity)) {
                refused = true;
                return false;
            }
            if (spanned && tally.spanning++ == 0)
                tally.firstSpanning = start;
            return true;
        };
        double x, y;
        int number;
        long long seen = 0;
        bool told = false;
        // Between reads too: blanks or a slow file may bring no record for
        // a long while.
        scanner->beforeEachRead([&](long long at) {
            consumed.store(at - begin, std::memory_order_relaxed);
            tick();
            return !stop();
        });
        while (!stop()) {
            // The common records, as far as the buffer goes, straight into
            // the tally; the stop at the stretch's end is left to next(),
            // which starts a little before it.
            const long long before = cutHolds && end >= 0 ? end - kCutMargin : LLONG_MAX;
            long long taken = scanner->readPlain(before, keep);
            // Then one record the full way: refills, odd forms, the end.
            const bool more = !refused && next(x, number, y) &&
                              keep(x, number, y, scanner->spanned(), scanner->recordStart());
            taken += more;
            if ((!cutHolds || refused) && !told) {
                told = true;
                last();
            }
            // Published now and then only: cores writing one cache line
            // for every record would cost more than the reading.
            if ((seen + taken) / kReportEvery != seen / kReportEvery) {
                consumed.store(scanner->consumed() - begin, std::memory_order_relaxed);
                tick();
            }
            seen += taken;
            if (!more)
                break;
        }
        scanner->beforeEachRead({});
        tally.dropped = scanner->dropped();
    }
};

} // namespace

namespace {

// A file that answers slowly, for tests: `most` bytes every so many
// milliseconds.
std::atomic<int> g_slowMilliseconds{0};
std::atomic<size_t> g_slowMost{0};

std::FILE *slowStream(int fd)
{
    cookie_io_functions_t io{};
    io.read = [](void *cookie, char *buf, size_t size) -> ssize_t {
        // The stream asks for a few kilobytes at a time: each waits its
        // share of the time the file takes for `most` bytes.
        const size_t most = std::max<size_t>(g_slowMost.load(), 1);
        const size_t n = std::min(size, most);
        usleep(static_cast<useconds_t>(1000.0 * g_slowMilliseconds.load() * static_cast<double>(n) /
                                       static_cast<double>(most)));
        return ::read(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), buf, n);
    };
    io.seek = [](void *cookie, off64_t *offset, int whence) -> int {
        const off_t at = ::lseek(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), *offset, whence);
        if (at < 0)
            return -1;
        *offset = at;
        return 0;
    };
    io.close = [](void *cookie) { return ::close(static_cast<int>(reinterpret_cast<intptr_t>(cookie))); };
    return fopencookie(reinterpret_cast<void *>(static_cast<intptr_t>(fd)), "rb", io);
}

} // namespace

OpenedFile openRegularFile(const char *path)
{
    OpenedFile opened;
    const auto fail = [&](OpenFailure failure, int error) {
        opened.failure = failure;
        opened.error = error;
        return opened;
    };
    const auto name = path ? quenfy::utf8Of(path) : std::nullopt;
    if (!name)
        return fail(OpenFailure::CannotOpen, path ? EILSEQ : ENOENT);
    // Without O_NONBLOCK an open of a named pipe waits for a writer.
    const int fd = ::open(name->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        // A socket cannot be opened at all: it is no file, as a pipe is not.
        const int error = errno;
        if (error == ENXIO && ::stat(name->c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return fail(OpenFailure::NotRegular, 0);
        return fail(OpenFailure::CannotOpen, error);
    }
    // What was opened, not what the name meant a moment before.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            return fail(OpenFailure::Folder, 0);
        return st.st_mode ? fail(OpenFailure::NotRegular, 0) : fail(OpenFailure::CannotOpen, error);
    }
    // O_NONBLOCK stays: reads of a file on disk never wait for bytes to
    // come anyway, and one of /proc that gives them as they arise
    // (/proc/kmsg) then ends where there are no more, instead of waiting
    // for ever. The stream takes the error for the end of the file.
    opened.info = st;
    opened.file = g_slowMilliseconds > 0 ? slowStream(fd) : fdopen(fd, "rb");
    if (!opened.file) {
        const int error = errno;
        ::close(fd);
        return fail(OpenFailure::CannotOpen, error);
    }
    return opened;
}

namespace testing {
void slowReads(int milliseconds, size_t most)
{
    g_slowMost = most;
    g_slowMilliseconds = milliseconds;
}
} // namespace testing

long long lineEndsBefore(const char *path, long long offset)
{
    std::unique_ptr<std::FILE, FileCloser> f(openRegularFile(path).file);
    if (!f)
        return 0;
    std::vector<char> buf(size_t(1) << 20);
    long long lines = 0;
    while (offset > 0) {
        const size_t want = static_cast<size_t>(std::min<long long>(offset, static_cast<long long>(buf.size())));
        const size_t n = std::fread(buf.data(), 1, want, f.get());
        if (n == 0)
            break;
        for (const char *p = buf.data(), *end = p + n;
             (p = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)))); ++p)
            ++lines;
        offset -= static_cast<long long>(n);
    }
    return lines;
}

namespace {

// A stretch worth a thread of its own holds at least this many bytes; a
// file is read in at most kMostStretches at once, and one core is left to
// the window: past a few cores the reading waits on memory, not on them.
constexpr long long kStretchBytes = 16LL << 20;
constexpr int kMostStretches = 8;
// How far past its place a cut looks for the start of a line.
constexpr long long kCutSearch = 1LL << 20;

// How many stretches a file of `size` bytes is read in.
int stretchCount(long long size, const LoadOptions &options)
{
    if (size < options.splitFrom || size < 2)
        return 1;
    if (options.stretches > 0)
        return std::min(options.stretches, kMostStretches);
    // The cores this process may run on, which a container or taskset
    // may make fewer than the machine has.
    cpu_set_t allowed;
    const long long cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                                ? CPU_COUNT(&allowed)
                                : static_cast<long long>(std::thread::hardware_concurrency());
    const long long most = std::clamp(cores - 1, 2LL, static_cast<long long>(kMostStretches));
    return static_cast<int>(std::clamp(size / kStretchBytes, 2LL, most));
}

// Where a file of `size` bytes is cut into `count` stretches, on the guess
// that a record starts at the start of a line: for each place size * i /
// count, the start of the first line after it, each cut after the one
// before. A place with no line start within kCutSearch after it, or only
// at the end of the file, gives no cut.
std::vector<long long> cutPoints(const char *path, long long size, int count)
{
    std::vector<long long> cuts;
    std::unique_ptr<std::FILE, FileCloser> f(count > 1 ? openRegularFile(path).file : nullptr);
    if (!f)
        return cuts;
    std::vector<char> buf(size_t(64) << 10);
    for (int i = 1; i < count; ++i) {
        const long long from = std::max(size * i / count, cuts.empty() ? 0 : cuts.back());
        if (std::fseek(f.get(), static_cast<long>(from), SEEK_SET) != 0)
            break;
        long long cut = -1;
        for (long long looked = 0; cut < 0 && looked < kCutSearch;) {
            const size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
            if (n == 0)
                break;
            if (const void *nl = std::memchr(buf.data(), '\n', n))
                cut = from + looked + (static_cast<const char *>(nl) - buf.data()) + 1;
            looked += static_cast<long long>(n);
        }
        if (cut > 0 && cut < size)
            cuts.push_back(cut);
    }
    return cuts;
}

// Runs `work` on another thread until wait(); what the work throws (memory
// running out) is kept for the caller.
class Helper {
public:
    template <class F> explicit Helper(F &&work)
        : thread_([this, work = std::forward<F>(work)]() mutable {
              try {
                  work();
              } catch (...) {
                  failure_ = std::current_exception();
              }
          })
    {
    }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;
    ~Helper() { wait(); }
    // Waits for the work to end; what it threw, or null.
    std::exception_ptr wait()
    {
        if (thread_.joinable())
            thread_.join();
        return failure_;
    }

private:
    std::exception_ptr failure_; // before the thread, which may set it at once
    std::thread thread_;
};

// Helpers working beside this thread; all are waited for when the team
// goes. Starting one throws std::system_error when no thread can start.
class Team {
public:
    template <class F> void run(F &&work) { helpers_.push_back(std::make_unique<Helper>(std::forward<F>(work))); }
    // Waits for every helper, then throws again what the first one threw.
    void join()
    {
        std::exception_ptr first;
        for (auto &helper : helpers_)
            if (auto failure = helper->wait(); failure && !first)
                first = failure;
        helpers_.clear();
        if (first)
            std::rethrow_exception(first);
    }

private:
    std::vector<std::unique_ptr<Helper>> helpers_;
};

void lowerTo(std::atomic<int> &value, int to)
{
    int now = value.load();
    while (to < now && !value.compare_exchange_weak(now, to)) {
    }
}

} // namespace

LoadReport loadListFile(QFYDATA *data, const char *path, const LoadProgress &progress, const LoadOptions &options)
{
    // Point arrays of more than 128 KiB (the C library's first threshold)
    // keep mappings of their own: growing them remaps their pages instead of
    // copying them, and neither growing nor freeing leaves memory behind in
    // the heap. Left to itself the library raises the threshold to the size
    // of the arrays the last load freed, and the next load would grow its
    // arrays in the heap, by copying, with the old copies still held.
    static const bool ownMappings = mallopt(M_MMAP_THRESHOLD, 128 << 10) == 1;
    (void)ownMappings;
    LoadReport report;
    std::vector<std::unique_ptr<Stretch>> stretches;
    stretches.push_back(std::make_unique<Stretch>());
    Stretch &first = *stretches.front();
    // Reads of up to a megabyte, but no buffer larger than the file: a
    // zeroed megabyte for a file of a few lines costs more than the file.
    const long long size = std::max(0LL, AnsiFileSize(path));
    const size_t chunk = static_cast<size_t>(std::clamp(size + 1, 1LL << 12, 1LL << 20));
    if (!first.open(path, chunk, options.byLine)) {
        report.outcome = LoadOutcome::CannotOpen;
        return report;
    }
    // The other stretches read the file this one opened, whatever the name
    // has come to mean since.
    const std::string opened = "/proc/self/fd/" + std::to_string(fileno(first.file.get()));
    const char *same = path;
    if (std::FILE *probe = openRegularFile(opened.c_str()).file) {
        std::fclose(probe);
        same = opened.c_str();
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

    // A large file is read in several stretches at once, each on a core of
    // its own, cut at line starts. Each stretch checks its cut when it gets
    // there; where a record runs across it, that stretch simply reads on to
    // the end of the file and the work of those after it is not used.
    // Either way every record is read exactly as one scan from the start
    // reads it.
    // Line by line, a cut needs no check: it is read in one stretch all the same.
    for (const long long cut : cutPoints(same, size, options.byLine ? 1 : stretchCount(size, options))) {
        stretches.back()->end = cut;
        auto next = std::make_unique<Stretch>();
        next->begin = cut;
        if (!next->open(same, chunk, false))
            break; // the stretch before reads on to the end
        stretches.push_back(std::move(next));
    }
    stretches.back()->end = -1;
    const int count = static_cast<int>(stretches.size());

    // The one reading of the bytes: each stretch keeps its records' points
    // by number, the first in arrays that become the numbers' own, the
    // others in blocks moved there afterwards.
    Tally<PointArrays> head;
    std::vector<std::unique_ptr<Tally<PointBlocks>>> tails;
    // A number that comes to more points than it may hold ends the reading
    // there, as memory running out does, before it takes the memory.
    const long long mostPoints = std::min<long long>(options.mostPoints, INT_MAX);
    head.mostPoints = mostPoints;
    for (int k = 1; k < count; ++k) {
        tails.push_back(std::make_unique<Tally<PointBlocks>>());
        tails.back()->mostPoints = mostPoints;
    }
    const std::atomic<bool> never{false};
    const std::atomic<bool> &cancel = options.cancel ? *options.cancel : never;
    const auto cancelled = [&] { return cancel.load(std::memory_order_relaxed); };
    {
        // Stretches from this one on stop: every one after a stretch that
        // read past its end (their work is not used), or after one whose
        // tally refused a record (the load fails, or is not theirs).
        std::atomic<int> stopFrom{count};
        // The bytes read by the stretches whose work counts, never less
        // than told before; the whole file only once the reading is over
        // (a read may still find more at the end).
        long long told = 0;
        const auto readAll = [&] {
            long long read = 0;
            const int counted = std::min(count, stopFrom.load(std::memory_order_relaxed));
            for (int k = 0; k < counted; ++k)
                read += stretches[static_cast<size_t>(k)]->consumed.load(std::memory_order_relaxed);
            told = std::max(told, std::min(read, size - 1));
            tell(told);
        };
        Team team;
        try {
            for (int k = 1; k < count; ++k)
                team.run([&, k] {
                    stretches[static_cast<size_t>(k)]->read(
                        *tails[static_cast<size_t>(k - 1)], data->max_kinds,
                        [&] { return stopFrom.load(std::memory_order_relaxed) <= k || cancelled(); }, [] {},
                        [&] { lowerTo(stopFrom, k + 1); });
                });
            first.read(head, data->max_kinds, cancelled, readAll, [&] { lowerTo(stopFrom, 1); });
        } catch (...) {
            stopFrom = 0;
            throw;
        }
        team.join();
    }
    if (cancelled()) {
        report.outcome = LoadOutcome::Cancelled;
        return report;
    }
    // The stretches whose records count: up to the first that read past
    // its end, which read the rest itself.
    int used = count;
    for (int k = 0; k + 1 < count; ++k)
        if (!stretches[static_cast<size_t>(k)]->cutHolds) {
            used = k + 1;
            break;
        }
    tails.resize(static_cast<size_t>(used - 1));
    bool noMemory = head.noMemory, tooMany = head.tooMany;
    for (const auto &tail : tails) {
        noMemory = noMemory || tail->noMemory;
        tooMany = tooMany || tail->tooMany;
    }
    if (noMemory) {
        report.outcome = LoadOutcome::NoMemory;
        return report;
    }
    // The table: the numbers in the order they were met, then sorted.
    auto takeTally = [&](const auto &t) {
        for (size_t k = 0; k < t.numbers.size(); ++k) {
            int i = Find_Number_Index(data, t.numbers[k]);
            if (i < 0) {
                if (data->num_kinds == data->max_kinds)
                    return false;
                i = data->num_kinds++;
                data->numbers[i] = t.numbers[k];
            }
            const long long sum = data->counts[i] + t.points[k].count();
            if (sum > mostPoints) {
                report.outcome = LoadOutcome::NoMemory;
                return false;
            }
            data->counts[i] = static_cast<int>(sum);
        }
        return true;
    };
    bool tableHolds = !tooMany && takeTally(head);
    for (const auto &tail : tails)
        tableHolds = tableHolds && takeTally(*tail);
    if (!tableHolds) {
        if (report.outcome == LoadOutcome::Loaded)
            report.outcome = LoadOutcome::TooManyNumbers;
        return report;
    }
    report.dropped = head.dropped;
    for (const auto &tail : tails)
        report.dropped += tail->dropped;
    tell(size);

    ZR_Sort_intArray(0, 2, data->num_kinds, data->numbers, data->counts);

    // Each number's arrays: those the first stretch filled, grown to the
    // whole count, or new ones for a number only later stretches met. Then
    // each later stretch's points after those before it, chunk by chunk,
    // by as many threads as there were stretches.
    struct Place {
        double *x, *y;
    };
    // Per later stretch and slot of its tally: where its points go.
    std::vector<std::vector<Place>> places(tails.size());
    for (size_t t = 0; t < tails.size(); ++t)
        places[t].resize(tails[t]->numbers.size());
    long long all = 0;
    for (int i = 0; i < data->num_kinds; ++i)
        all += data->counts[i];
    std::atomic<long long> placed{0};
    auto place = [&](long long points) {
        const long long now = placed.fetch_add(points) + points;
        if (all > 0)
            tell(size + size * now / all);
    };
    for (int i = 0; i < data->num_kinds; ++i) {
        if (cancelled()) {
            report.outcome = LoadOutcome::Cancelled;
            return report;
        }
        DATAXY &xy = data->xy[i];
        const size_t n = static_cast<size_t>(data->counts[i]);
        const int k = head.slotOf(data->numbers[i]);
        long long at = k >= 0 ? head.points[static_cast<size_t>(k)].count() : 0;
        bool ok;
        if (k >= 0) {
            ok = head.points[static_cast<size_t>(k)].handOver(n, xy.x, xy.y);
        } else {
            xy.x = allocatePoints(n);
            xy.y = allocatePoints(n);
            ok = xy.x && xy.y;
        }
        if (!ok) {
            std::free(xy.x);
            std::free(xy.y);
            xy.x = xy.y = nullptr;
            report.outcome = LoadOutcome::NoMemory;
            return report;
        }
        xy.alloc_points = data->counts[i];
        xy.num_points = xy.alloc_points;
        place(at);
        for (size_t t = 0; t < tails.size(); ++t) {
            const int slot = tails[t]->slotOf(data->numbers[i]);
            if (slot < 0)
                continue;
            places[t][static_cast<size_t>(slot)] = {xy.x + at, xy.y + at};
            at += tails[t]->points[static_cast<size_t>(slot)].count();
        }
    }
    struct Move {
        size_t tail;
        PointChunks::Chunk *chunk;
    };
    std::vector<Move> moves;
    for (size_t t = 0; t < tails.size(); ++t)
        for (PointChunks::Chunk &chunk : tails[t]->chunks.chunks())
            moves.push_back({t, &chunk});
    std::atomic<size_t> nextMove{0};
    const auto moveSome = [&](bool tellProgress) {
        for (size_t j; (j = nextMove.fetch_add(1)) < moves.size();) {
            const Move &m = moves[j];
            const Tally<PointBlocks> &tail = *tails[m.tail];
            long long points = 0;
            PointChunks::move(
                *m.chunk,
                [&](int slot) {
                    const Place &p = places[m.tail][static_cast<size_t>(slot)];
                    return std::pair(p.x, p.y);
                },
                [&](int slot) { return tail.points[static_cast<size_t>(slot)].count(); }, points);
            if (tellProgress)
                place(points);
            else
                placed.fetch_add(points);
        }
    };
    {
        Team team;
        try {
            for (int t = 1; t < std::min<int>(used, static_cast<int>(moves.size())); ++t)
                team.run([&] { moveSome(false); });
        } catch (const std::system_error &) {
            // No thread more: the moves left are done here.
        }
        moveSome(true);
        team.join();
    }
    for (int i = 0; i < data->num_kinds; ++i)
        report.records += data->xy[i].num_points;

    report.spanningRecords = head.spanning;
    long long firstSpanning = head.firstSpanning;
    for (const auto &tail : tails) {
        report.spanningRecords += tail->spanning;
        if (firstSpanning < 0)
            firstSpanning = tail->firstSpanning;
    }
    if (firstSpanning >= 0)
        report.firstSpanningLine = 1 + lineEndsBefore(same, firstSpanning);
    report.stretches = used;
    report.byLine = options.byLine;
    tell(total);
    return report;
}

} // namespace quenfy
