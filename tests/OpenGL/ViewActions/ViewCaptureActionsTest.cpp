// The capture releases on a real view whose depth the test writes: the rectangle of a drag read
// back, a flat or empty capture refused with one message, a tilted one cropped into the stamp alpha
// and registered as "alpha" (also after a second capture), a cached alpha left whole, and the mesh
// capture handed to a worker while the interface is blocked.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "BackgroundTasks.h"
#include "Communicate.h"
#include "MeshCapture.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/View/ReleaseFixtures.h"
#include "Scene/Base/ElementKind.h"

#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The capture spans pixels 20 .. 29 by 10 .. 17; within it the object covers columns 22 .. 27 of
// rows 12 .. 15.
const ivec2 CAPTURE_FROM(20, 10), CAPTURE_TO(30, 18);
constexpr int COVER_X = 22, COVER_Y = 12, COVER_WIDTH = 6, COVER_HEIGHT = 4;

std::vector<float> texelsOf(const Texture2D& texture)
{
    std::vector<float> texels(texture.data.size() / sizeof(float));
    std::memcpy(texels.data(), texture.data.data(), texture.data.size());
    return texels;
}

class ViewCaptureActionsTest : public ReleaseViewFixture {
protected:
    void SetUp() override
    {
        ReleaseViewFixture::SetUp();
        savedAlpha = Rendering::instance().Alpha;
        Communicate::instance().takeQuiet();
    }
    void TearDown() override
    {
        Rendering::instance().Alpha = savedAlpha;
        ReleaseViewFixture::TearDown();
    }

    // The object's depth: a plane facing the camera, or one tilted along x (nearest at the left).
    void drawCover(bool tilted)
    {
        for (int x = 0; x < COVER_WIDTH; ++x) {
            GBufferPixel pixel;
            pixel.depth = tilted ? 0.3f + 0.05f * float(x) : 0.4f;
            writeLayer(*view->Layers, COVER_X + x, COVER_Y, 1, COVER_HEIGHT, pixel);
        }
    }

    // A press at one corner of the rectangle and the release at the other, the drag between.
    void captureBetween(int32_t code, const ivec2& from, const ivec2& to)
    {
        pressAt(code, from);
        view->pressPosition = from;
        view->dragPixels = to - from;
        releaseAt(to);
    }

    Texture2D* savedAlpha = nullptr;
};

TEST_F(ViewCaptureActionsTest, AFlatOrEmptyCaptureIsRefusedWithOneMessage)
{
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "flat" : "empty");
        SetUp();
        if (drawn)
            drawCover(false);
        QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
        Texture2D* alpha = Rendering::instance().Alpha;
        captureBetween(ActionCaptureAlpha, CAPTURE_FROM, CAPTURE_TO);
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log.at(0).at(0).toString(), "Capture is empty or flat!");
        EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Warning));
        EXPECT_EQ(Rendering::instance().Alpha, alpha);
        TearDown();
    }
}

TEST_F(ViewCaptureActionsTest, ADragWithoutExtentCapturesNothing)
{
    drawCover(true);
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    Texture2D* alpha = Rendering::instance().Alpha;
    for (const ivec2& to : {ivec2(CAPTURE_FROM.x, CAPTURE_TO.y), ivec2(CAPTURE_TO.x, CAPTURE_FROM.y)})
        captureBetween(ActionCaptureAlpha, CAPTURE_FROM, to);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(Rendering::instance().Alpha, alpha);
}

