// The crop of a captured depth rectangle into a stamp alpha: a table of small grids, each with the
// cropped size and values it must give, read back from the start of the grid.

#include "OpenGL/ViewActions/DepthToAlpha.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
namespace {

constexpr float BG = 1.0f; // the background

TEST(DepthToAlphaTest, TheCoveredRectangleIsCroppedAndNormalisedInPlace)
{
    const struct {
        const char* name;
        int width, height;
        std::vector<float> depths;
        int croppedWidth, croppedHeight;
        std::vector<float> alpha; // the start of the grid afterwards
    } cases[] = {
        {"all background", 3, 2, {BG, BG, BG, BG, BG, BG}, 3, 2, {BG, BG, BG, BG, BG, BG}},
        {"flat", 3, 2, {BG, 0.4f, 0.4f, BG, 0.4f, BG}, 3, 2, {BG, 0.4f, 0.4f, BG, 0.4f, BG}},
        {"tilted over the whole grid", 3, 1, {0.2f, 0.3f, 0.4f}, 3, 1, {1.0f, 0.5f, 0.0f}},
        {"partly covered, the background zero",
         3,
         3,
         {BG, BG, BG, BG, 0.2f, 0.6f, BG, BG, 0.4f},
         2,
         2,
         {1.0f, 0.0f, 0.0f, 0.5f}},
        // Rows of four read with the old width as the stride, written as rows of two.
        {"the old width as the stride",
         4,
         3,
         {BG, BG, BG, BG, BG, BG, 0.5f, 0.1f, BG, BG, 0.3f, BG},
         2,
         2,
         {0.0f, 1.0f, 0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> grid = c.depths;
        int width = c.width, height = c.height;
        cropDepthToAlpha(grid.data(), width, height);
        EXPECT_EQ(width, c.croppedWidth);
        EXPECT_EQ(height, c.croppedHeight);
        ASSERT_GE(grid.size(), c.alpha.size());
        for (size_t i = 0; i < c.alpha.size(); ++i)
            EXPECT_FLOAT_EQ(grid[i], c.alpha[i]) << "cell " << i;
    }
}

} // namespace
} // namespace tav
