#include "ostrel/Ostrel.h"

#include "ostrel/FormatCheck.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// ---- Records from the clock ---------------------------------------------

// Both records start with the same six fields.
template <typename Record>
void storeDateAndTime(Record &r, const std::tm &t)
{
    r.year = static_cast<uint16_t>(static_cast<long long>(t.tm_year) + 1900);
    r.month = static_cast<int8_t>(t.tm_mon + 1);
    r.day = static_cast<int8_t>(t.tm_mday);
    r.hour = static_cast<int8_t>(t.tm_hour);
    r.minute = static_cast<int8_t>(t.tm_min);
    r.second = static_cast<int8_t>(t.tm_sec);
}

// ---- Text forms ----------------------------------------------------------

constexpr int kFormFromBuffer = 30;

// The fixed forms; nullptr for a form that has none.
const char *fixedForm(int form)
{
    switch (form) {
    case 0:
        return "%04d-%02d-%02d";
    case 1:
        return "%04d년 %d월 %d일";
    case 10:
        return "%02d:%02d:%02d";
    case 20:
        return "%04d-%02d-%02d %02d:%02d:%02d";
    case 21:
        return "%04d년 %d월 %d일 %02d:%02d:%02d";
    default:
        return nullptr;
    }
}

// ---- Packed file form ----------------------------------------------------

constexpr size_t kRecordBytes = 7;
constexpr size_t kRecord2Bytes = 11;

// Fixed byte positions, so the file form does not depend on how the
// compiler lays out the record or on the machine's byte order.
void putLittle16(unsigned char *at, uint16_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}

uint16_t getLittle16(const unsigned char *at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

template <typename Record>
void packDateAndTime(const Record &r, unsigned char *b)
{
    putLittle16(b, r.year);
    b[2] = static_cast<unsigned char>(r.month);
    b[3] = static_cast<unsigned char>(r.day);
    b[4] = static_cast<unsigned char>(r.hour);
    b[5] = static_cast<unsigned char>(r.minute);
    b[6] = static_cast<unsigned char>(r.second);
}

template <typename Record>
void unpackDateAndTime(const unsigned char *b, Record &r)
{
    r.year = getLittle16(b);
    r.month = static_cast<int8_t>(b[2]);
    r.day = static_cast<int8_t>(b[3]);
    r.hour = static_cast<int8_t>(b[4]);
    r.minute = static_cast<int8_t>(b[5]);
    r.second = static_cast<int8_t>(b[6]);
}

void pack(const ZR_DATETIME &r, unsigned char (&b)[kRecordBytes])
{
    packDateAndTime(r, b);
}

void pack(const ZR_DATETIME2 &r, unsigned char (&b)[kRecord2Bytes])
{
    packDateAndTime(r, b);
    b[7] = static_cast<unsigned char>(r.weekday);
    putLittle16(b + 8, static_cast<uint16_t>(r.yearday));
    b[10] = static_cast<unsigned char>(r.daylight);
}

void unpack(const unsigned char (&b)[kRecordBytes], ZR_DATETIME &r)
{
    unpackDateAndTime(b, r);
}

void unpack(const unsigned char (&b)[kRecord2Bytes], ZR_DATETIME2 &r)
{
    unpackDateAndTime(b, r);
    r.weekday = static_cast<int8_t>(b[7]);
    r.yearday = static_cast<int16_t>(getLittle16(b + 8));
    r.daylight = static_cast<int8_t>(b[10]);
}

// A record counts only when all its bytes went out; the first one that
// does not stops the run, and the result is then one short of the count
// wherever it stopped, as callers of these functions expect.
template <size_t Bytes, typename Record>
int writeRecords(const Record *records, int count, FILE *stream)
{
    for (int i = 0; i < count; ++i) {
        unsigned char b[Bytes];
        pack(records[i], b);
        if (std::fwrite(b, 1, Bytes, stream) != Bytes)
            return count - 1;
    }
    return count;
}

// A record is stored only when it was read whole, so a short read leaves
// that record and all after it as they were.
template <size_t Bytes, typename Record>
int readRecords(Record *records, int count, FILE *stream)
{
    for (int i = 0; i < count; ++i) {
        unsigned char b[Bytes];
        if (std::fread(b, 1, Bytes, stream) != Bytes)
            return count - 1;
        unpack(b, records[i]);
    }
    return count;
}

} // namespace

