/*
 * Exercises the reading of binary scene records: failure state, windows that limit reads, byte
 * order, older float transforms, text, counts and typed fields. Cases with data put known bytes
 * into a RecordFile, read them through its FileInput and then look at both the values and the
 * state of the input. Targets hold a recognisable value before a read that must fail, so an
 * untouched target can be told from one that was overwritten. Failure lasts until it is cleared,
 * which is why cases that go on reading clear it first and others start again with a new file.
 */
#include "Scene/File/Records/FileInput.h"

#include "Scene/File/Records/SceneStream.h"
#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// The words are stored lowest byte first, so the bytes run 1, 2, 3 up to 8 and the byte at offset
// n is n + 1. A single byte read therefore tells where the input stood.
std::string bytesOneToEight() { return ByteWriter().u32(0x04030201u).u32(0x08070605u).bytes(); }

TEST(FileInputTest, AReadPastTheDataFailsLeavesTheValueAndStopsAtTheEnd)
{
    RecordFile file(ByteWriter().u16(7).bytes());
    FileInput& in = file.input();
    int32_t value = 42;
    in >> value;
    // Two bytes cannot fill an int32, so the read fails as a whole: 42 stays, and the input
    // reports its end although the two bytes were never delivered.
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(in.atEnd());
}

TEST(FileInputTest, FailureIsStickyUntilCleared)
{
    RecordFile file(bytesOneToEight());
    FileInput& in = file.input();
    in.markFailed();
    // Nothing has been read of the eight bytes; the failure alone makes the input report its end,
    // so a loop that runs until atEnd() stops.
    EXPECT_TRUE(in.atEnd());
    uint8_t byte = 0;
    // Seeking succeeds but does not lift the failure: the read after it leaves 0 where the first
    // byte would have given 1.
    ASSERT_TRUE(in.seek(0));
    in >> byte;
    EXPECT_EQ(byte, 0);
    in.clearFailure();
    ASSERT_TRUE(in.seek(0));
    in >> byte;
    EXPECT_EQ(byte, 1);
}

TEST(FileInputTest, AWindowBoundsReadsAndLeavesAtItsEnd)
{
    RecordFile file(bytesOneToEight());
    FileInput& in = file.input();
    {
        RecordWindow window(in, 3);
        EXPECT_TRUE(window.fits());
        EXPECT_EQ(in.bytesLeft(), 3);
        // Four bytes are asked of a window of three, so the read fails even though the file itself
        // holds eight.
        uint32_t word = 0;
        in >> word;
        EXPECT_TRUE(in.failed());
        // Without this the failure would outlast the window, and the byte read after the block
        // would stay 0.
        in.clearFailure();
    }
    // Leaving the block moves the input to the window's end and gives back the file's own limit,
    // whatever was read inside. The next byte is the one at offset 3, which is 4.
    EXPECT_EQ(in.position(), 3);
    EXPECT_EQ(in.limit(), 8);
    uint8_t byte = 0;
    in >> byte;
    EXPECT_EQ(byte, 4);
}

TEST(FileInputTest, AWindowNeverReachesPastTheEnclosingOne)
{
    RecordFile file(bytesOneToEight());
    FileInput& in = file.input();
    RecordWindow outer(in, 4);
    // A hundred bytes are requested where the outer window has four: the inner one reports that it
    // does not fit and the limit stays at 4.
    RecordWindow inner(in, 100);
    EXPECT_FALSE(inner.fits());
    EXPECT_EQ(in.limit(), 4);
    // A negative length counts as not fitting and leaves nothing to read, rather than moving the
    // limit backwards.
    RecordWindow negative(in, -5);
    EXPECT_FALSE(negative.fits());
    EXPECT_TRUE(in.atEnd());
}

TEST(FileInputTest, ReadsAreLittleEndian)
{
    RecordFile file(bytesOneToEight());
    FileInput& in = file.input();
    uint16_t low = 0;
    int16_t high = 0;
    uint32_t word = 0;
    in >> low >> high >> word;
    EXPECT_EQ(low, 0x0201);
    EXPECT_EQ(high, 0x0403);
    EXPECT_EQ(word, 0x08070605u);
    EXPECT_FALSE(in.failed());
}

