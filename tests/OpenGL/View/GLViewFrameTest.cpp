// The frame render of a real view on the real context: the background of an empty scene and a
// mesh in every render style (tone mapped in COLOR and PBR), the previous frame's uniforms, the
// instance rebuild on a button release, the Base action's chain, the reset request and the render
// to file.
//
// One view serves the whole suite, which runs in a process of its own: the view's teardown
// releases the program-wide GPU programs and the scene that later tests of a shared process use.

#include "OpenGL/View/GLViewFrame.h"

#include "Communicate.h"
#include "Math/Rotation.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/GLContext.h"
#include "Support/GLTest.h"

#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tav::test {
namespace {

constexpr int VIEW_WIDTH = 64, VIEW_HEIGHT = 48;

class GLViewFrameTest : public GLTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(GLContext::makeCurrent());
        view = new GLView(VIEW_WIDTH, VIEW_HEIGHT);
        ASSERT_TRUE(Rendering::instance().compileEnvironmentResources());
    }
    static void TearDownTestSuite()
    {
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
        view->currentPick.reset();
        view->renderToFilePending = 0;
        view->resetRequested = 0;
        Scene::instance().clearScene(false);
    }

    static GLView* view;
    Rendering& rendering = Rendering::instance();

private:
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

vec4 pixelOf(Texture* texture, int x, int y)
{
    auto* image = static_cast<Texture2D*>(texture);
    const std::vector<float> texels = readTexels(*image);
    const size_t at = 4 * size_t(y * image->width() + x);
    return vec4(texels[at], texels[at + 1], texels[at + 2], texels[at + 3]);
}

// The background a frame shows with the tone mapping's filmic curve off: the style's background,
// which COLOR and PBR store as the tone mapping's inverse of the background colour.
vec4 backgroundShown()
{
    const Rendering& rendering = Rendering::instance();
    if (!rendering.RenderStylePBRorCOLOR())
        return rendering.backgroundColor();
    return vec4(rendering.BackgroundColor.x, rendering.BackgroundColor.y, rendering.BackgroundColor.z, 1);
}

// Without the filmic curve a frame of COLOR or PBR shows the background colour itself; a frame
// without tone mapping would show it raised to the gamma.
TEST_F(GLViewFrameTest, AnEmptySceneShowsTheBackgroundInEveryStyle)
{
    rendering.Tonemap = 0;
    for (int32_t style = Rendering::FLAT; style < Rendering::COUNT; ++style) {
        rendering.RenderStyle = style;
        Texture2D* image = renderFrame(*view);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), VIEW_WIDTH);
        EXPECT_EQ(image->height(), VIEW_HEIGHT);
        expectColour(pixelOf(image, VIEW_WIDTH / 2, VIEW_HEIGHT / 2), backgroundShown(), 2e-3f,
                     "style " + std::to_string(style));
    }
}

