/*
 * Checks the font atlas and the text drawn from it. The first test pins the atlas and cell sizes,
 * on which the second relies for its own constants. That one draws "A B" into a cleared target,
 * reads the texels back and compares each glyph with the same cell of the source image, decoded
 * separately. Every texel outside the two glyphs must have stayed empty.
 */
#include "OpenGL/Passes/AtlasText.h"

#include "OpenGL/Passes/Fonts.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "PassFixtures.h"
#include "Support/GLTest.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tav {
namespace {

class AtlasTextTest : public test::GLTest {};

TEST_F(AtlasTextTest, TheAtlasHasThreeRowsOf32Cells)
{
    const Fonts& font = Fonts::instance();
    EXPECT_FALSE(font.loadFailed);
    // 32 cells of 7 texels make 224, and three rows of 14 make 42.
    EXPECT_EQ(font.width(), 224);
    EXPECT_EQ(font.height(), 42);
    EXPECT_FLOAT_EQ(font.cellWidth, 7.0f);
    EXPECT_FLOAT_EQ(font.cellHeight, 14.0f);
}

TEST_F(AtlasTextTest, EachLetterCopiesItsCellAndASpaceOnlyAdvances)
{
    Fonts& font = Fonts::instance();
    const QImage atlas(":/Fonts/fonts.png");
    ASSERT_FALSE(atlas.isNull());
    const int cellWidth = 7, cellHeight = 14, x0 = 4, y0 = 8;
    test::PassTarget target(64, 32);
    target.clear(0, 0, 0, 0, 0);
    // The letter shader has to be enabled before drawText.
    ASSERT_TRUE(ShaderManager::instance().ShaderDrawLetter->enable());
    drawText(font, "A B", vec2(x0, y0), vec2(64, 32), 0xFFFFFFFFu, 1.0f);
    font.disable();
    const std::vector<float> texels = test::readTexels(*target.colour());
    // Four floats a texel, of which the last, alpha, is the coverage.
    auto coverage = [&](int x, int y) { return texels[size_t((y * 64 + x) * 4 + 3)]; };

    // The atlas is mirrored on loading: the glyph's bottom row is the cell's last image row.
    auto expectCell = [&](char letter, int left) {
        const int k = letter - Fonts::FIRST_CHARACTER;
        const int cellLeft = (k % 32) * cellWidth, cellTop = (k / 32) * cellHeight;
        float ink = 0.0f;
        for (int j = 0; j < cellHeight; ++j)
            for (int i = 0; i < cellWidth; ++i) {
                // Row j = 0 of the target therefore reads image row cellTop + 13.
                const float expected = float(qRed(atlas.pixel(cellLeft + i, cellTop + cellHeight - 1 - j))) / 255.0f;
                ASSERT_NEAR(coverage(left + i, y0 + j), expected, 1e-3f) << letter << " at " << i << ", " << j;
                ink += expected;
            }
        // Guards against two blank cells matching each other.
        EXPECT_GT(ink, 5.0f) << "the glyph of " << letter << " is drawn";
    };
    expectCell('A', x0);
    expectCell('B', x0 + 2 * cellWidth);
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 64; ++i) {
            const bool inA = i >= x0 && i < x0 + cellWidth && j >= y0 && j < y0 + cellHeight;
            // The space takes one cell, so B covers x from 18 to 24.
            const bool inB = i >= x0 + 2 * cellWidth && i < x0 + 3 * cellWidth && j >= y0 && j < y0 + cellHeight;
            if (!inA && !inB)
                ASSERT_EQ(coverage(i, j), 0.0f) << "nothing drawn at " << i << ", " << j;
        }
}

} // namespace
} // namespace tav
