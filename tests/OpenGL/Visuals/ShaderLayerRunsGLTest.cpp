// The shader-layer runs on the real context over a visual of four pixels in a row whose stencil
// holds 0, 1, 2 and 4: which pixels each stencil mode lets a layer change, in place in both runs;
// own outputs cleared, fed back and sized; iStart; the compile pass; the state an opaque run
// leaves; the material targets; the uniforms as the program holds them.

#include "OpenGL/Visuals/ShaderLayerRuns.h"

#include "OpenGL/Toolbar/UIRenderActions.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FrameUniforms.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/GLVisual.h"
#include "ScreenPassFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tav {
namespace {

constexpr int RUN_WIDTH = 4, RUN_HEIGHT = 1;
// The stencil of the four pixels: background, scene, a layer's marks above the scene.
constexpr std::array<GLint, RUN_WIDTH> STENCIL_PATTERN = {0, 1, 2, 4};

// With channels of only 0 and 1 these colours lie far outside the tolerance of the image map, so a
// texel cannot match two keys.
const vec4 RED(1, 0, 0, 1), GREEN(0, 1, 0, 1), BLUE(0, 0, 1, 1);
// The value NORMAL_CODE writes to oNormal; the two must change together, or the maps show '?'
// where 'L' is expected.
const vec4 LAYER_NORMAL(0.25f, 0.5f, 0.75f, 1.0f);

constexpr const char* RED_CODE = "void main() { oColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
// The outputs inside the #ifdef exist only in programs built with RENDER_PBR, so the same source
// serves a style with the normal target alone and one with all the material targets.
constexpr const char* NORMAL_CODE = "void main() {\n"
                                    "    oNormal = vec4(0.25, 0.5, 0.75, 1.0);\n"
                                    "#ifdef RENDER_PBR\n"
                                    "    oRoughMetal = vec2(0.5);\n"
                                    "    oColorAlpha = vec4(1.0, 0.0, 0.0, 1.0);\n"
                                    "    oLightThick = vec4(0.0);\n"
                                    "#endif\n"
                                    "}\n";
// Reads its own previous output on channel 0 and adds 1.
constexpr const char* FEEDBACK_CODE =
    "void main() { oColor = texelFetch(iTex0, ivec2(gl_FragCoord.xy), 0) + vec4(1.0); }\n";
// Turns iStart into a colour, so that reading the output back tells which value the program was
// given when it drew.
constexpr const char* START_CODE = "void main() { oColor = vec4(float(iStart)); }\n";
constexpr const char* NO_START_CODE = "void main() { oColor = vec4(2.0); }\n";

// Each test adds layers to the groups of the Rendering singleton, fills the visual with known
// contents, runs a group and reads back images, stencil or GL state. The groups, settings and
// flags are shared by the whole process, so SetUp gives them fixed values and TearDown empties the
// groups and restores the rest.
class ShaderLayerRunsTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The sampler test expects units counted from 0, so a count left by an earlier test must
        // not carry over.
        gNextTextureUnit = 0;
        visual = std::make_unique<GLVisual>(RUN_WIDTH, RUN_HEIGHT, false);
        visual->ShaderLayersFbo = Shared<GLLayer>(new GLLayer(RUN_WIDTH, RUN_HEIGHT));
        glViewport(0, 0, RUN_WIDTH, RUN_HEIGHT);
        rendering.RenderStyle = Rendering::SHADED;
        ShaderLayersActive = true;
        rendering.ShaderLayerGroupEnabled = {true, true, true, true};
    }
    void TearDown() override
    {
        // The groups belong to the singleton and hold shared references to the layers, so without
        // this the next test would run this one's layers as well.
        for (int group = 0; group < Rendering::GROUPS; ++group)
            rendering.shaderLayerGroup(group).clear();
        rendering.RenderStyle = saved.style;
        rendering.ShaderLayerGroupEnabled = saved.groups;
        rendering.Time = saved.time;
        rendering.Frame = saved.frame;
        rendering.MousePosition = saved.mousePosition;
        rendering.MouseDepth = saved.mouseDepth;
        ShaderLayersActive = saved.active;
        ShaderManager::instance().ShaderLayersDirty = false;
        OpenGLManager::instance().disable(GL_STENCIL_TEST);
        FBO::unbind(2);
        visual.reset();
    }

    // A switched-on layer of the group with the group's header, its build request settled as the
    // frame's compile pass would settle it.
    ShaderLayer& addLayer(int group, bool ownOutput, const char* code)
    {
        // The header from shaderIO and the later setGroup take the same group and ownOutput; the
        // pair has to agree, since the code is written against the outputs that header declares.
        Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(group, ownOutput)));
        layer->setGroup(group, ownOutput);
        layer->setCode(code);
        layer->enabled = true;
        // The group now shares ownership, which keeps the returned reference valid after the local
        // pointer goes. Clearing the group ends that, so tests that loop fetch a new layer after
        // each clear.
        rendering.shaderLayerGroup(group).push_back(layer);
        ShaderManager::instance().ShaderLayersDirty = false;
        return *layer;
    }

    // An own output of absolute size.
    ShaderLayer& addOutputLayer(int group, const char* code, int width, int height)
    {
        ShaderLayer& layer = addLayer(group, true, code);
        // Width and height count as texels only with relativeSize off, so 3 and 2 give an output
        // of 3 x 2 whatever the size of the view.
        layer.relativeSize = false;
        layer.width = float(width);
        layer.height = float(height);
        return layer;
    }

    // Sends the group to the run that handles it: groups up to POST_SCENE go through the opaque
    // run on the G-buffer, the later ones through the final run on the image. The default uniforms
    // serve tests that do not look at them.
    void run(int group, const FrameUniforms& uniforms = FrameUniforms())
    {
        if (group <= Rendering::POST_SCENE)
            renderOpaqueShaderLayers(*visual, uniforms, group);
        else
            renderFinalShaderLayers(*visual, uniforms, group);
    }

    // Cleared layers (normals 0) with the stencil pattern; the current image blue, the other green.
    void fillVisual()
    {
        GLLayer& layers = *visual->Layers;
        // With no rectangles this is just the clear, and it also turns depth writes on; a test
        // that wants them off has to switch them off after fillVisual.
        test::fillLayers(layers, {});
        OpenGLManager::instance().enable(GL_SCISSOR_TEST);
        for (int x = 0; x < RUN_WIDTH; ++x) {
            glScissor(x, 0, 1, RUN_HEIGHT);
            // One column per pass: x = 2 gets stencil 2 and x = 3 gets stencil 4, each with depth
            // 1.
            glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, STENCIL_PATTERN[size_t(x)]);
        }
        OpenGLManager::instance().disable(GL_SCISSOR_TEST);
        // fillImage draws to the bound framebuffer, so the visual's has to be bound first. A
        // failed assertion here leaves only fillVisual; the calling test goes on.
        ASSERT_TRUE(visual->enableDraw());
        test::fillImage(*visual->currentImage(), BLUE);
        // The image not in use gets its own colour, so a run that shows it without carrying the
        // previous picture over gives 'G' in the map.
        test::fillImage(*visual->pingPong[size_t(1 - visual->current)], GREEN);
        FBO::unbind(0);
    }

    std::string imageRow(Texture2D& image) const
    {
        // Only the top row is returned, which is the whole image for a view one pixel high.
        return test::imageMap(image, {{'R', RED}, {'G', GREEN}, {'B', BLUE}, {'L', LAYER_NORMAL}, {'.', vec4()}})[0];
    }

    std::vector<int> stencilRow() const
    {
        GLLayer& layers = *visual->Layers;
        EXPECT_TRUE(layers.enableRead());
        std::array<uint8_t, RUN_WIDTH * RUN_HEIGHT> stencil{};
        // Rows are packed without padding, so the array of width times height bytes fits at any
        // width; the default alignment of 4 would pad a row of 3.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, RUN_WIDTH, RUN_HEIGHT, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        FBO::unbind(1);
        return std::vector<int>(stencil.begin(), stencil.end());
    }

    Rendering& rendering = Rendering::instance();
    std::unique_ptr<GLVisual> visual;