// The tilted plane becomes a float texture of its screen bounds: the nearest column 1, the
// farthest and the background 0. A drag the other way round captures the same rectangle, and so
// does one from a press past the view's corner (a view resized under the drag), whose pixels beyond
// the framebuffer count as background.
TEST_F(ViewCaptureActionsTest, ATiltedCaptureBecomesTheStampAlphaCroppedToItsBounds)
{
    const struct {
        const char* name;
        ivec2 from, to;
    } drags[] = {
        {"backwards", CAPTURE_TO, CAPTURE_FROM},
        {"from past the view's corner", ivec2(PRESS_VIEW_WIDTH + 6, PRESS_VIEW_HEIGHT + 4), CAPTURE_FROM},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        SetUp();
        drawCover(true);
        captureBetween(ActionCaptureAlpha, drag.from, drag.to);
        const Texture2D* alpha = Rendering::instance().Alpha;
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->internalFormat, GLenum(GL_R32F));
        EXPECT_EQ(alpha->format, GLenum(GL_RED));
        EXPECT_EQ(alpha->wrap, GLenum(GL_CLAMP_TO_BORDER));
        ASSERT_EQ(alpha->size, (std::vector<int>{COVER_WIDTH, COVER_HEIGHT}));
        const std::vector<float> texels = texelsOf(*alpha);
        ASSERT_EQ(texels.size(), size_t(COVER_WIDTH * COVER_HEIGHT));
        for (int y = 0; y < COVER_HEIGHT; ++y) {
            EXPECT_FLOAT_EQ(texels[size_t(y * COVER_WIDTH)], 1.0f) << "the nearest column";
            EXPECT_NEAR(texels[size_t(y * COVER_WIDTH + COVER_WIDTH - 1)], 0.0f, 1e-6) << "the farthest column";
            EXPECT_NEAR(texels[size_t(y * COVER_WIDTH + 2)], 0.6f, 1e-4);
        }
        EXPECT_EQ(actions.current, actions.selected) << "back to the selected action";
        TearDown();
    }
}

// The texture cache's "alpha" is the newest capture; an alpha the cache holds for a file is no
// capture's to delete.
TEST_F(ViewCaptureActionsTest, AlphaNamesTheNewestCaptureAndACachedAlphaStaysWhole)
{
    auto* cached = new Texture2D(2, 2, GL_R32F, GL_RED, GL_FLOAT, GL_CLAMP_TO_BORDER, GL_LINEAR);
    cached->data.assign(4 * sizeof(float), 0);
    cached->keepData = true;
    const Shared<Texture> held = TextureManager::instance().addNamed("cached alpha", Shared<Texture>(cached));
    Rendering::instance().Alpha = cached;

    drawCover(true);
    captureBetween(ActionCaptureAlpha, CAPTURE_FROM, CAPTURE_TO);
    EXPECT_EQ(cached->data.size(), 4 * sizeof(float)) << "the cached alpha is whole";
    const Texture2D* first = Rendering::instance().Alpha;
    ASSERT_TRUE(first && first != cached);

    // A second capture of only the left half of the cover.
    captureBetween(ActionCaptureAlpha, CAPTURE_FROM, ivec2(COVER_X + 3, CAPTURE_TO.y));
    const Shared<Texture> named = TextureManager::instance().add("alpha", Shared<Texture>());
    ASSERT_TRUE(named);
    EXPECT_EQ(named->size, (std::vector<int>{3, COVER_HEIGHT})) << "the newest capture";
    EXPECT_EQ(Rendering::instance().Alpha->size, (std::vector<int>{3, COVER_HEIGHT}));
    EXPECT_NE(named.object, Rendering::instance().Alpha) << "the cache holds a copy of its own";
}

// The mesh capture blocks the interface under "Capturing" and hands its own copy of the depths to
// a worker, which answers a Clay relief after the release has returned.
TEST_F(ViewCaptureActionsTest, AMeshCaptureBlocksAndBuildsTheReliefOnAWorker)
{
    drawCover(true);
    QSignalSpy blocks(&Communicate::instance(), &Communicate::BlockAllActions);
    QSignalSpy done(&Communicate::instance(), &Communicate::DoneThread);
    captureBetween(ActionCaptureMesh, CAPTURE_FROM, CAPTURE_TO);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks.at(0).at(0).toBool());
    EXPECT_EQ(blocks.at(0).at(1).value<std::string>(), "Capturing");
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(done.size() == 1 || done.wait(5000));
    EXPECT_EQ(done.at(0).at(1).toInt(), int(ToolCaptured));
    const std::unique_ptr<CaptureResult> result(static_cast<CaptureResult*>(done.at(0).at(0).value<void*>()));
    ASSERT_TRUE(result->element);
    EXPECT_EQ(result->element->Type(), ElementKindClay);
}

} // namespace
} // namespace tav::test