// One unlit white cube, turned so that a corner points at the camera, framed as the view's
// fit does (bounds recentred, camera reset), in every style: the background where the cube is not,
// and at the centre what the style makes of the layers the frame drew (the composites' formulas
// are tested over known layers elsewhere).
TEST_F(GLViewFrameTest, OneMeshIsDrawnAndCompositedInEveryStyle)
{
    const int tools = Tool::COUNT, elements = Element::COUNT;
    {
        Material unlit;
        unlit.setLit(false);
        const dmat3 turn = dmat3Multiply(rotationFromAxisSinCos(dvec3(0, 1, 0), std::sin(0.6), std::cos(0.6)),
                                         rotationFromAxisSinCos(dvec3(1, 0, 0), std::sin(0.4), std::cos(0.4)));
        Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), toMat34(turn), mat34(), unlit);
        Scene::instance().root->addChild(cube);
        renderFrame(*view); // the instances the bounds are taken from
        Box box;
        computeSceneBounds(Scene::instance(), box, 2.0, true);
        view->camera = ViewCamera();
        rendering.Tonemap = 0;
        auto* palette = static_cast<Texture2D*>(rendering.LightHues);
        const std::vector<float> hues = readTexels(*palette);
        for (int32_t style = Rendering::FLAT; style < Rendering::COUNT; ++style) {
            SCOPED_TRACE("style " + std::to_string(style));
            rendering.RenderStyle = style;
            Texture2D* image = renderFrame(*view);
            const vec4 corner = pixelOf(image, 0, 0), centre = pixelOf(image, VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
            expectColour(corner, backgroundShown(), 2e-3f, "background");
            switch (style) {
            case Rendering::FLAT: expectColour(centre, rendering.ObjectsColor, 2e-3f, "the objects colour"); break;
            case Rendering::DEPTH: {
                const std::vector<float> texels = readTexels(*image);
                EXPECT_NEAR(*std::max_element(texels.begin(), texels.end()), 1.0f, 2e-3f) << "the nearest depth";
                EXPECT_GT(centre.x, 0.1f);
                EXPECT_LT(centre.x, 0.99f) << "the centre lies behind the nearest corner";
                break;
            }
            case Rendering::IDS: {
                const int32_t id = Scene::instance().toolIndex(cube);
                const size_t texel = 4 * size_t(id % palette->width());
                expectColour(centre, vec4(hues[texel], hues[texel + 1], hues[texel + 2], 1), 2e-3f, "palette");
                break;
            }
            case Rendering::NORMALS: {
                const vec4 n = pixelOf(view->Layers->Normal, VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
                const vec3 unit = normalizedVec3f(vec3(n.x, n.y, n.z));
                EXPECT_GT(std::fabs(unit.x) + std::fabs(unit.y), 0.05f) << "unlike the background";
                expectColour(centre, vec4(unit.x * 0.5f + 0.5f, unit.y * 0.5f + 0.5f, unit.z * 0.5f + 0.5f, 1), 2e-3f,
                             "the normal");
                break;
            }
            case Rendering::SHADED:
            case Rendering::MATCAP:
                EXPECT_GT(std::fabs(centre.x - corner.x) + std::fabs(centre.z - corner.z), 0.1f) << "shaded";
                break;
            default: expectColour(centre, vec4(1, 1, 1, 1), 2e-3f, "the unlit albedo"); break;
            }
        }

        // The filmic curve darkens the white albedo alike in both material styles.
        rendering.Tonemap = 3;
        std::vector<vec4> filmic;
        for (int32_t style : {Rendering::COLOR, Rendering::PBR}) {
            rendering.RenderStyle = style;
            filmic.push_back(pixelOf(renderFrame(*view), VIEW_WIDTH / 2, VIEW_HEIGHT / 2));
        }
        EXPECT_LT(filmic[0].x, 0.99f);
        expectColour(filmic[1], filmic[0], 2e-3f, "COLOR and PBR tone map alike");
        const int32_t drawnUpTo = rendering.ObjectIndex;
        EXPECT_GT(drawnUpTo, 1) << "the cube's draw advanced the draw number";
        renderFrame(*view);
        EXPECT_EQ(rendering.ObjectIndex, drawnUpTo) << "every frame numbers its draws from 1";
        Scene::instance().clearScene(false);
    }
    EXPECT_EQ(Tool::COUNT, tools);
    EXPECT_EQ(Element::COUNT, elements);
}

TEST_F(GLViewFrameTest, ThePreviousUniformsAreTheLastFramesEvenWhenTheCameraStaysPut)
{
    view->camera = ViewCamera();
    renderFrame(*view);
    const FrameUniforms first = rendering.frameUniforms;
    view->camera.scale = 2.0;
    renderFrame(*view);
    const FrameUniforms second = rendering.frameUniforms;
    ASSERT_NE(first.iWorldToScreen, second.iWorldToScreen);
    EXPECT_EQ(rendering.previousFrameUniforms.iWorldToScreen, first.iWorldToScreen);
    renderFrame(*view);
    EXPECT_EQ(rendering.previousFrameUniforms.iWorldToScreen, second.iWorldToScreen);
    EXPECT_EQ(rendering.previousFrameUniforms.viewport, (std::array<int32_t, 2>{VIEW_WIDTH, VIEW_HEIGHT}));
    view->camera = ViewCamera();
}

