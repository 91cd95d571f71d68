// File sizes, stream lengths, little-endian values and blocks.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"
#include "platform/AnsiFiles.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ostrel_test::Bytes;

// 80 bytes: four little-endian values to read back, then each byte its
// own offset.
Bytes sampleContent()
{
    // At offset 0 the bytes 34 12 give 0x1234, at offset 2 they give 0x5678, and the four from
    // offset 4 give 0x9ABCDEF0, whose top bit is set.
    Bytes b = {0x34, 0x12, 0x78, 0x56, 0xF0, 0xDE, 0xBC, 0x9A};
    // Starting at 8 keeps the value equal to the index, so a wrong offset shows in the data: byte
    // 78 is 0x4E.
    for (int i = 8; i < 80; ++i)
        b.push_back(static_cast<unsigned char>(i));
    return b;
}

// The range is not checked, so from + length must stay within b.
Bytes slice(const Bytes &b, size_t from, size_t length)
{
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(from + length));
}

// The shared folder, with this file's names relative to it.
class TempFolder : public ostrel_test::TempFolder {
protected:
    void writeFile(const std::string &ansiName, const Bytes &content) const
    {
        // The namespace has to be spelled out, because the plain name would find this member
        // first.
        ostrel_test::writeFile(pathOf(ansiName), content);
    }
    Bytes readFile(const std::string &ansiName) const { return ostrel_test::readFile(pathOf(ansiName)); }
};

// ---- Size by name -------------------------------------------------------

using FileSize = TempFolder;

TEST_F(FileSize, OfAFileWithAHangulName)
{
    const std::string name = "측정 데이터.list";
    writeFile(name, Bytes(1234, 0x41));
    // The name on disk is the UTF-8 form of the same Hangul text.
    ASSERT_TRUE(fs::exists(dir_ / fs::path(u8"측정 데이터.list")));

    // A value that no size can have, so the check below shows that the call stored its result.
    int size = -7;
    EXPECT_EQ(ZR_GetFileSize(pathOf(name).c_str(), &size), 1234);
    EXPECT_EQ(size, 1234);
}

// An empty file is a success with size 0, while failure is -1 and leaves the variable alone. It is
// reset to 777 because the first call has already made it 0.
TEST_F(FileSize, EmptyFileMissingFileAndFolder)
{
    writeFile("empty.bin", {});
    int size = -7;
    EXPECT_EQ(ZR_GetFileSize(pathOf("empty.bin").c_str(), &size), 0);
    EXPECT_EQ(size, 0);

    size = 777;
    EXPECT_EQ(ZR_GetFileSize(pathOf("missing.bin").c_str(), &size), -1);
    EXPECT_EQ(size, 777) << "left untouched";
    EXPECT_EQ(ZR_GetFileSize(dir_.string().c_str(), &size), -1);
    EXPECT_EQ(size, 777) << "left untouched";
}

// ---- An open stream -----------------------------------------------------

class OpenFile : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        writeFile(kName, content_);
        // Mode "r+b" allows both reading and writing and keeps the content, but needs an existing
        // file, so the file is written first.
        stream_ = AnsiFopen(pathOf(kName).c_str(), "r+b");
        ASSERT_NE(stream_, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the stream may still be
        // null here.
        if (stream_)
            std::fclose(stream_);
        TempFolder::TearDown();
    }

    static constexpr const char *kName = "blocks.bin";
    const Bytes content_ = sampleContent();
    FILE *stream_ = nullptr;
};

TEST_F(OpenFile, LengthLeavesThePositionAlone)
{
    std::fseek(stream_, 10, SEEK_SET);
    EXPECT_EQ(ZR_Get_FileLength(stream_), 80);
    EXPECT_EQ(std::ftell(stream_), 10);
}

struct ValueCase {
    std::string name;
    long start;  // stream position before the call
    int count;
    // Counted from start, not from the beginning of the file: start 4 with offset -2 reads from
    // byte 2.
    int offset;
    uint32_t value;
};
void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.name; }

