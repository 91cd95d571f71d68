// Date-time records: filling from the clock, text forms, the packed file
// form, weekdays and integrated dates.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library writes them.
#include "ostrel/Ostrel.h"

#include "guarded_buffer.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

using ostrel_test::Dest;

namespace {

using ostrel_test::Bytes;

// Korea has had no daylight saving since 1988; a fixed zone makes local
// times the same on every machine.
constexpr const char *kSeoul = "KST-9";
// A zone with daylight saving, for the flag.
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets the time zone for the whole process. setenv alone changes just the environment; tzset makes
// the C library take it over. The old zone is not restored, so a test that depends on local time
// calls this itself.
void useZone(const char *zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

// 2024-03-07 09:05:01 in Seoul, a Thursday.
constexpr time_t kThursdayMorning = 1709769901;
// 2024-07-01 12:30:00 in Berlin, summer time, a Monday.
constexpr time_t kBerlinSummerNoon = 1719829800;

// Both records start with the same six fields.
template <typename Record>
Record withDateAndTime(int year, int month, int day, int hour, int minute, int second)
{
    // Value-initialised, so the fields that ZR_DATETIME2 has beyond the shared six start at 0
    // until record2 sets them.
    Record r{};
    // The casts follow the field types: the year is unsigned 16-bit and the others signed 8-bit,
    // so 65535 and -128 are the extremes the tests can ask for.
    r.year = static_cast<uint16_t>(year);
    r.month = static_cast<int8_t>(month);
    r.day = static_cast<int8_t>(day);
    r.hour = static_cast<int8_t>(hour);
    r.minute = static_cast<int8_t>(minute);
    r.second = static_cast<int8_t>(second);
    return r;
}

ZR_DATETIME record(int year, int month, int day, int hour, int minute, int second)
{
    return withDateAndTime<ZR_DATETIME>(year, month, day, hour, minute, second);
}

// The day of the year gets 16 bits because values such as 365 do not fit in the 8 bits the other
// small fields use.
ZR_DATETIME2 record2(int year, int month, int day, int hour, int minute, int second, int weekday, int yearday,
                     int daylight)
{
    auto r = withDateAndTime<ZR_DATETIME2>(year, month, day, hour, minute, second);
    r.weekday = static_cast<int8_t>(weekday);
    r.yearday = static_cast<int16_t>(yearday);
    r.daylight = static_cast<int8_t>(daylight);
    return r;
}

template <typename Record>
bool sameDateAndTime(const Record &a, const Record &b)
{
    // Compared field by field and not as raw memory, so padding bytes in a record cannot make
    // equal dates differ.
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

bool same(const ZR_DATETIME &a, const ZR_DATETIME &b)
{
    return sameDateAndTime(a, b);
}

bool same(const ZR_DATETIME2 &a, const ZR_DATETIME2 &b)
{
    return sameDateAndTime(a, b) && a.weekday == b.weekday && a.yearday == b.yearday && a.daylight == b.daylight;
}

// ---- Filling from a calendar time ------------------------------------------

TEST(DateTimeGet, LocalTimeOfTheValue)
{
    useZone(kSeoul);
    // Filled with ones so that a field left unwritten shows up, except the second, which is 1 in
    // the expected time too.
    ZR_DATETIME r = record(1, 1, 1, 1, 1, 1);
    ZR_DATETIME_Get(&r, kThursdayMorning);
    EXPECT_TRUE(same(r, record(2024, 3, 7, 9, 5, 1)));

    ZR_DATETIME2 r2 = record2(1, 1, 1, 1, 1, 1, 1, 1, 1);
    ZR_DATETIME2_Get(&r2, kThursdayMorning);
    // The day of the year counts from 0: 31 days of January, 29 of February and 6 of March come
    // before March 7, giving 66. The weekday 4 is Thursday.
    EXPECT_TRUE(same(r2, record2(2024, 3, 7, 9, 5, 1, 4, 66, 0)));
}

TEST(DateTimeGet, DaylightSavingFlagAndDayOfYear)
{
    useZone(kBerlin);
    ZR_DATETIME2 r2{};
    ZR_DATETIME2_Get(&r2, kBerlinSummerNoon);
    // The value is 10:30 UTC, and summer time puts Berlin two hours ahead, hence 12:30 with the
    // flag set. 182 full days precede July 1 in a leap year.
    EXPECT_TRUE(same(r2, record2(2024, 7, 1, 12, 30, 0, 1, 182, 1)));
}

TEST(DateTimeGet, ValueWithoutLocalTimeLeavesRecords)
{
    useZone(kSeoul);
    // So many seconds lead to a year that does not fit the int field of struct tm, so the
    // conversion to local time fails. The records must then keep their old content and not be half
    // filled.
    const time_t beyond = static_cast<time_t>(INT64_MAX);
    ZR_DATETIME r = record(2000, 1, 2, 3, 4, 5);
    ZR_DATETIME_Get(&r, beyond);
    EXPECT_TRUE(same(r, record(2000, 1, 2, 3, 4, 5)));
    ZR_DATETIME2 r2 = record2(2000, 1, 2, 3, 4, 5, 6, 1, 0);
    ZR_DATETIME2_Get(&r2, beyond);
    EXPECT_TRUE(same(r2, record2(2000, 1, 2, 3, 4, 5, 6, 1, 0)));
}

TEST(DateTimeGet, CurrentIsTheClockNow)
{
    useZone(kSeoul);
    // The clock may move to the next second between the calls, so the current time may equal
    // either the reading before it or the one after it.
    ZR_DATETIME before{}, now{}, after{};
    ZR_DATETIME_Get(&before, std::time(nullptr));
    ZR_DATETIME_Get_Current(&now);
    ZR_DATETIME_Get(&after, std::time(nullptr));
    EXPECT_TRUE(same(now, before) || same(now, after));
}

TEST(DateTimeReset, EveryFieldZero)
{
    ZR_DATETIME r = record(2024, 3, 7, 9, 5, 1);
    ZR_DATETIME_Reset(&r);
    EXPECT_TRUE(same(r, record(0, 0, 0, 0, 0, 0)));
    // Every field starts nonzero, the daylight flag included, so one that the reset misses would
    // be noticed.
    ZR_DATETIME2 r2 = record2(2024, 3, 7, 9, 5, 1, 4, 66, 1);
    ZR_DATETIME2_Reset(&r2);
    EXPECT_TRUE(same(r2, record2(0, 0, 0, 0, 0, 0, 0, 0, 0)));
}

// ---- Text forms ------------------------------------------------------------

struct FormCase {
    const char *name;
    ZR_DATETIME record;
    // Forms 0 and 1 give the date, 10 the time, 20 and 21 both, and 30 uses the format found in
    // the buffer. Other numbers leave the buffer as it is.
    int form;
    const char *before;    // the buffer on entry (the format for form 30)
    const char *expected;  // the buffer afterwards
};

// These records are built by function calls at start-up, in the order they are written, so they
// have to stay above the table that copies them. The single-digit fields show which forms pad with
// zeros: "03" in form 0, "3" in form 1.
const ZR_DATETIME kMorning = record(2024, 3, 7, 9, 5, 1);
const ZR_DATETIME kZero = record(0, 0, 0, 0, 0, 0);
const ZR_DATETIME kWidest = record(65535, -128, -128, -128, -128, -128);

// Form 30 hands the six fields to the conversions in order, year first, and a format may use
// fewer. Fields are passed as 32-bit values, so -128 under "%lx" gives ffffff80 with no further f
// digits. A seventh conversion would have no field left, and two widths of 200 make 400 bytes,
// over the limit of 255.
const FormCase kForms[] = {
    {"form0_date", kMorning, 0, "", "2024-03-07"},
    {"form1_korean_date", kMorning, 1, "", "2024년 3월 7일"},
    {"form10_time", kMorning, 10, "", "09:05:01"},
    {"form20_date_and_time", kMorning, 20, "", "2024-03-07 09:05:01"},
    {"form21_korean_date_and_time", kMorning, 21, "", "2024년 3월 7일 09:05:01"},
    {"form20_after_reset", kZero, 20, "", "0000-00-00 00:00:00"},
    {"form21_widest_fields", kWidest, 21, "", "65535년 -128월 -128일 -128:-128:-128"},
    {"form30_format_in_buffer", kMorning, 30, "%d/%d", "2024/3"},
    {"form30_all_six", kMorning, 30, "%d.%d.%d %d-%d-%d", "2024.3.7 9-5-1"},
    {"form30_long_modifier_same_value", kMorning, 30, "%ld %lx", "2024 3"},
    {"form30_hex_of_negative_is_32_bits", kWidest, 30, "%X %lx", "FFFF ffffff80"},
    {"form30_percent_sign", kMorning, 30, "100%% %d", "100% 2024"},
    {"form30_plain_text", kMorning, 30, "no values", "no values"},
    {"unknown_form_2", kMorning, 2, "kept", "kept"},
    {"unknown_form_minus_1", kMorning, -1, "kept", "kept"},
    {"unknown_form_31", kMorning, 31, "kept", "kept"},
    // Formats the buffer may not be trusted with: unchanged.
    {"form30_refuses_n", kMorning, 30, "%d%n", "%d%n"},
    {"form30_refuses_s", kMorning, 30, "%s", "%s"},
    {"form30_refuses_f", kMorning, 30, "%f", "%f"},
    {"form30_refuses_star_width", kMorning, 30, "%*d", "%*d"},
    {"form30_refuses_seven_conversions", kMorning, 30, "%d%d%d%d%d%d%d", "%d%d%d%d%d%d%d"},
    {"form30_refuses_result_over_255", kMorning, 30, "%200d%200d", "%200d%200d"},
};

// GoogleTest finds this by argument type and prints the case name in messages instead of the bytes
// of the struct.
void PrintTo(const FormCase &c, std::ostream *os) { *os << c.name; }

class Forms : public ::testing::TestWithParam<FormCase> {};

TEST_P(Forms, WriteTheText)
{
    const FormCase &c = GetParam();
    // The widest fixed form needs 37 bytes; every result here fits in 64.
    Dest text(64);
    // The terminator is copied as well, because form 30 reads the buffer as a string before it
    // writes to it.
    std::memcpy(text.data(), c.before, std::strlen(c.before) + 1);
    ZR_DATETIME_Generate_String(&c.record, text.data(), c.form);
    EXPECT_EQ(text.terminatedText(), c.expected);
    // Checked apart from the text, since a write beyond the 64 bytes could still leave the right
    // text in front.
    EXPECT_TRUE(text.guardIntact());
}

// The name field becomes part of the test name, so it must be unique in the table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DateTimeString, Forms, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DateTimeString, WidestFixedFormFitsItsStatedRoom)
{
    // The date part takes 21 bytes, with each Hangul syllable counting two, then one space and 14
    // bytes for the time: 36 in all, and 37 with the terminator.
    Dest text(37);
    ZR_DATETIME_Generate_String(&kWidest, text.data(), 21);
    EXPECT_EQ(text.terminatedText().size(), 36u);
    EXPECT_TRUE(text.guardIntact());
}

TEST(DateTimeString, Form30ResultOf255BytesFitsIts256ByteRoom)
{
    Dest text(256);
    // Format and result share the same buffer, so the text must be complete before it is copied
    // over the format. Width 255 plus the terminator fills the 256 bytes exactly.
    std::strcpy(text.data(), "%255d");
    ZR_DATETIME_Generate_String(&kMorning, text.data(), 30);
    const std::string out = text.terminatedText();
    EXPECT_EQ(out.size(), 255u);
    // The year is right-aligned in the field, so the text ends in a padding blank and 2024.
    EXPECT_EQ(out.substr(out.size() - 5), " 2024");
    EXPECT_TRUE(text.guardIntact());
}

TEST(DateTimeString, Form30LongFormatIsRefusedWithoutOverrun)
{
    // A format far longer than any result that is accepted.
    std::string format(5000, 'x');
    format += "%d";
    // The buffer has room for the format and its terminator and nothing more. The result would be
    // 5004 bytes, so the format must stay as it was.
    std::vector<char> text(format.begin(), format.end());
    text.push_back('\0');
    ZR_DATETIME_Generate_String(&kMorning, text.data(), 30);
    EXPECT_EQ(std::string(text.data()), format);
}

// ---- Packed file form ------------------------------------------------------

class DateTimeFile : public ostrel_test::TempFolder {
protected:
    void SetUp() override
    {
        // The base class has to run first, because pathOf needs the temporary folder.
        ostrel_test::TempFolder::SetUp();
        path_ = pathOf("records.bin");
    }

    Bytes fileBytes() const { return ostrel_test::readFile(path_); }
    void writeBytes(const Bytes &b) const { ostrel_test::writeFile(path_, b); }

    // Takes the write function as an argument, so both record types share it. The count is
    // separate from the vector size so that tests can pass zero or less; it must not exceed the
    // size.
    template <typename Record, typename Write>
    int writeRecords(const std::vector<Record> &records, int count, Write write) const
    {
        // Mode "w" empties an existing file, so a call that writes no records leaves zero bytes.
        // The "b" keeps bytes of value 0x0A from being translated where text mode does so.
        FILE *f = std::fopen(path_.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (!f)
            return INT_MIN;
        const int n = write(records.data(), count, f);
        // Closing flushes the stream, so fileBytes sees the complete file as soon as this returns.
        std::fclose(f);
        return n;
    }

    // The vector must already hold at least count records, since the read function stores into
    // them and does not grow the vector.
    template <typename Record, typename Read>
    int readRecords(std::vector<Record> &records, int count, Read read) const
    {
        FILE *f = std::fopen(path_.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (!f)
            return INT_MIN;
        const int n = read(records.data(), count, f);
        std::fclose(f);
        return n;
    }

    std::string path_;
};

TEST_F(DateTimeFile, SevenBytesPerRecordLittleEndian)
{
    // October the 10th at 10:10:10 is all bytes 0x0A, which a text-mode
    // stream would mangle; the last record has every field at its extreme.
    const std::vector<ZR_DATETIME> records = {record(2024, 3, 7, 9, 5, 1), record(2023, 10, 10, 10, 10, 10),
                                              record(65535, -1, 127, -128, 0, 59)};
    EXPECT_EQ(writeRecords(records, 3, fwrite_ZR_DATETIME), 3);
    // The year goes low byte first: 2024 is 0x07E8, written as E8 07. Negative fields are stored
    // in two's complement, so -1 is FF and -128 is 80. No padding is written between the records.
    const Bytes expected = {0xE8, 0x07, 0x03, 0x07, 0x09, 0x05, 0x01,  //
                            0xE7, 0x07, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,  //
                            0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x00, 0x3B};
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(DateTimeFile, ElevenBytesPerRecordLittleEndian)
{
    const std::vector<ZR_DATETIME2> records = {record2(2024, 3, 7, 9, 5, 1, 4, 66, 0),
                                               record2(2024, 12, 31, 23, 59, 59, 2, 365, 1)};
    EXPECT_EQ(writeRecords(records, 2, fwrite_ZR_DATETIME2), 2);
    // After the same seven bytes come the weekday, two bytes for the day of the year and the
    // daylight flag. 66 is 42 00, and 365 is 0x016D, written as 6D 01.
    const Bytes expected = {0xE8, 0x07, 0x03, 0x07, 0x09, 0x05, 0x01, 0x04, 0x42, 0x00, 0x00,  //
                            0xE8, 0x07, 0x0C, 0x1F, 0x17, 0x3B, 0x3B, 0x02, 0x6D, 0x01, 0x01};
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(DateTimeFile, ReadingPastTheEndIsOneShortAndLeavesTheRest)
{
    const std::vector<ZR_DATETIME> written = {record(2024, 3, 7, 9, 5, 1), record(2023, 10, 10, 10, 10, 10),
                                              record(65535, -1, 127, -128, 0, 59)};
    ASSERT_EQ(writeRecords(written, 3, fwrite_ZR_DATETIME), 3);
    const ZR_DATETIME untouched = record(1111, 11, 11, 11, 11, 11);
    std::vector<ZR_DATETIME> read(5, untouched);
    // Whenever the data ends early the result is the count less one, here 5 - 1 = 4 although just
    // three records were stored. It tells that the read fell short, not how many records arrived.
    EXPECT_EQ(readRecords(read, 5, fread_ZR_DATETIME), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(same(read[i], written[i])) << "record " << i;
    EXPECT_TRUE(same(read[3], untouched));
    EXPECT_TRUE(same(read[4], untouched));
}

TEST_F(DateTimeFile, ReadingPastTheEndIsOneShortAndLeavesTheRest2)
{
    // The third record has -1 in the fields that ZR_DATETIME2 adds, so the round trip also checks
    // that their sign survives.
    const std::vector<ZR_DATETIME2> written = {record2(2024, 3, 7, 9, 5, 1, 4, 66, 0),
                                               record2(2024, 12, 31, 23, 59, 59, 2, 365, 1),
                                               record2(65535, -1, 127, -128, 0, 59, -1, -1, -1)};
    ASSERT_EQ(writeRecords(written, 3, fwrite_ZR_DATETIME2), 3);
    const ZR_DATETIME2 untouched = record2(1111, 11, 11, 11, 11, 11, 1, 11, 0);
    std::vector<ZR_DATETIME2> read(5, untouched);
    EXPECT_EQ(readRecords(read, 5, fread_ZR_DATETIME2), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(same(read[i], written[i])) << "record " << i;
    EXPECT_TRUE(same(read[3], untouched));
    EXPECT_TRUE(same(read[4], untouched));
}

TEST_F(DateTimeFile, RecordCutOffAtTheEndIsNotStored)
{
    // One whole record and the first three bytes of the next.
    writeBytes({0xE8, 0x07, 0x03, 0x07, 0x09, 0x05, 0x01, 0xE9, 0x07, 0x04});
    const ZR_DATETIME untouched = record(1111, 11, 11, 11, 11, 11);
    std::vector<ZR_DATETIME> read(2, untouched);
    // The result is again the count less one, 2 - 1. The three leftover bytes must not reach the
    // second record, so a record is stored only once it is complete.
    EXPECT_EQ(readRecords(read, 2, fread_ZR_DATETIME), 1);
    EXPECT_TRUE(same(read[0], record(2024, 3, 7, 9, 5, 1)));
    EXPECT_TRUE(same(read[1], untouched));
}

TEST_F(DateTimeFile, CountOfZeroOrBelowMovesNothing)
{
    const ZR_DATETIME untouched = record(1111, 11, 11, 11, 11, 11);
    const ZR_DATETIME2 untouched2 = record2(1111, 11, 11, 11, 11, 11, 1, 11, 0);
    for (const int count : {0, -1, -5}) {
        SCOPED_TRACE(count);
        std::vector<ZR_DATETIME> one(1, untouched);
        std::vector<ZR_DATETIME2> one2(1, untouched2);
        // A count of zero or less comes back as given, so -5 returns -5 and is no error code.
        EXPECT_EQ(writeRecords(one, count, fwrite_ZR_DATETIME), count);
        EXPECT_EQ(fileBytes(), Bytes{});
        EXPECT_EQ(writeRecords(one2, count, fwrite_ZR_DATETIME2), count);
        EXPECT_EQ(fileBytes(), Bytes{});
        // Eleven bytes are enough for one record of either type, so the records stay untouched
        // because of the count and not for lack of data.
        writeBytes({0xE8, 0x07, 0x03, 0x07, 0x09, 0x05, 0x01, 0x04, 0x42, 0x00, 0x00});
        EXPECT_EQ(readRecords(one, count, fread_ZR_DATETIME), count);
        EXPECT_TRUE(same(one[0], untouched));
        EXPECT_EQ(readRecords(one2, count, fread_ZR_DATETIME2), count);
        EXPECT_TRUE(same(one2[0], untouched2));
    }
}

TEST(DateTimeFileWrite, FailedWriteStopsOneShortOfTheCount)
{
    // /dev/full refuses every byte; unbuffered, the first record fails.
    FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // With a buffer the writes would appear to succeed and the error would come at fclose. setvbuf
    // has to be called before anything else is done with the stream.
    std::setvbuf(full, nullptr, _IONBF, 0);
    const std::vector<ZR_DATETIME> records(3, record(2024, 3, 7, 9, 5, 1));
    const std::vector<ZR_DATETIME2> records2(3, record2(2024, 3, 7, 9, 5, 1, 4, 66, 0));
    // The result is 3 - 1 = 2 although no record was written, the same rule as for a read that
    // ends early.
    EXPECT_EQ(fwrite_ZR_DATETIME(records.data(), 3, full), 2);
    EXPECT_EQ(fwrite_ZR_DATETIME2(records2.data(), 3, full), 2);
    std::fclose(full);
}

// ---- Weekday -----------------------------------------------------------------

struct WeekdayCase {
    const char *name;
    int year, month, day;
    // Monday is 1, Thursday 4 and Saturday 6, the numbering that ZR_DATETIME2 also uses; -1 means
    // that no weekday could be found.
    int expected;
};

// Days and months out of range carry over: January 32 is February 1, day 0 of March is the last
// day of February, and month 13 of 2024 is January 2025. Dates at or before 1970 must not be
// mistaken for a failure. INT_MIN fails because taking 1900 from it leaves the range of int.
const WeekdayCase kWeekdays[] = {
    {"thursday_2024_03_07", 2024, 3, 7, 4},
    {"day_32_of_january_is_1_february", 2024, 1, 32, 4},
    {"day_0_of_march_is_29_february_leap", 2024, 3, 0, 4},
    {"day_0_of_march_is_28_february", 2023, 3, 0, 2},
    {"month_13_is_january_next_year", 2024, 13, 1, 3},
    {"epoch_day", 1970, 1, 1, 4},
    {"saturday_2000_01_01", 2000, 1, 1, 6},
    {"before_the_epoch_1900_01_01", 1900, 1, 1, 1},
    {"year_beyond_conversions", INT_MIN, 1, 1, -1},
};

void PrintTo(const WeekdayCase &c, std::ostream *os) { *os << c.name; }

class Weekdays : public ::testing::TestWithParam<WeekdayCase> {};

TEST_P(Weekdays, OfTheLocalDate)
{
    const WeekdayCase &c = GetParam();
    // Both zones must give the same answer, since the weekday belongs to the calendar date and
    // must not shift with the offset from UTC or with summer time.
    for (const char *zone : {kSeoul, kBerlin}) {
        useZone(zone);
        EXPECT_EQ(ZR_GetWeekday(c.year, c.month, c.day), c.expected) << zone;
    }
}

INSTANTIATE_TEST_SUITE_P(DateTime, Weekdays, ::testing::ValuesIn(kWeekdays),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Integrated dates ----------------------------------------------------------

TEST(IntegratedDate, PackAndUnpack)
{
    struct Case {
        const char *name;
        int year, month, day;
        int value;
    };
    // The value is year * 10000 + month * 100 + day, with no range check: month 13 and day 45 give
    // 20240000 + 1300 + 45. For the year 214749 the product 2147490000 is above INT_MAX and wraps
    // to a negative number.
    const Case packs[] = {
        {"ordinary", 2024, 3, 7, 20240307},
        {"fields_unchecked", 2024, 13, 45, 20241345},
        {"wraps_as_32_bits", 214749, 0, 0, static_cast<int>(2147490000u)},
    };
    for (const Case &c : packs)
        EXPECT_EQ(ZR_Calc_Integrated_YMD(c.year, c.month, c.day), c.value) << c.name;

    // Division rounds toward zero, so the parts of a negative value are negative or zero. INT_MIN
    // is -2147483648: dividing by 10000 gives -214748 with -3648 left, which splits into -36 and
    // -48.
    const Case unpacks[] = {
        {"ordinary", 2024, 3, 7, 20240307},
        {"negative_parts_take_the_sign", -2024, -3, -7, -20240307},
        {"day_only", 0, 0, 7, 7},
        {"int_min", -214748, -36, -48, INT_MIN},
    };
    for (const Case &c : unpacks) {
        // No case expects 99, so an output that is not written fails its check.
        int year = 99, month = 99, day = 99;
        ZR_Extract_YMD_from_Integrated_YMD(c.value, &year, &month, &day);
        EXPECT_EQ(year, c.year) << c.name;
        EXPECT_EQ(month, c.month) << c.name;
        EXPECT_EQ(day, c.day) << c.name;
    }
}

} // namespace
