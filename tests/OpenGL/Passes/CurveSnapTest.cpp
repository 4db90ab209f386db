// The pick window's snap to thin curves on the real context: a pick reads the nearest curve pixel
// closer than eight pixels (below squared distance 64; no pixel lies at 62 or 63), the first of
// equal ones, and its own pixel away from curves, at the edges of the image too.

#include "OpenGL/Passes/CurveSnap.h"

#include "OpenGL/Device/FBO.h"
#include "PassFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tav {
namespace {

constexpr int IMAGE = 64;
// The render-flag words of the normal target's w: a curve pixel and a plain surface pixel.
constexpr int32_t FLAGS_NON_EMPTY = 1 << 29;
constexpr int32_t CURVE_FLAGS = FLAGS_NON_EMPTY | (1 << 26);
constexpr int32_t SURFACE_FLAGS = FLAGS_NON_EMPTY;

float flagsAsFloat(int32_t flags)
{
    float stored;
    std::memcpy(&stored, &flags, sizeof stored);
    return stored;
}

class CurveSnapTest : public test::GLTest {
protected:
    // A 64 x 64 normal image of surface pixels with curve pixels at the given positions.
    Shared<Texture2D> normals(const std::vector<ivec2>& curves)
    {
        std::vector<float> texels(size_t(IMAGE) * IMAGE * 4, 0.0f);
        for (size_t i = 0; i < texels.size(); i += 4) {
            texels[i + 2] = 1.0f;
            texels[i + 3] = flagsAsFloat(SURFACE_FLAGS);
        }
        for (const ivec2& c : curves)
            texels[(size_t(c.y) * IMAGE + size_t(c.x)) * 4 + 3] = flagsAsFloat(CURVE_FLAGS);
        return test::floatImage(IMAGE, IMAGE, texels);
    }

    FBOTexture window{FBO::dsNone, PICK_WINDOW_SIZE, PICK_WINDOW_SIZE, {{GL_RG32I, GL_RG_INTEGER, GL_INT, GL_NEAREST}}};
};

TEST_F(CurveSnapTest, APickReadsTheNearestCurvePixelWithinReach)
{
    const struct {
        const char* name;
        std::vector<ivec2> curves;
        ivec2 pick, read;
    } cases[] = {
        {"no curve", {}, {30, 30}, {30, 30}},
        {"on the curve", {{30, 30}}, {30, 30}, {30, 30}},
        {"squared distance 61, the farthest that snaps", {{36, 35}}, {30, 30}, {36, 35}},
        {"squared distance 64", {{38, 30}}, {30, 30}, {30, 30}},
        {"squared distance 65", {{37, 34}}, {30, 30}, {30, 30}},
        {"the nearer of two", {{36, 30}, {30, 33}}, {30, 30}, {30, 33}},
        {"the first in row order of two as near", {{33, 30}, {30, 27}}, {30, 30}, {30, 27}},
        {"at the image's corner", {{2, 1}}, {0, 0}, {2, 1}},
        {"at the image's far corner, nothing near", {}, {63, 63}, {63, 63}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shared<Texture2D> image = normals(c.curves);
        const ivec2 read = snapToCurve(window, *image.object, c.pick.x, c.pick.y);
        EXPECT_EQ(read.x, c.read.x);
        EXPECT_EQ(read.y, c.read.y);
    }
}

} // namespace
} // namespace tav