// OpenFile already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ValueAt : public OpenFile, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueAt, ReadsLittleEndianAndRestoresThePosition)
{
    const auto &c = GetParam();
    ASSERT_EQ(std::fseek(stream_, c.start, SEEK_SET), 0);
    // The cast compares bit patterns, since 0x9ABCDEF0 does not fit a signed 32-bit value.
    EXPECT_EQ(static_cast<uint32_t>(ZR_Get_File_val_cap(stream_, c.count, c.offset)), c.value);
    EXPECT_EQ(std::ftell(stream_), c.start);

    // The stream still reads from where it was.
    if (c.start < 80) {
        // A real read, in addition to ftell. With start 80 there is no byte left, and the index
        // would lie outside content_.
        EXPECT_EQ(std::fgetc(stream_), content_[static_cast<size_t>(c.start)]);
    }
}

// Bytes past the end count as zero: from offset 78 only 4E and 4F exist, which gives 0x4F4E. A
// start before the file, as in 2 - 3 = -1, gives 0, and a count of 9 is cut to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueAt,
    ::testing::Values(ValueCase{"two_bytes", 0, 2, 0, 0x1234},
                      ValueCase{"offset_from_current_position", 2, 2, 0, 0x5678},
                      ValueCase{"negative_offset", 4, 2, -2, 0x5678},
                      ValueCase{"one_byte_is_unsigned", 0, 1, 4, 0xF0},
                      ValueCase{"three_bytes", 0, 3, 4, 0xBCDEF0},
                      ValueCase{"four_bytes_fill_the_value", 0, 4, 4, 0x9ABCDEF0},
                      ValueCase{"from_the_end_position", 80, 1, -1, 0x4F},
                      ValueCase{"partly_past_the_end", 0, 4, 78, 0x4F4E},
                      ValueCase{"wholly_past_the_end", 0, 4, 200, 0},
                      ValueCase{"count_above_four_reads_four", 0, 9, 0, 0x56781234},
                      ValueCase{"count_zero_reads_nothing", 0, 0, 0, 0},
                      ValueCase{"negative_count_reads_nothing", 0, -2, 0, 0},
                      ValueCase{"before_the_start_of_the_file", 2, 2, -3, 0}),
    [](const auto &info) { return info.param.name; });

struct BlockCase {
    std::string name;
    int index;
    int size;
    int length;
    int result;
};
void PrintTo(const BlockCase &c, std::ostream *os) { *os << c.name; }

class BlockRead : public OpenFile, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockRead, ReadsWholeBlocksOnly)
{
    const auto &c = GetParam();
    constexpr size_t kGuard = 8;
    // A negative length must become 0 before the cast, as -1 would turn into a huge size.
    const size_t room = static_cast<size_t>(std::max(c.length, 0));
    Bytes buffer(room + kGuard, 0xEE);
    EXPECT_EQ(ZR_Get_FileBlock(stream_, c.index, c.size, buffer.data(), c.length), c.result);
    // The zero_length case succeeds with a start at 100 * 16 = 1600, far outside content_, so the
    // slice is taken only for a positive length.
    if (c.result == 1 && c.length > 0) {
        const size_t from = static_cast<size_t>(c.index) * static_cast<size_t>(c.size);
        EXPECT_EQ(slice(buffer, 0, room), slice(content_, from, room));
    }
    // Checked for failed reads too; what a failed read leaves within the length is not checked.
    EXPECT_EQ(slice(buffer, room, kGuard), Bytes(kGuard, 0xEE)) << "written past the length";
}