void ZR_DATETIME_Get(ZR_DATETIME *record, time_t when)
{
    std::tm t;
    if (localtime_r(&when, &t) != nullptr)
        storeDateAndTime(*record, t);
}

void ZR_DATETIME_Get_Current(ZR_DATETIME *record)
{
    ZR_DATETIME_Get(record, std::time(nullptr));
}

void ZR_DATETIME_Reset(ZR_DATETIME *record)
{
    *record = ZR_DATETIME{};
}

void ZR_DATETIME_Generate_String(const ZR_DATETIME *record, char *text, int form)
{
    // The year goes out as its unsigned 16-bit value, the rest signed.
    const int values[] = {record->year, record->month, record->day, record->hour, record->minute, record->second};
    if (form == kFormFromBuffer) {
        // The format lives in the very buffer the result goes to.
        const std::string format(text);
        ostrel::format::formatIntegers(text, format, values);
        return;
    }
    const char *format = fixedForm(form);
    if (format == nullptr)
        return;
    // Form 10 takes the time alone; the others start at the year.
    const int *v = values;
    char scratch[64];
    const int n = form == 10 ? std::snprintf(scratch, sizeof scratch, format, v[3], v[4], v[5])
                             : std::snprintf(scratch, sizeof scratch, format, v[0], v[1], v[2], v[3], v[4], v[5]);
    if (n >= 0 && static_cast<size_t>(n) < sizeof scratch)
        std::memcpy(text, scratch, static_cast<size_t>(n) + 1);
}

int fwrite_ZR_DATETIME(const ZR_DATETIME *records, int count, FILE *stream)
{
    return writeRecords<kRecordBytes>(records, count, stream);
}

int fread_ZR_DATETIME(ZR_DATETIME *records, int count, FILE *stream)
{
    return readRecords<kRecordBytes>(records, count, stream);
}

void ZR_DATETIME2_Get(ZR_DATETIME2 *record, time_t when)
{
    std::tm t;
    if (localtime_r(&when, &t) == nullptr)
        return;
    storeDateAndTime(*record, t);
    record->weekday = static_cast<int8_t>(t.tm_wday);
    record->yearday = static_cast<int16_t>(t.tm_yday);
    record->daylight = static_cast<int8_t>(t.tm_isdst);
}

void ZR_DATETIME2_Reset(ZR_DATETIME2 *record)
{
    *record = ZR_DATETIME2{};
}

int fwrite_ZR_DATETIME2(const ZR_DATETIME2 *records, int count, FILE *stream)
{
    return writeRecords<kRecord2Bytes>(records, count, stream);
}

int fread_ZR_DATETIME2(ZR_DATETIME2 *records, int count, FILE *stream)
{
    return readRecords<kRecord2Bytes>(records, count, stream);
}

int ZR_GetWeekday(int year, int month, int day)
{
    // Arguments so far out that year - 1900 or month - 1 leaves the int
    // range cannot be a date the conversions hold.
    if (year < INT_MIN + 1900 || month == INT_MIN)
        return -1;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = 0;
    // mktime's -1 is also a real second; an untouched weekday tells a
    // failure apart from it.
    constexpr int kUnset = 7;
    t.tm_wday = kUnset;
    const time_t when = std::mktime(&t);
    if (when == static_cast<time_t>(-1) && t.tm_wday == kUnset)
        return -1;
    std::tm local;
    if (localtime_r(&when, &local) == nullptr)
        return -1;
    return local.tm_wday;
}

int ZR_Calc_Integrated_YMD(int year, int month, int day)
{
    // 32-bit arithmetic, wrapping where the int range ends.
    const uint32_t value = static_cast<uint32_t>(year) * 10000u + static_cast<uint32_t>(month) * 100u +
                           static_cast<uint32_t>(day);
    return static_cast<int32_t>(value);
}

void ZR_Extract_YMD_from_Integrated_YMD(int value, int *year, int *month, int *day)
{
    *day = value % 100;
    *month = value / 100 % 100;
    *year = value / 10000;
}