TEST_F(GLViewFrameTest, OnlyAButtonReleasedThisFrameFlagsTheInstanceRebuild)
{
    struct Case {
        size_t button;
        uint8_t before, now;
        bool released;
    };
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
    const int tools = Tool::COUNT, elements = Element::COUNT;
    {
        Tool* parent = new Tool(Shared<Element>(), mat34(), mat34(), Material());
        Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), mat34(), mat34(), Material());
        Scene::instance().root->addChild(parent);
        parent->addChild(cube);
        ActStruct::instance().current = ActionBase;
        renderFrame(*view); // the instances of the new tools
        view->currentPick.tool = cube;
        view->currentPick.objectItemsElement[0] = Scene::instance().toolIndex(cube);
        renderFrame(*view);
        ASSERT_EQ(view->chainTools.size(), 2u);
        EXPECT_EQ(view->chainTools[0], parent);
        EXPECT_EQ(view->chainTools[1], cube);
        EXPECT_EQ(view->chainTransforms.size(), 2u);
        EXPECT_EQ(hoveredTool, cube);

        view->currentPick.reset();
        renderFrame(*view);
        EXPECT_TRUE(view->chainTools.empty()) << "no hovered tool, no chain";
        EXPECT_TRUE(view->chainTransforms.empty());
        EXPECT_EQ(hoveredTool, nullptr);
        EXPECT_EQ(cube->flags & (Tool::FlagHoverMark | Tool::FlagActiveMark), 0) << "the frame's marks are gone";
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
    const FrameUniforms before = rendering.frameUniforms;
    view->camera.scale = 2.0;
    view->renderToFilePending = 1;
    view->saveCountdown = 5;
    view->resetRequested = 1;
    view->redraw = 1;
    Texture2D* image = renderFrame(*view);
    EXPECT_EQ(image, view->currentImage());
    ASSERT_NE(rendering.frameUniforms.iWorldToScreen, before.iWorldToScreen);
    EXPECT_EQ(rendering.previousFrameUniforms.iWorldToScreen, rendering.frameUniforms.iWorldToScreen);
    EXPECT_FALSE(view->resetRequested);
    EXPECT_EQ(view->saveCountdown, 4) << "the end of the frame ran once";
    EXPECT_FALSE(view->redraw);
    view->camera = ViewCamera();
}

TEST_F(GLViewFrameTest, ARenderToFileOfAHundredFramesSavesOnTheHundredAndFirst)
{
    QTemporaryDir folder(QDir::tempPath() + "/vandrelis-frame-XXXXXX");
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("render.jpg");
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
    EXPECT_NEAR(centre.redF(), 0.5, 0.02) << "the NORMALS background";
    EXPECT_NEAR(centre.greenF(), 0.5, 0.02);
    EXPECT_NEAR(centre.blueF(), 1.0, 0.02);
}

TEST_F(GLViewFrameTest, ARenderToFileThatCannotBeWrittenIsReportedAsAnError)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    view->savePath = (QDir::tempPath() + "/vandrelis-no-such-folder/a/render.png").toStdString();
    view->saveCountdown = 0;
    view->renderToFilePending = 1;
    renderFrame(*view);
    EXPECT_FALSE(view->renderToFilePending) << "the request is over";
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().at(1).toInt(), int(Communicate::Error));
    EXPECT_TRUE(log.first().at(0).toString().contains("render.png"));
}

} // namespace
} // namespace tav::test