// A block starts at index * size and must lie wholly inside the 80 bytes: 4 * 16 + 16 = 80 just
// fits, 9 * 8 + 16 = 88 does not. For start_beyond_32_bits the product is 2^32, which would wrap
// to 0 in 32 bits and wrongly read the first block.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockRead,
    ::testing::Values(BlockCase{"fourth_block_of_16", 3, 16, 16, 1},
                      BlockCase{"first_block", 0, 8, 8, 1},
                      BlockCase{"last_whole_block", 4, 16, 16, 1},
                      BlockCase{"shorter_than_the_block", 2, 16, 5, 1},
                      BlockCase{"runs_past_the_end", 9, 8, 16, 0},
                      BlockCase{"starts_past_the_end", 10, 16, 16, 0},
                      BlockCase{"zero_length", 100, 16, 0, 1},
                      BlockCase{"negative_start", -1, 16, 4, 0},
                      BlockCase{"start_beyond_32_bits", 65536, 65536, 4, 0},
                      BlockCase{"negative_length", 0, 16, -1, 0}),
    [](const auto &info) { return info.param.name; });

TEST_F(OpenFile, PutWritesWhereGetReads)
{
    const Bytes block = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    EXPECT_EQ(ZR_Put_FileBlock(stream_, 2, 8, block.data(), 8), 1);
    Bytes back(8);
    EXPECT_EQ(ZR_Get_FileBlock(stream_, 2, 8, back.data(), 8), 1);
    EXPECT_EQ(back, block);

    // A length of zero succeeds without writing; a negative length or index is refused.
    EXPECT_EQ(ZR_Put_FileBlock(stream_, 0, 8, block.data(), 0), 1);
    EXPECT_EQ(ZR_Put_FileBlock(stream_, 0, 8, block.data(), -1), 0);
    EXPECT_EQ(ZR_Put_FileBlock(stream_, -2, 8, block.data(), 8), 0);

    // Only bytes 16 to 23 changed on disk.
    std::fflush(stream_);
    Bytes expected = content_;
    std::copy(block.begin(), block.end(), expected.begin() + 16);
    // Reads the file by name and not through stream_, so the flush above has to come first. It
    // also shows that the three calls with zero or negative arguments changed nothing.
    EXPECT_EQ(readFile(kName), expected);
}

// The write starts at 11 * 8 = 88, eight bytes past the end, and ends at 92. Block 10 covers the
// gap from 80 to 87, which must read as zeros.
TEST_F(OpenFile, PutPastTheEndGrowsTheFile)
{
    const Bytes tail = {1, 2, 3, 4};
    EXPECT_EQ(ZR_Put_FileBlock(stream_, 11, 8, tail.data(), 4), 1);
    EXPECT_EQ(ZR_Get_FileLength(stream_), 92);
    // Filled with 0xEE so that the zeros can only come from the read.
    Bytes gap(8, 0xEE);
    EXPECT_EQ(ZR_Get_FileBlock(stream_, 10, 8, gap.data(), 8), 1);
    EXPECT_EQ(gap, Bytes(8, 0));
}

TEST_F(TempFolder, TransfersAgainstTheStreamsModeFail)
{
    writeFile("data.bin", sampleContent());
    FILE *readOnly = AnsiFopen(pathOf("data.bin").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    const Bytes block(4, 0x55);
    EXPECT_EQ(ZR_Put_FileBlock(readOnly, 0, 4, block.data(), 4), 0);
    std::fclose(readOnly);
    // Compared after fclose, when bytes left in the stream's buffer would have reached the file.
    EXPECT_EQ(readFile("data.bin"), sampleContent());

    // Append mode forbids reading but keeps the 80 bytes, so the read fails because of the mode
    // and not for lack of data; "wb" would have emptied the file.
    FILE *writeOnly = AnsiFopen(pathOf("data.bin").c_str(), "ab");
    ASSERT_NE(writeOnly, nullptr);
    Bytes buffer(4);
    EXPECT_EQ(ZR_Get_FileBlock(writeOnly, 0, 4, buffer.data(), 4), 0);
    std::fclose(writeOnly);
}

} // namespace
