/*
 * Checks the text made from a group's packed words and the choice between decimal and hexadecimal
 * for a single word. The inputs are synthetic: each entry is built from its own number, so the
 * expected text can be assembled by hand and a misplaced entry shows itself. One test compares the
 * entire text for one primitive, another looks only at the line feeds and the end of a longer
 * table.
 */
#include "Scene/Tools/SDFTool/SDFShadertoyText.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

// N primitives whose entry k holds the words (k, k + 1, 0x20000000, 0x3f800000).
ShadertoyCommon numberedEntries(int primitives)
{
    ShadertoyCommon common;
    common.primitives = primitives;
    // Each primitive takes 14 entries. The two fixed words make every entry print one large number
    // in decimal and one in hexadecimal.
    for (uint32_t k = 0; k < uint32_t(14 * primitives); ++k)
        common.values.push_back({k, k + 1, 0x20000000u, 0x3f800000u});
    return common;
}

TEST(SDFShadertoyTextTest, WordsTakeTheShorterForm)
{
    struct Case {
        uint32_t word;
        const char* text;
    };
    // The shorter spelling wins and a tie goes to hexadecimal: 99999999 has 8 digits against 9
    // characters, while 100000000 and 0x5f5e100 both have 9.
    const Case cases[] = {
        {0, "0"},
        {9, "9"},
        {0x20000000u, "536870912"},
        {0x3f800000u, "0x3f800000"},
        {99999999u, "99999999"},
        {100000000u, "0x5f5e100"},
        {0xffffffffu, "0xffffffff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadertoyWord(c.word), c.text) << c.word;
}

TEST(SDFShadertoyTextTest, OnePrimitiveGroupGivesTheWholeText)
{
    ShadertoyCommon common = numberedEntries(1);
    common.boxExtent = dvec3(2.04, 1.02, 0.5);
    std::string entries;
    // Entries follow each other without a separator, and 14 of them end before the first line
    // feed.
    for (int k = 0; k < 14; ++k)
        entries += "R(" + std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(k + 1) +
                   ",536870912,0x3f800000)";
    const std::string expected = std::string("/*** Shadertoy Common - exported from Vandrelis: ") +
                                 SHADERTOY_EXPORT_ADDRESS +
                                 " ***/\n\n"
                                 "/*** YOU CAN MODIFY THESE ***/\n\n"
                                 "const float FOV = 60.0;\n"
                                 "const float ZOOM = 2.0;\n"
                                 "const int BEZIER_SEGMENTS = 32;\n"
                                 "const int MAX_ITERATIONS = 50;\n"
                                 "const float CORRECTION = 1.00000; // between 0+ and 1\n"
                                 "\n/*** DO NOT MODIFY ***/\n\n"
                                 "#define N 1\n\n"
                                 "vec4 value(int i) { switch (i) {\n"
                                 "#define R(n,i0,i1,i2,i3) case n: return "
                                 "vec4(intBitsToFloat(i0),intBitsToFloat(i1),intBitsToFloat(i2),intBitsToFloat(i3));\n" +
                                 entries +
                                 "default: return vec4(0);}}\n"
                                 "\n"
                                 "const vec3 OBB_half_size = vec3(2.04000,1.02000,0.50000);\n";
    EXPECT_EQ(shadertoyCommonText(common), expected);
}

TEST(SDFShadertoyTextTest, LineFeedsComeBeforeEntries63And127)
{
    // 15 primitives give entries 0 to 209, enough for breaks before 63, 127 and 191.
    const std::string text = shadertoyCommonText(numberedEntries(15));
    EXPECT_NE(text.find(")\nR(63,"), std::string::npos);
    EXPECT_NE(text.find(")\nR(127,"), std::string::npos);
    EXPECT_NE(text.find("0x3f800000)R(64,"), std::string::npos);
    EXPECT_NE(text.find(")\nR(191,"), std::string::npos);
    EXPECT_EQ(text.find(")\nR(62,"), std::string::npos);
    EXPECT_NE(text.find("R(209,209,210,536870912,0x3f800000)default"), std::string::npos) << "14 N entries";
}

} // namespace
} // namespace tav
