/*
 * Checks the halving chain of minimum and maximum textures on a live GL context: first its level
 * sizes, then the depth range read through it. buildMinMaxChain makes the levels, depthMinMax
 * takes them with a source image and returns the nearest and farthest depth, and Chain frees them
 * when a test leaves its scope.
 */
#include "OpenGL/Passes/DepthRange.h"

#include "OpenGL/Device/FBO.h"
#include "PassFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace tav {
namespace {

// Owns the levels of a chain for the length of a test.
struct Chain {
    Chain(int width, int height) : levels(buildMinMaxChain(width, height)) {}
    ~Chain()
    {
        for (FBOTexture* level : levels)
            delete level;
    }
    std::vector<std::pair<int, int>> sizes() const
    {
        std::vector<std::pair<int, int>> result;
        for (const FBOTexture* level : levels)
            result.emplace_back(level->Width, level->Height);
        return result;
    }
    std::deque<FBOTexture*> levels;
};

class DepthRangeTest : public test::GLTest {};

TEST_F(DepthRangeTest, ChainLevelsHalveDownToAtMost64Texels)
{
    using Sizes = std::vector<std::pair<int, int>>;
    // Odd sizes round up, and the first level with at most 64 texels ends the chain: 17 x 17 gives
    // 9 x 9 = 81, still too many, then 5 x 5 = 25. Even a 1 x 1 image gets one level.
    const struct {
        int width, height;
        Sizes levels;
    } cases[] = {
        {1920, 1080, {{960, 540}, {480, 270}, {240, 135}, {120, 68}, {60, 34}, {30, 17}, {15, 9}, {8, 5}}},
        {16, 8, {{8, 4}}},
        {17, 17, {{9, 9}, {5, 5}}},
        {1, 1, {{1, 1}}},
    };
    for (const auto& c : cases) {
        Chain chain(c.width, c.height);
        EXPECT_EQ(chain.sizes(), c.levels) << c.width << " x " << c.height;
        EXPECT_EQ(chain.levels.front()->texture.front()->internalFormat, GLenum(GL_RG32F));
    }
}

TEST_F(DepthRangeTest, TheRangeLeavesTheBackgroundOutOfTheMaximum)
{
    const int width = 37, height = 23;
    std::vector<float> depths(size_t(width * height), 1.0f);
    depths[size_t(width * height - 1)] = 0.2f; // last row and column: reached only through clamping
    depths[size_t(5 * width + 3)] = 0.7f;
    depths[size_t(11 * width + 20)] = 0.45f;
    depths[size_t(2 * width + 30)] = 0.999995f; // counts as background
    Shared<Texture2D> source = test::floatValues(width, height, depths);
    Chain chain(width, height);
    const std::pair<float, float> range = depthMinMax(source.object, chain.levels);
    EXPECT_FLOAT_EQ(range.first, 0.2f);
    EXPECT_FLOAT_EQ(range.second, 0.7f);
    EXPECT_EQ(gDrawFramebuffer, 0u);
    EXPECT_EQ(gReadFramebuffer, 0u);
    EXPECT_EQ(gNextTextureUnit, 0);

    // An image of background alone has no depth to report, and the pair comes back inverted,
    // minimum 1 above maximum 0. The chain is used a second time here, so nothing of the first
    // range may remain in it.
    Shared<Texture2D> background = test::floatValues(width, height, std::vector<float>(depths.size(), 1.0f));
    EXPECT_EQ(depthMinMax(background.object, chain.levels), std::make_pair(1.0f, 0.0f));
}

} // namespace
} // namespace tav
