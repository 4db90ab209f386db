/*
 * Reads a material in the two layouts that scene versions select, and checks the byte order of
 * written words. The SceneVersion has to exist before the read and the size query, since both
 * depend on it.
 */
#include "Scene/File/Records/MaterialRecord.h"

#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

TEST(MaterialRecordTest, FromVersion20211202TheWordsAreStoredAsTheyAre)
{
    SceneVersion version(20211202);
    const ByteWriter bytes = ByteWriter().u32(0x11111111u).u32(0x22222222u).u32(0x33333333u).u32(0x44444444u);
    RecordFile file(bytes.bytes());
    Material material;
    file.input() >> material;
    EXPECT_EQ(material.words, (MaterialWords{0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u}));
    EXPECT_EQ(materialStreamSize(), 16);
}

// Older files hold 16-bit channels, then metalness before roughness.
TEST(MaterialRecordTest, BeforeVersion20211202ChannelsAreSixteenBitsWithMetalnessFirst)
{
    SceneVersion version(20211201);
    ByteWriter bytes;
    bytes.u16(0xFFFF).u16(0x8000).u16(0).u16(0xFFFF); // colour
    bytes.u16(0).u16(0x1000).u16(0).u16(0);           // light
    bytes.i16(32767).i16(-32768);                     // metalness, roughness
    RecordFile file(bytes.bytes());
    Material material;
    // The record holds no such field, so reading must leave it at 3.
    material.value = 3.0f;
    file.input() >> material;
    EXPECT_FALSE(file.input().failed());
    EXPECT_TRUE(file.input().atEnd());
    EXPECT_EQ(materialStreamSize(), 20);
    // Sixteen-bit channels come out in 13 bits, an eighth of what was stored: 0xFFFF gives 8191,
    // 0x8000 gives 4096 and 0x1000 gives 512.
    EXPECT_EQ(material.colorBits(0), 8191);
    EXPECT_EQ(material.colorBits(1), 4096);
    EXPECT_EQ(material.lightBits(1), 512);
    // The signed range is shifted to start at zero and reduced to 12 bits, so 32767 becomes 4095
    // and -32768 becomes 0.
    EXPECT_EQ(material.metalness(), 4095);
    EXPECT_EQ(material.roughness(), 0);
    EXPECT_EQ(material.value, 3.0f);
}

TEST(MaterialRecordTest, WordsAreWrittenLittleEndian)
{
    std::ostringstream out;
    writeMaterialWords(out, Material::DEFAULT_WORDS);
    // The length is passed explicitly because the second byte is zero and would otherwise end the
    // literal.
    EXPECT_EQ(out.str().substr(0, 4), std::string("\x20\x00\xF8\xFF", 4));
    EXPECT_EQ(out.str().size(), 16u);
}

} // namespace
} // namespace tav::test