private:
    struct Saved {
        int32_t style;
        std::array<bool, Rendering::GROUPS> groups;
        double time, frame;
        vec2 mousePosition;
        float mouseDepth;
        bool active;
    };
    // Filled while the fixture is constructed, so before SetUp changes anything. It reads through
    // the rendering reference, which therefore has to be declared above it.
    const Saved saved{rendering.RenderStyle, rendering.ShaderLayerGroupEnabled, rendering.Time,
                      rendering.Frame,       rendering.MousePosition,           rendering.MouseDepth,
                      ShaderLayersActive};
};

// Mode 5 is no mode of the editor: it keeps the stencil function the test had before, here EQUAL 2.
TEST_F(ShaderLayerRunsTest, StencilModesPickThePixelsALayerChangesInPlace)
{
    struct Case {
        int32_t mode;
        const char* opaque; // the normals after group 1: L the layer's, . the cleared ones
        const char* final;  // the image after group 2: R the layer's, B the previous image
        std::vector<int> opaqueStencil;
    };
    // Read each map against the stencil 0, 1, 2, 4. Mode 3, for example, takes the pixels holding
    // 2 and 4, giving "..LL" and "BBRR", while mode 4 takes only the one holding 1. In mode 0 the
    // opaque run draws everywhere and leaves 4 in all four pixels; in the others the pattern stays
    // as it was.
    const Case cases[] = {
        {0, "LLLL", "RRRR", {4, 4, 4, 4}}, {1, "L...", "RBBB", {0, 1, 2, 4}}, {2, ".LLL", "BRRR", {0, 1, 2, 4}},
        {3, "..LL", "BBRR", {0, 1, 2, 4}}, {4, ".L..", "BRBB", {0, 1, 2, 4}}, {5, "..L.", "BBRB", {0, 1, 2, 4}},
    };
    OpenGLManager& state = OpenGLManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE("stencil mode " + std::to_string(c.mode));
        // Layers of the previous mode would otherwise draw along with the new ones and widen the
        // set of changed pixels.
        for (int group = 0; group < Rendering::GROUPS; ++group)
            rendering.shaderLayerGroup(group).clear();
        addLayer(Rendering::POST_SCENE, false, NORMAL_CODE).stencilMode = c.mode;
        addLayer(Rendering::POST_COMPOSIT, false, RED_CODE).stencilMode = c.mode;
        fillVisual();

        // Gives mode 5 a known function to keep. It is set again before the second run, because
        // the first may have left another one in force.
        state.stencilFunc(GL_EQUAL, 2, 0xFF);
        run(Rendering::POST_SCENE);
        EXPECT_EQ(imageRow(*visual->Layers->Normal), c.opaque);
        EXPECT_EQ(stencilRow(), c.opaqueStencil);

        // The opaque run can change the stencil, to 4 everywhere in mode 0, so the final run
        // starts from a fresh pattern.
        fillVisual();
        const int32_t before = visual->current;
        state.stencilFunc(GL_EQUAL, 2, 0xFF);
        run(Rendering::POST_COMPOSIT);
        EXPECT_EQ(visual->current, 1 - before) << "an in-place layer draws the other image";
        // The image now current was green before the run, so a 'B' means that the pixels the
        // stencil kept out were filled from the previous image.
        EXPECT_EQ(imageRow(*visual->currentImage()), c.final);
        EXPECT_FALSE(state.isEnabled(GL_STENCIL_TEST));
    }
}

