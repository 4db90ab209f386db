// The frame render of a real view on the real context: the background of an empty scene and a
// mesh in every render style (tone mapped in COLOR and PBR), a half-transparent mesh blended over
// the background with and without glow, the previous frame's uniforms, the
// instance rebuild on a button release, the Base action's chain, the reset request, the render
// to file, the plan of passes by style and options, the depth writes the frame ends with, and the
// shader layers' rebuild and group 0 in the frame's set-up.

#include "OpenGL/View/GLViewFrame.h"

#include "Communicate.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/FrameFixtures.h"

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

// The frames start idle, so that no interaction hints lie over the images the tests read; a test of
// an action selects it.
class GLViewFrameTest : public ViewFrameTest {
protected:
    void SetUp() override
    {
        ViewFrameTest::SetUp();
        ActStruct::instance().current = ActionIdle;
    }
};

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
        Tool* cube = addCube(false);
        frameScene();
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

// A white cube of alpha 0.5 among the transparent objects shows half the background behind it,
// whether the glow pass runs or not: the glow adds light, never opacity. Gamma and exposure 1 make
// the tone mapping the identity, so the frame shows the mix itself.
TEST_F(GLViewFrameTest, AHalfTransparentMeshBlendsOverWhatLiesBehindWithGlowOnAndOff)
{
    Tool* glass = addCube(true);
    glass->material.setAlphaPercent(50.0f);
    frameScene();
    rendering.Tonemap = 0;
    rendering.Gamma = 1.0f;
    rendering.ExposureValue = 1.0f;
    const vec4 behind = backgroundShown();
    const vec4 expected(0.5f * (behind.x + 1.0f), 0.5f * (behind.y + 1.0f), 0.5f * (behind.z + 1.0f), 1.0f);
    for (int32_t style : {Rendering::COLOR, Rendering::PBR})
        for (bool glow : {false, true}) {
            SCOPED_TRACE(std::string(style == Rendering::COLOR ? "COLOR" : "PBR") + (glow ? ", glow on" : ", glow off"));
            rendering.RenderStyle = style;
            rendering.Glow = glow;
            Texture2D* image = renderFrame(*view);
            ASSERT_TRUE(view->transparentContent[0]) << "the cube was drawn as transparent";
            expectColour(pixelOf(image, VIEW_WIDTH / 2, VIEW_HEIGHT / 2), expected, 2e-3f, "mix(behind, glass, 0.5)");
        }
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

// The render options of the pass plan, one bit each.
enum PlanOption : unsigned {
    CONTOURS = 1u << 0,  // option 7
    WIREFRAME = 1u << 1, // option 10
    BLOOM = 1u << 2,     // option 12
    EDGES = 1u << 3,     // option 13
    SSAO = 1u << 4,      // option 15
    SSSS = 1u << 5,      // option 16
    SSR = 1u << 6,       // option 17
    NOISE = 1u << 7,     // option 18
    FOG = 1u << 8,       // option 24
    LENS = 1u << 9,      // option 28
};

void applyPlanOptions(Rendering& rendering, unsigned options)
{
    rendering.Contours = options & CONTOURS;
    rendering.Wireframe = options & WIREFRAME;
    rendering.Bloom = options & BLOOM;
    rendering.EdgeDetect = options & EDGES;
    rendering.ScreenSpaceAmbientOcclusion = options & SSAO;
    rendering.ScreenSpaceSubsurfaceScattering = options & SSSS;
    rendering.ScreenSpaceReflection = options & SSR;
    rendering.Noise = options & NOISE;
    rendering.Fog = options & FOG;
    rendering.LensChromaticAberration = options & LENS;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// Which passes a frame over an opaque cube (and a transparent one) runs, in which order, by style,
// options, accumulation and transparent content; how often the view's images swapped (contours,
// edges, fog, transparency, reflections, tone mapping, lens, accumulation, noise and the clamp
// swap once on the view; a second "Contour" or "Edges" is the transparent composite's); and
// whether a stencil test switched on at group 2 still holds at group 3, where only the frame's
// own passes could have turned it off.
TEST_F(GLViewFrameTest, ThePassPlanFollowsTheStyleAndTheOptions)
{
    struct Row {
        int32_t style;
        unsigned options;
        bool accumulate, transparent;
        std::vector<std::string> passes;
        int swaps;
        bool stencilKept;
    };
    const std::string S1 = "ShaderLayers1", S2 = "ShaderLayers2", S3 = "ShaderLayers3";
    const unsigned everything = CONTOURS | BLOOM | EDGES | SSAO | SSSS | SSR | NOISE | FOG | LENS;
    const Row rows[] = {
        // All off in FLAT: group 3 and the clamp only, the stencil as the scene passes left it.
        {Rendering::FLAT, 0, false, false, {S1, "Composite", S2, S3, "Clamp"}, 1, true},
        {Rendering::FLAT, CONTOURS, false, false, {S1, "Composite", "Contour", S2, S3, "Clamp"}, 2, true},
        {Rendering::FLAT, CONTOURS | WIREFRAME, false, false, {S1, "Composite", S2, S3, "Clamp"}, 1, true},
        // Option 10 stops edges, SSAO, SSSS and reflections.
        {Rendering::SHADED,
         WIREFRAME | EDGES | SSAO | SSSS | SSR,
         false,
         false,
         {S1, "Composite", S2, S3, "Clamp"},
         1,
         true},
        {Rendering::SHADED,
         EDGES | SSAO | SSSS | SSR,
         false,
         false,
         {S1, "Composite", S2, "Edges", "SSAO", "SSSS", "SSR", S3, "Clamp"},
         3,
         false},
        // No fog in DEPTH and NORMALS, no lens or noise in DEPTH, IDS and NORMALS, no contours in
        // DEPTH and NORMALS.
        {Rendering::DEPTH, CONTOURS | FOG | LENS | NOISE, false, false, {S1, "Composite", S2, S3, "Clamp"}, 1, true},
        {Rendering::NORMALS, CONTOURS | FOG | LENS | NOISE, false, false, {S1, "Composite", S2, S3, "Clamp"}, 1, true},
        {Rendering::IDS, FOG | LENS | NOISE, false, false, {S1, "Composite", S2, "Fog", S3, "Clamp"}, 2, false},
        // Bloom and tone mapping only in COLOR and PBR.
        {Rendering::MATCAP,
         FOG | LENS | NOISE | BLOOM,
         false,
         false,
         {S1, "Composite", S2, "Fog", "Lens", "Noise", S3, "Clamp"},
         4,
         false},
        {Rendering::COLOR,
         BLOOM,
         false,
         false,
         {S1, "Composite", S2, "Glow", "Bloom", "Tonemap", S3, "Clamp"},
         2,
         false},
        {Rendering::PBR, 0, false, false, {S1, "Composite", S2, "Glow", "Tonemap", S3, "Clamp"}, 2, false},
        {Rendering::FLAT, 0, true, false, {S1, "Composite", S2, "Accumulation", S3, "Clamp"}, 2, false},
        // Transparent content counts in COLOR and PBR only, where the screen-space passes run on it
        // first and the transparent objects are mixed in.
        {Rendering::SHADED, CONTOURS, false, true, {S1, "Composite", "Contour", S2, S3, "Clamp"}, 2, true},
        {Rendering::COLOR,
         0,
         false,
         true,
         {S1, "Composite", S2, "Glow", "Transparency", "Tonemap", S3, "Clamp"},
         3,
         false},
        {Rendering::COLOR,
         CONTOURS | EDGES | SSAO | SSSS,
         false,
         true,
         {S1, "Composite", "Contour", "Contour", S2, "Glow", "Edges", "Edges", "SSAO", "SSAO", "SSSS", "SSSS",
          "Transparency", "Tonemap", S3, "Clamp"},
         5,
         false},
        // While accumulating the contours are drawn; every effect in table order.
        {Rendering::PBR,
         everything,
         true,
         true,
         {S1,     "Composite", "Contour",      "Contour", S2,    "Glow",  "Edges",   "Edges", "SSAO",         "SSAO",
          "SSSS", "SSSS",      "Transparency", "Fog",     "SSR", "Bloom", "Tonemap", "Lens",  "Accumulation", "Noise",
          S3,     "Clamp"},
         10,
         false},
    };
    OpenGLManager& state = OpenGLManager::instance();
    for (const Row& row : rows) {
        SCOPED_TRACE("style " + std::to_string(row.style) + ", options " + std::to_string(row.options)
                     + (row.accumulate ? ", accumulating" : "") + (row.transparent ? ", transparent content" : ""));
        Scene::instance().clearScene(false);
        addCube(false);
        if (row.transparent)
            addCube(true);
        frameScene();
        rendering.RenderStyle = row.style;
        applyPlanOptions(rendering, row.options);
        view->accumulate = row.accumulate;
        bool stencilAtGroup3 = false;
        PassRecorder recorder([&](const std::string& pass) {
            if (pass == "ShaderLayers2")
                state.enable(GL_STENCIL_TEST);
            else if (pass == "ShaderLayers3")
                stencilAtGroup3 = state.isEnabled(GL_STENCIL_TEST);
        });
        const int32_t before = view->current;
        renderFrame(*view);
        EXPECT_EQ(joined(recorder.passes), joined(row.passes));
        EXPECT_EQ(view->current, (before + row.swaps) % 2) << "the images swapped " << row.swaps << " times";
        EXPECT_EQ(stencilAtGroup3, row.stencilKept);
    }
}

// The transparent objects leave depth writes off, and so may the passes before the last steps
// (an own-output layer of group 3 does); the hint stage after them clears the hint layer's depth,
// which needs them on.
TEST_F(GLViewFrameTest, EveryFrameEndsWithDepthWritesOn)
{
    struct Case {
        const char* what;
        int32_t style;
        bool transparent;
        const char* passLeavingDepthWritesOff;
    };
    const Case cases[] = {
        {"transparent objects mixed in", Rendering::COLOR, true, nullptr},
        {"group 3 leaving depth writes off", Rendering::FLAT, false, "ShaderLayers3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene::instance().clearScene(false);
        addCube(false);
        if (c.transparent)
            addCube(true);
        frameScene();
        rendering.RenderStyle = c.style;
        PassRecorder recorder([&](const std::string& pass) {
            if (c.passLeavingDepthWritesOff && pass == c.passLeavingDepthWritesOff)
                OpenGLManager::instance().setDepthMask(false);
        });
        renderFrame(*view);
        if (c.transparent)
            EXPECT_TRUE(view->transparentContent[0]) << "the frame drew transparent objects";
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites, GL_TRUE);
        EXPECT_TRUE(OpenGLManager::instance().depthMask()) << "the state cache agrees";
    }
}

// A new layer of group 0 asks for a rebuild: the frame builds it in its compile pass, clears the
// request, and in the same frame the layer draws its normal into every pixel of the cleared layers
// ("Stencil All"), which the cube then covers where it is drawn.
TEST_F(GLViewFrameTest, TheFrameBuildsNewLayersAndRunsGroupZeroUnderTheScene)
{
    addCube(false);
    frameScene();
    rendering.RenderStyle = Rendering::NORMALS;
    Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(Rendering::PRE_SCENE, false)));
    layer->setGroup(Rendering::PRE_SCENE, false);
    layer->enabled = true;
    layer->setCode("void main() { oNormal = vec4(1.0, 0.0, 0.0, 0.0); }\n");
    rendering.shaderLayerGroup(Rendering::PRE_SCENE).push_back(layer);
    ASSERT_TRUE(ShaderManager::instance().ShaderLayersDirty);

    Texture2D* image = renderFrame(*view);
    EXPECT_FALSE(ShaderManager::instance().ShaderLayersDirty);
    EXPECT_EQ(layer->compileResult, 1);
    expectColour(pixelOf(image, 0, 0), vec4(1.0f, 0.5f, 0.5f, 1.0f), 2e-3f, "the layer's normal");
    const vec4 centre = pixelOf(image, VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
    EXPECT_GT(std::fabs(centre.y - 0.5f) + std::fabs(centre.z - 0.5f), 0.05f) << "the cube's normal";
    rendering.shaderLayerGroup(Rendering::PRE_SCENE).clear();
}

} // namespace
} // namespace tav::test
