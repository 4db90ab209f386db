// The frame texture on the real context: its size from the frame count and texels equal to the
// point frames.

#include "OpenGL/Device/Texture2D.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Support/GLTest.h"

#include <cstring>
#include <vector>

namespace tav::test {
namespace {

// Uploads a curve's point frames with updateFrameTexture and reads the texels back to compare them
// with the frames in memory. A frame is four columns of three floats, one texel per column, and
// the frames follow each other without gaps. Changed points reach the texture only through another
// update.
class CurveFrameTextureTest : public GLTest {};

TEST_F(CurveFrameTextureTest, TexelsHoldThePointFramesFourColumnsEach)
{
    struct Case {
        const char* name;
        std::unique_ptr<Curve> curve;
        int width, height;
    };
    std::vector<Case> cases;
    cases.push_back({"five frames",
                     orientedChain({vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(1, 1, 2), vec3(3, 1, 2)}), 4, 5});
    auto loop = std::make_unique<Curve>();
    loop->setOriented(true);
    loop->addPoint(vec3(1, 2, 3), 2.0f, 0.0f, false, -1);
    // A segment from the point to itself closes the loop, so a single point yields a single frame.
    loop->addSegment(0, 0, -1, -1, false, false);
    loop->changed(0);
    // The size follows from four texels per frame: five frames need 20, held as 4 x 5, and one
    // frame needs 4, held as 2 x 2.
    cases.push_back({"one frame", std::move(loop), 2, 2});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve& curve = *c.curve;
        ASSERT_TRUE(curve.updateFrameTexture());
        EXPECT_FALSE(curve.frameTextureDirty);
        ASSERT_TRUE(curve.frameTexture);
        EXPECT_EQ(curve.frameTexture->width(), c.width);
        EXPECT_EQ(curve.frameTexture->height(), c.height);

        std::vector<float> texels(size_t(c.width * c.height * 3));
        ASSERT_EQ(curve.frameTexture->readBackInto(texels.data()), int(texels.size() * sizeof(float)));
        for (size_t i = 0; i < curve.pointFrames.size(); ++i)
            EXPECT_EQ(std::memcmp(&texels[12 * i], curve.pointFrames[i].columns, sizeof(CurvePointFrame)), 0)
                << "frame " << i;
        // The fourth column of a frame is the position of its point.
        EXPECT_EQ(curve.pointFrames.back().columns[3], curve.points.back().position);

        // A copy has no texture of its own until it uploads one.
        Curve copy(curve);
        EXPECT_FALSE(copy.frameTexture);
        ASSERT_TRUE(copy.updateFrameTexture());
        EXPECT_NE(copy.frameTexture.get(), curve.frameTexture.get());
    }
}

TEST_F(CurveFrameTextureTest, AMovedPointReachesTheTextureAfterATouch)
{
    auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
    ASSERT_TRUE(curve->updateFrameTexture());
    curve->points[2].position = vec3(2, 5, 0);
    // Writing to the point directly does not tell the curve that its frames are out of date;
    // touch() does.
    curve->touch();
    ASSERT_TRUE(curve->updateFrameTexture());
    std::vector<float> texels(size_t(curve->frameTexture->width() * curve->frameTexture->height() * 3));
    curve->frameTexture->readBackInto(texels.data());
    // Frame 2 starts at float 2 * 12 = 24 and its position column 9 floats later, at 33.
    EXPECT_EQ(vec3(texels[33], texels[34], texels[35]), vec3(2, 5, 0));
}

} // namespace
} // namespace tav::test