// The layer reads its own output on channel 0 through the double buffer, in an opaque and a final
// group; the output (3 x 2) is larger than the view (4 x 1), so every texel counts only when the
// run sizes the viewport to the output, and puts the view's viewport back.
TEST_F(ShaderLayerRunsTest, ALayerReadingItsOwnOutputAddsOnePerFrameAfterTheClear)
{
    for (int group : {int(Rendering::PRE_SCENE), int(Rendering::FINAL)}) {
        SCOPED_TRACE("group " + std::to_string(group));
        rendering.shaderLayerGroup(group).clear();
        ShaderLayer& layer = addOutputLayer(group, FEEDBACK_CODE, 3, 2);
        // Sampling a texture while drawing into it is undefined in GL, so binding the layer's own
        // output as its input calls for a second texture: one is read while the other is written.
        layer.setChannel(0, Shared<Texture>(layer.output->texture.front()));
        ShaderManager::instance().ShaderLayersDirty = false;
        ASSERT_EQ(layer.output->texture.size(), 2u) << "sampling its own output double-buffers it";
        fillVisual();
        // The first run clears to 0 and does not draw, the second reads 0 and writes 1, the third
        // reads 1 and writes 2.
        for (float expected : {0.0f, 1.0f, 2.0f}) {
            run(group);
            // The front texture is the one holding the latest result after each run, even though
            // the two change roles.
            std::vector<float> texels = test::readTexels(*layer.output->texture.front());
            // Six texels of four floats make 24. The size is checked first because the expected
            // vector below takes its length from the data.
            ASSERT_EQ(texels.size(), 3u * 2u * 4u);
            EXPECT_EQ(texels, std::vector<float>(texels.size(), expected)) << "frame " << expected + 1;
            std::array<GLint, 4> viewport{};
            glGetIntegerv(GL_VIEWPORT, viewport.data());
            EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, RUN_WIDTH, RUN_HEIGHT}));
        }
        EXPECT_EQ(imageRow(*visual->currentImage()), "BBBB") << "an own-output layer leaves the view's image";
    }
}