// Sixteen float32 of older files, row by row or group by group: either way the fourth row or
// element of each group is dropped, and a read the data cannot hold keeps the value.
TEST(FileInputTest, FloatTransformsInEitherOrder)
{
    float f[16];
    // Each element equals its own index, so the expected matrices below read as lists of source
    // positions.
    for (int i = 0; i < 16; ++i)
        f[i] = float(i);
    struct Case {
        FloatMatrixOrder order;
        mat34 expected;
    };
    // With Rows, element 1 of the result is f[4] and f[12] to f[15] are dropped; with Columns,
    // element 1 is f[1] and f[3], f[7], f[11] and f[15] are dropped.
    for (const Case& c : {Case{FloatMatrixOrder::Rows, mat34{{0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}}},
                          Case{FloatMatrixOrder::Columns, mat34{{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}}}}) {
        SCOPED_TRACE(c.order == FloatMatrixOrder::Rows ? "rows" : "columns");
        EXPECT_EQ(floatTransformToDouble(f, c.order), c.expected);
        RecordFile file(ByteWriter().floats16(f).bytes());
        mat34 read;
        EXPECT_TRUE(readFloatTransform(file.input(), read, c.order));
        EXPECT_EQ(read, c.expected);

        // Sixteen floats take 64 bytes, so 63 is one byte short of a whole transform.
        RecordFile cut(ByteWriter().floats16(f).bytes().substr(0, 63));
        mat34 kept;
        // Element 9 is marked by hand and element 0 keeps the 1 of a new mat34; both must survive,
        // so no part of the transform may be stored before all of it is read.
        kept[9] = 7.0;
        EXPECT_FALSE(readFloatTransform(cut.input(), kept, c.order));
        EXPECT_EQ(kept[9], 7.0);
        EXPECT_EQ(kept[0], 1.0);
    }
    {
        SceneVersion version(20161025);
        EXPECT_EQ(toolRecordMatrixOrder(), FloatMatrixOrder::Columns);
    }
    {
        SceneVersion version(20161026);
        EXPECT_EQ(toolRecordMatrixOrder(), FloatMatrixOrder::Rows);
    }
}

TEST(FileInputTest, AFileThatCannotBeOpenedIsEmpty)
{
    FileInput in(QStringLiteral("/nonexistent/folder/scene.tvs"));
    EXPECT_FALSE(in.isOpen());
    EXPECT_TRUE(in.atEnd());
    uint8_t byte = 9;
    in >> byte;
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(byte, 9);
}

// Text fields and counts come from the file: a length that the data cannot hold fails before
// anything is allocated for it.
TEST(FileInputTest, TextAndCountsBeyondTheDataFail)
{
    struct Case {
        const char* name;
        int32_t length;
    };
    // Only the three bytes of "abc" follow the length, so 4 is the smallest length that must fail.
    for (const Case& c : {Case{"negative", -1}, Case{"huge", 0x7FFFFFFF}, Case{"one too many", 4}}) {
        SCOPED_TRACE(c.name);
        RecordFile file(ByteWriter().i32(c.length).raw("abc").bytes());
        std::string text = "kept";
        file.input() >> text;
        EXPECT_TRUE(file.input().failed());
        EXPECT_EQ(text, "kept");

        // A second file is needed because the first input has already failed and would stay so.
        RecordFile counted(ByteWriter().i32(c.length).raw("abc").bytes());
        EXPECT_EQ(readCount(counted.input(), 1), 0);
        EXPECT_TRUE(counted.input().failed());
    }
}

TEST(FileInputTest, TextRoundTrip)
{
    std::ostringstream out;
    writeText(out, "Common 0");
    writeText(out, "");
    RecordFile file(out.str());
    std::string first;
    // The second target starts out filled, so an empty text has to overwrite it and not merely be
    // skipped.
    std::string second = "x";
    file.input() >> first >> second;
    EXPECT_EQ(first, "Common 0");
    EXPECT_EQ(second, "");
    EXPECT_TRUE(file.input().atEnd());
}

TEST(FileInputTest, TypedFieldsRoundTripThroughAnyStream)
{
    mat34 m;
    // The values go from -1 to 1.75 in quarters, which a double holds exactly, so the matrices can
    // be compared for equality.
    for (int i = 0; i < 12; ++i)
        m[i] = i * 0.25 - 1.0;
    std::ostringstream out;
    writeInt32(out, -7);
    writeUInt32(out, 0xABCDEF02u);
    writeFloat(out, 1.5f);
    writeDouble(out, -2.25);
    writeMat34(out, m);
    writeBool(out, true);
    // The unsigned value follows the four bytes of the first integer, and its lowest byte, 02,
    // comes first.
    EXPECT_EQ(out.str().substr(4, 4), std::string("\x02\xEF\xCD\xAB", 4));

    RecordFile file(out.str());
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    double d = 0;
    mat34 read;
    bool b = false;
    file.input() >> i >> u >> f >> d >> read >> b;
    EXPECT_FALSE(file.input().failed());
    EXPECT_EQ(i, -7);
    EXPECT_EQ(u, 0xABCDEF02u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(read, m);
    EXPECT_TRUE(b);
}

} // namespace
} // namespace tav::test
