// The frame render of a real view on the real context: the background of an empty scene in every
// render style (tone mapped in COLOR and PBR), the previous frame's uniforms, the instance rebuild
// on a button release, the Base action's chain, the reset request and the render to file.
//
// One view serves the whole suite, which runs in a process of its own: the view's teardown
// releases the program-wide GPU programs and the scene that later tests of a shared process use.

#include "OpenGL/GLViewFrame.h"

#include "Communicate.h"
#include "OpenGL/GLView.h"
#include "OpenGL/OpenGLManager.h"
#include "OpenGL/PointerState.h"
#include "OpenGL/Rendering.h"
#include "OpenGL/Texture.h"
#include "OpenGL/Texture2D.h"
#include "PassFixtures.h"
#include "Scene/Action.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Root.h"
#include "Scene/Scene.h"
#include "Scene/Tool.h"
#include "Support/GLContext.h"
#include "Support/GLTest.h"

#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tav::test {
namespace {

// The sides differ, so a swapped width and height fails the size checks.
constexpr int VIEW_WIDTH = 64, VIEW_HEIGHT = 48;

// The tests share one view and the program-wide singletons, so whatever a test changes there has
// to be put back: TearDown restores the saved settings and drops pending requests, while a test
// that moves the camera resets it itself.
class GLViewFrameTest : public GLTest {
protected:
    static void SetUpTestSuite()
    {
        // The context has to be current before the view is built and the environment resources are
        // compiled.
        ASSERT_TRUE(GLContext::makeCurrent());
        view = new GLView(VIEW_WIDTH, VIEW_HEIGHT);
        ASSERT_TRUE(Rendering::instance().compileEnvironmentResources());
    }
    static void TearDownTestSuite()
    {
        // The view's destructor releases GPU objects, which needs the context current again.
        GLContext::makeCurrent();
        delete view;
        view = nullptr;
    }

    void SetUp() override
    {
        GLTest::SetUp();
        gNextTextureUnit = 0;
        OpenGLManager::instance().resetState();
    }
    void TearDown() override
    {
        rendering.RenderStyle = saved.style;
        rendering.Tonemap = saved.tonemap;
        ActStruct::instance().current = saved.action;
        pointerState = savedPointer;
        // Cleared here and not at the end of a test, because a failed ASSERT leaves the test early
        // and the request would run in the next test's first frame.
        view->currentPick.reset();
        view->renderToFilePending = 0;
        view->resetRequested = 0;
        Scene::instance().clearScene(false);
    }

    // The frame's image at the view's centre.
    static vec4 centreOf(Texture2D* image)
    {
        const std::vector<float> texels = readTexels(*image);
        // Four floats per texel, row after row: for 64 by 48 the centre is row 24, column 32, so
        // the index is 4 * (24 * 64 + 32) = 6272.
        const size_t at = 4 * size_t((image->height() / 2) * image->width() + image->width() / 2);
        return vec4(texels[at], texels[at + 1], texels[at + 2], texels[at + 3]);
    }

    static GLView* view;
    // Has to stay declared above the saved values: members are initialised in declaration order,
    // and theirs read through this reference.
    Rendering& rendering = Rendering::instance();

private:
    // Filled when the fixture object is constructed, which happens anew for each test and before
    // SetUp, so these are the values from before the test's own changes.
    struct {
        int32_t style, tonemap, action;
    } saved = {rendering.RenderStyle, rendering.Tonemap, ActStruct::instance().current};
    PointerState savedPointer = pointerState;
};

GLView* GLViewFrameTest::view = nullptr;

void expectColour(const vec4& got, const vec4& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(got.x, expected.x, tolerance) << what;
    EXPECT_NEAR(got.y, expected.y, tolerance) << what;
    EXPECT_NEAR(got.z, expected.z, tolerance) << what;
    EXPECT_NEAR(got.w, expected.w, tolerance) << what;
}

// COLOR and PBR store the background as the tone mapping's inverse, so without the filmic curve
// the frame shows the background colour itself; a frame without tone mapping would show it raised
// to the gamma.
TEST_F(GLViewFrameTest, AnEmptySceneShowsTheBackgroundInEveryStyle)
{
    rendering.Tonemap = 0;
    for (int32_t style = Rendering::FLAT; style < Rendering::COUNT; ++style) {
        rendering.RenderStyle = style;
        Texture2D* image = renderFrame(*view);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), VIEW_WIDTH);
        EXPECT_EQ(image->height(), VIEW_HEIGHT);
        // Asked for after the style is set, since the answer depends on it. In COLOR and PBR it is
        // the stored inverse and not what the frame shows, so the plain colour with alpha 1
        // replaces it.
        vec4 expected = rendering.backgroundColor();
        if (rendering.RenderStylePBRorCOLOR())
            expected = vec4(rendering.BackgroundColor.x, rendering.BackgroundColor.y, rendering.BackgroundColor.z, 1);
        expectColour(centreOf(image), expected, 2e-3f, "style " + std::to_string(style));
    }
}