// The Render tab's reset: a layer that keeps its output starts again from zero at its next run and
// then counts on; an in-place layer keeps the request, having no output to clear.
TEST_F(ShaderLayerRunsTest, TheResetClearsAKeptOutputOnceAndLeavesTheOthersPending)
{
    ShaderLayer& kept = addOutputLayer(Rendering::FINAL, FEEDBACK_CODE, 3, 2);
    kept.setChannel(0, Shared<Texture>(kept.output->texture.front()));
    ShaderLayer& inPlace = addLayer(Rendering::POST_COMPOSIT, false, RED_CODE);
    ShaderManager::instance().ShaderLayersDirty = false;
    fillVisual();
    // Three runs bring the kept output to 2: one clears, two add 1 each. A reset that did nothing
    // would therefore show as 3 after the next run.
    for (int frame = 0; frame < 3; ++frame)
        run(Rendering::FINAL);
    run(Rendering::POST_COMPOSIT);
    ASSERT_EQ(test::readTexels(*kept.output->texture.front()), std::vector<float>(24, 2.0f));
    ASSERT_FALSE(kept.clearPending);
    // Running does not lower this flag for an in-place layer, so it is lowered by hand; otherwise
    // the check after the reset would pass without the reset having set it.
    inPlace.clearPending = false;

    uiActionResetAllCustomShaderLayers();
    EXPECT_TRUE(kept.clearPending);
    EXPECT_TRUE(inPlace.clearPending);
    // This run spends the request on the clear and leaves 0; adding 1 starts again with the run
    // after it.
    run(Rendering::FINAL);
    run(Rendering::POST_COMPOSIT);
    EXPECT_EQ(test::readTexels(*kept.output->texture.front()), std::vector<float>(24, 0.0f)) << "cleared";
    EXPECT_FALSE(kept.clearPending);
    EXPECT_TRUE(inPlace.clearPending) << "an in-place layer keeps the request";
    run(Rendering::FINAL);
    EXPECT_EQ(test::readTexels(*kept.output->texture.front()), std::vector<float>(24, 1.0f)) << "and counts on";
}

// A new layer needs two runs to reach its first drawn frame: the first clears and leaves
// startPending set, the second draws with iStart 1 and lowers it, the third draws with 0. The
// three layers share one group, so each run advances them together.
TEST_F(ShaderLayerRunsTest, IStartIsOneInTheFirstDrawnFrameOnly)
{
    ShaderLayer& fresh = addOutputLayer(Rendering::POST_COMPOSIT, START_CODE, 1, 1);
    // As a scene read with the output's texels leaves a layer: nothing to clear, started.
    ShaderLayer& restored = addOutputLayer(Rendering::POST_COMPOSIT, START_CODE, 1, 1);
    ShaderLayer& withoutStart = addOutputLayer(Rendering::POST_COMPOSIT, NO_START_CODE, 1, 1);
    fillVisual();
    // The output is given its size before the flags are lowered, so the run meets texels of the
    // right size and no request to clear them.
    restored.output->resize(1, 1);
    restored.clearPending = false;
    restored.startPending = false;

    // The programs here write the same value to all four channels and the outputs are 1 x 1, so
    // the first float stands for the whole output.
    auto firstTexel = [](ShaderLayer& layer) { return test::readTexels(*layer.output->texture.front())[0]; };
    run(Rendering::POST_COMPOSIT);
    EXPECT_EQ(firstTexel(fresh), 0.0f) << "the first run clears";
    EXPECT_TRUE(fresh.startPending);
    EXPECT_EQ(firstTexel(restored), 0.0f);
    run(Rendering::POST_COMPOSIT);
    EXPECT_EQ(firstTexel(fresh), 1.0f);
    EXPECT_FALSE(fresh.startPending);
    run(Rendering::POST_COMPOSIT);
    EXPECT_EQ(firstTexel(fresh), 0.0f);
    EXPECT_EQ(firstTexel(restored), 0.0f);
    EXPECT_EQ(firstTexel(withoutStart), 2.0f);
    EXPECT_TRUE(withoutStart.startPending) << "a program without iStart never takes it";
}

TEST_F(ShaderLayerRunsTest, TheCompilePassBuildsEveryGroupAndDrawsNothing)
{
    ShaderLayer& output = addOutputLayer(Rendering::PRE_SCENE, RED_CODE, 2, 1);
    ShaderLayer& opaque = addLayer(Rendering::POST_SCENE, false, NORMAL_CODE);
    ShaderLayer& composit = addLayer(Rendering::POST_COMPOSIT, false, RED_CODE);
    ShaderLayer& final = addLayer(Rendering::FINAL, false, RED_CODE);
    // addLayer lowered the flag after each layer, so the build has to be requested again for the
    // pass to have work.
    ShaderManager::instance().ShaderLayersDirty = true;
    fillVisual();
    const int32_t before = visual->current;

    runShaderLayerCompilePass(*visual);
    EXPECT_FALSE(ShaderManager::instance().ShaderLayersDirty);
    for (ShaderLayer* layer : {&output, &opaque, &composit, &final}) {
        SCOPED_TRACE("group " + std::to_string(layer->group));
        EXPECT_EQ(layer->compileResult, 1);
        // Comparing the whole set shows that each layer was built for the style fixed in SetUp and
        // for no other.
        EXPECT_EQ(layer->attemptedKeys, std::set<int>{Rendering::SHADED});
    }
    // An in-place draw in a final group would have switched the current image, so an unchanged
    // index tells that none took place.
    EXPECT_EQ(visual->current, before);
    EXPECT_EQ(imageRow(*visual->currentImage()), "BBBB");
    EXPECT_EQ(imageRow(*visual->Layers->Normal), "....");
    EXPECT_TRUE(output.clearPending) << "the output is cleared by the first run that draws";

    // An ordinary run of the same layer does change the image, so the blue row above is due to the
    // compile pass and not to a program that cannot draw.
    run(Rendering::POST_COMPOSIT);
    EXPECT_EQ(visual->current, 1 - before);
    EXPECT_EQ(imageRow(*visual->currentImage()), "RRRR");
}

TEST_F(ShaderLayerRunsTest, AnOpaqueRunEndsWithDepthWritesOnAndLessUnlessItDoesNotRun)
{
    struct Case {
        const char* what;
        bool layersOn, groupOn, withLayer, restored;
    };
    // The state is restored whenever the run takes place, even for an empty group; with the group
    // or all layers switched off the run leaves the caller's state alone.
    const Case cases[] = {
        {"an empty group", true, true, false, true},
        {"a group with a layer", true, true, true, true},
        {"the group switched off", true, false, true, false},
        {"the layers switched off", false, true, true, false},
    };
    OpenGLManager& state = OpenGLManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rendering.shaderLayerGroup(Rendering::PRE_SCENE).clear();
        if (c.withLayer)
            addLayer(Rendering::PRE_SCENE, false, NORMAL_CODE).depthWrite = true;
        ShaderLayersActive = c.layersOn;
        rendering.ShaderLayerGroupEnabled[Rendering::PRE_SCENE] = c.groupOn;
        fillVisual();
        // Both values are the opposite of what a run leaves, so a skipped run can be told from one
        // that restored them. They must come after fillVisual, which turns depth writes on.
        state.setDepthMask(false);
        state.depthFunc(GL_GREATER);

        run(Rendering::PRE_SCENE);
        GLboolean depthWrites = GL_FALSE;
        GLint depthFunction = 0;
        // Asked of GL itself, so the check covers the real state and not only what the state cache
        // believes.
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
        EXPECT_EQ(depthWrites, c.restored ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(depthFunction, c.restored ? GL_LESS : GL_GREATER);
        // The layer shows only where there is one and the run took place; the empty group restores
        // the state yet leaves "....".
        EXPECT_EQ(imageRow(*visual->Layers->Normal), c.withLayer && c.restored ? "LLLL" : "....");
    }
}