// Three frames: the default camera, a scale of 2, then the same camera again. The third one
// matters most: if the uniforms were handed on only when the camera moved, the previous ones would
// still be the first frame's.
TEST_F(GLViewFrameTest, ThePreviousUniformsAreTheLastFramesEvenWhenTheCameraStaysPut)
{
    view->camera = ViewCamera();
    renderFrame(*view);
    // A copy, because the next frame overwrites the uniforms in place.
    const FrameUniforms first = rendering.frameUniforms;
    view->camera.scale = 2.0;
    renderFrame(*view);
    const FrameUniforms second = rendering.frameUniforms;
    // Without a real difference between the two frames the comparisons below would prove nothing.
    ASSERT_NE(first.iWorldToScreen, second.iWorldToScreen);
    EXPECT_EQ(rendering.previousFrameUniforms.iWorldToScreen, first.iWorldToScreen);
    renderFrame(*view);
    EXPECT_EQ(rendering.previousFrameUniforms.iWorldToScreen, second.iWorldToScreen);
    EXPECT_EQ(rendering.previousFrameUniforms.viewport, (std::array<int32_t, 2>{VIEW_WIDTH, VIEW_HEIGHT}));
    EXPECT_EQ(rendering.MouseBlockFilled, 1);
    view->camera = ViewCamera();
}

TEST_F(GLViewFrameTest, OnlyAButtonReleasedThisFrameFlagsTheInstanceRebuild)
{
    // Each button takes two neighbouring entries, the state before and the state now, and the
    // number here is the index of the first. Case{2, 1, 0} therefore writes 1 to entry 2 and 0 to
    // entry 3: a release.
    struct Case {
        size_t button;
        uint8_t before, now;
        bool released;
    };
    // The held, pressed and idle cases come after the releases, so a flag left standing from an
    // earlier frame fails them.
    for (const Case& c : {Case{0, 1, 0, true}, Case{2, 1, 0, true}, Case{4, 1, 0, true}, Case{0, 1, 1, false},
                          Case{0, 0, 1, false}, Case{0, 0, 0, false}}) {
        pointerState.buttons = {};
        pointerState.buttons[c.button] = c.before;
        pointerState.buttons[c.button + 1] = c.now;
        renderFrame(*view);
        EXPECT_EQ(Scene::instance().rebuiltOnRelease, c.released) << c.button << int(c.before) << int(c.now);
    }
}

TEST_F(GLViewFrameTest, TheBaseActionCollectsTheChainOfTheHoveredInstanceOnly)
{
    // Compared again at the end: once the scene is cleared, no tool or element of this test may be
    // left alive.
    const int tools = Tool::COUNT, elements = Element::COUNT;
    {
        Tool* parent = new Tool(Shared<Element>(), mat34(), mat34(), Material());
        Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), mat34(), mat34(), Material());
        Scene::instance().root->addChild(parent);
        parent->addChild(cube);
        ActStruct::instance().current = ActionBase;
        renderFrame(*view); // the instances of the new tools
        view->currentPick.tool = cube;
        // The index is looked up after a first frame has built the instances. The next frame walks
        // from this hovered tool up to its ancestors and lists them from the top down, without the
        // root.
        view->currentPick.objectItemsElement[0] = Scene::instance().toolIndex(cube);
        renderFrame(*view);
        ASSERT_EQ(view->chainTools.size(), 2u);
        EXPECT_EQ(view->chainTools[0], parent);
        EXPECT_EQ(view->chainTools[1], cube);
        EXPECT_EQ(view->chainTransforms.size(), 2u);
        EXPECT_EQ(hoveredTool, cube);

        // The pick holds a plain pointer to the cube, so it is emptied before the scene deletes
        // the tool.
        view->currentPick.reset();
        renderFrame(*view);
        EXPECT_TRUE(view->chainTools.empty()) << "no hovered tool, no chain";
        EXPECT_TRUE(view->chainTransforms.empty());
        EXPECT_EQ(hoveredTool, nullptr);
        EXPECT_EQ(cube->flags & (Tool::FlagHoverMark | Tool::FlagActiveMark), 0) << "the frame's marks are gone";
        // Done here although TearDown clears too, because the counts below are compared before
        // TearDown runs.
        Scene::instance().clearScene(false);
    }
    EXPECT_EQ(Tool::COUNT, tools);
    EXPECT_EQ(Element::COUNT, elements);
}