// In COLOR the layer's program writes all four targets; the frame's block decides which are bound.
TEST_F(ShaderLayerRunsTest, OnlyTheNormalTargetIsDrawnUnlessTheStyleDrawsMaterials)
{
    // The style picks the program and uniforms.colorOrPbr the targets. Keeping the style fixed
    // while the uniform changes separates the two: the same program writes red both times, and it
    // lands only when the target is bound.
    rendering.RenderStyle = Rendering::COLOR;
    addLayer(Rendering::POST_SCENE, false, NORMAL_CODE);
    for (int32_t colorOrPbr : {0, 1}) {
        SCOPED_TRACE("colorOrPbr " + std::to_string(colorOrPbr));
        fillVisual();
        // fillVisual ends with its framebuffer unbound, so the layers are bound again before
        // ColorAlpha is filled.
        ASSERT_TRUE(visual->Layers->enableDraw());
        test::fillImage(*visual->Layers->ColorAlpha, GREEN);
        FrameUniforms uniforms;
        uniforms.colorOrPbr = colorOrPbr;
        run(Rendering::POST_SCENE, uniforms);
        EXPECT_EQ(imageRow(*visual->Layers->Normal), "LLLL");
        EXPECT_EQ(imageRow(*visual->Layers->ColorAlpha), colorOrPbr ? "RRRR" : "GGGG");
    }
}