// The frame is set up twice, so the previous frame's uniforms are the first set-up's, of the
// moved camera; the image and the end of the frame come once, from the inner frame.
TEST_F(GLViewFrameTest, AResetRequestRendersTheFrameTwiceAndEndsItOnce)
{
    view->camera = ViewCamera();
    renderFrame(*view);
    // Kept to prove the camera's move changed the matrix. With a single set-up the previous
    // uniforms would equal these.
    const FrameUniforms before = rendering.frameUniforms;
    view->camera.scale = 2.0;
    view->renderToFilePending = 1;
    // High enough that no file is saved. One end of frame takes 5 to 4; an end for both set-ups
    // would leave 3.
    view->saveCountdown = 5;
    view->resetRequested = 1;
    view->redraw = 1;
    Texture2D* image = renderFrame(*view);
    EXPECT_EQ(image, view->pingPong[size_t(view->current)]);
    ASSERT_NE(rendering.frameUniforms.iWorldToScreen, before.iWorldToScreen);
    EXPECT_EQ(rendering.previousFrameUniforms.iWorldToScreen, rendering.frameUniforms.iWorldToScreen);
    EXPECT_FALSE(view->resetRequested);
    EXPECT_EQ(view->saveCountdown, 4) << "the end of the frame ran once";
    EXPECT_FALSE(view->redraw);
    view->camera = ViewCamera();
}

// The countdown starts at 100 and drops by one a frame. Frame 100 brings it to 0 without saving,
// and frame 101 finds it at 0, saves the image and ends the request.
TEST_F(GLViewFrameTest, ARenderToFileOfAHundredFramesSavesOnTheHundredAndFirst)
{
    QTemporaryDir folder(QDir::tempPath() + "/vandrelis-frame-XXXXXX");
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("render.jpg");
    // A style whose background is a fixed, known colour, so the saved pixel can be checked.
    rendering.RenderStyle = Rendering::NORMALS;
    view->savePath = path.toStdString();
    view->saveCountdown = view->renderFileFrames;
    view->renderToFilePending = 1;
    ASSERT_EQ(view->renderFileFrames, 100);
    for (int frame = 1; frame <= 100; ++frame)
        renderFrame(*view);
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing saved after 100 frames";
    EXPECT_TRUE(view->renderToFilePending);
    renderFrame(*view);
    EXPECT_FALSE(view->renderToFilePending);
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.width(), VIEW_WIDTH);
    EXPECT_EQ(saved.height(), VIEW_HEIGHT);
    const QColor centre = saved.pixelColor(VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
    // The tolerance of 0.02 is about five steps of an 8-bit channel, which leaves room for the
    // loss of JPEG compression.
    EXPECT_NEAR(centre.redF(), 0.5, 0.02) << "the NORMALS background";
    EXPECT_NEAR(centre.greenF(), 0.5, 0.02);
    EXPECT_NEAR(centre.blueF(), 1.0, 0.02);
}

TEST_F(GLViewFrameTest, ARenderToFileThatCannotBeWrittenIsReportedAsAnError)
{
    // Set up before the frame, since a spy records only signals emitted after it is connected.
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    view->savePath = (QDir::tempPath() + "/vandrelis-no-such-folder/a/render.png").toStdString();
    // At 0 the very next frame tries to save, and the missing folder makes the write fail.
    view->saveCountdown = 0;
    view->renderToFilePending = 1;
    renderFrame(*view);
    // A failed save ends the request as well, so it is not tried again in each later frame.
    EXPECT_FALSE(view->renderToFilePending) << "the request is over";
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().at(1).toInt(), int(Communicate::Error));
    EXPECT_TRUE(log.first().at(0).toString().contains("render.png"));
}

} // namespace
} // namespace tav::test