// Every uniform of the header in use, so that the program has them all; the samplers take units in
// the order of the uniform table, the environment's only when there is one.
TEST_F(ShaderLayerRunsTest, TheProgramHoldsTheFrameValuesAndTheSamplersInTableOrder)
{
    // GLSL compilers drop uniforms that do not affect an output, and a dropped one has location
    // -1. Everything is therefore summed into oColor; the resulting colour itself is not checked.
    constexpr const char* everyUniform =
        "void main() {\n"
        "    vec2 uv = gl_FragCoord.xy / iResolution;\n"
        "    vec4 t = texture(iImage, uv) + texture(iDepth, uv) + texture(iNormal, uv) + texture(iNoise, uv)\n"
        "           + vec4(texture(iObjectItemsElement, uv) + texture(iComponentPatchFace, uv)) + texture(iTex0, uv)\n"
        "           + texture(iCubeMap, vec3(uv, 1.0));\n"
        "    float m = iViewToScreen[0][0] + iScreenToView[0][0] + iWorldToScreen[0][0] + iScreenToWorld[0][0]\n"
        "            + iWorldToScreenRotation[0][0] + iScreenToWorldRotation[0][0];\n"
        "    oColor = t + vec4(iTime + float(iFrame) + m + float(iStart)) + iMouse[0] + iMouse[1] + iMouse[2];\n"
        "}\n";
    ShaderLayer& layer = addOutputLayer(Rendering::POST_COMPOSIT, everyUniform, 3, 2);
    layer.setChannel(0, Shared<Texture>(test::floatImage(1, 1, {0.5f, 0.5f, 0.5f, 0.5f})));
    ShaderManager::instance().ShaderLayersDirty = false;
    rendering.Time = 12.5;
    // The fraction tells truncation from rounding: iFrame has to come out as 7, not 8.
    rendering.Frame = 7.9;
    rendering.MousePosition = vec2(10.0f, 20.0f);
    rendering.MouseDepth = 0.5f;
    FrameUniforms uniforms;
    for (size_t i = 0; i < 16; ++i) {
        // Each matrix has its own range and each element its own value: element 5 is 5 here, 105
        // in iScreenToView and 205 in iWorldToScreen. A swapped matrix or a transposed upload then
        // shows in the comparison.
        uniforms.iViewToScreen[i] = float(i);
        uniforms.iScreenToView[i] = float(i) + 100.0f;
        uniforms.iWorldToScreen[i] = float(i) + 200.0f;
        uniforms.iScreenToWorld[i] = float(i) + 300.0f;
    }
    for (size_t i = 0; i < 9; ++i) {
        uniforms.iWorldToScreenRotation[i] = float(i) + 400.0f;
        uniforms.iScreenToWorldRotation[i] = float(i) + 500.0f;
    }
    fillVisual();
    run(Rendering::POST_COMPOSIT, uniforms); // the clear
    // This is the first run that draws, so the program now holds the frame's values, with iStart
    // at 1.
    run(Rendering::POST_COMPOSIT, uniforms);

    // Uniform values stay in the program object after the draw, so they can be queried once the
    // run is over.
    const GLuint id = layer.program()->ID;
    auto location = [id](const char* name) {
        const GLint at = glGetUniformLocation(id, name);
        EXPECT_GE(at, 0) << name;
        return at;
    };
    auto ints = [&](const char* name) {
        // A query at location -1 is a GL error and writes nothing, so the value stays -1 and
        // matches no expected unit.
        GLint value = -1;
        glGetUniformiv(id, location(name), &value);
        return value;
    };
    auto floats = [&](const char* name, size_t count) {
        // GL writes as many floats as the uniform has components, so count must cover them: 16 for
        // a mat4, 9 for a mat3.
        std::vector<float> values(count);
        glGetUniformfv(id, location(name), values.data());
        return values;
    };
    EXPECT_EQ(floats("iTime", 1), std::vector<float>{12.5f});
    EXPECT_EQ(ints("iFrame"), 7);
    EXPECT_EQ(floats("iResolution", 2), (std::vector<float>{3.0f, 2.0f})) << "the size of the layer's target";
    EXPECT_EQ(ints("iStart"), 1);
    // The expected vectors come from the same settings the run read, so this checks their way into
    // the program, not how they are computed.
    const std::array<vec4, 3> mouse = rendering.mouseVectors();
    const char* mouseNames[] = {"iMouse[0]", "iMouse[1]", "iMouse[2]"};
    for (size_t i = 0; i < mouse.size(); ++i)
        EXPECT_EQ(floats(mouseNames[i], 4), (std::vector<float>{mouse[i].x, mouse[i].y, mouse[i].z, mouse[i].w}))
            << mouseNames[i];
    EXPECT_EQ(floats("iViewToScreen", 16),
              std::vector<float>(uniforms.iViewToScreen.begin(), uniforms.iViewToScreen.end()));
    EXPECT_EQ(floats("iScreenToView", 16),
              std::vector<float>(uniforms.iScreenToView.begin(), uniforms.iScreenToView.end()));
    EXPECT_EQ(floats("iWorldToScreen", 16),
              std::vector<float>(uniforms.iWorldToScreen.begin(), uniforms.iWorldToScreen.end()));
    EXPECT_EQ(floats("iScreenToWorld", 16),
              std::vector<float>(uniforms.iScreenToWorld.begin(), uniforms.iScreenToWorld.end()));
    EXPECT_EQ(floats("iWorldToScreenRotation", 9),
              std::vector<float>(uniforms.iWorldToScreenRotation.begin(), uniforms.iWorldToScreenRotation.end()));
    EXPECT_EQ(floats("iScreenToWorldRotation", 9),
              std::vector<float>(uniforms.iScreenToWorldRotation.begin(), uniforms.iScreenToWorldRotation.end()));

    std::vector<std::pair<const char*, int>> units = {
        {"iImage", 0}, {"iDepth", 1}, {"iNormal", 2}, {"iObjectItemsElement", 3}, {"iComponentPatchFace", 4},
        {"iNoise", 5},
    };
    // Another test of the process may have compiled the environment.
    if (rendering.environment())
        units.emplace_back("iCubeMap", 6);
    // The next unit equals the number of entries so far: 6 without the environment, 7 when
    // iCubeMap has taken 6.
    units.emplace_back("iTex0", int(units.size()));
    for (const auto& [sampler, unit] : units)
        EXPECT_EQ(ints(sampler), unit) << sampler;
    EXPECT_EQ(gNextTextureUnit, 0) << "every input gave its unit back";
}

} // namespace
} // namespace tav
