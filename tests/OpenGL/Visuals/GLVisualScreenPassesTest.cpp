// The screen-space passes of a visual on the real context: which outline passes run on the visual
// and on Transparent, the normals rebuilt from depth only for the layers drawn this frame, and
// the fog over the frame's depth range.

#include "OpenGL/Visuals/GLVisual.h"

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "Scene/Base/Material.h"
#include "ScreenPassFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

using test::LayerRect;

constexpr uint32_t PLAIN_FLAGS = Material::DEFAULT_FLAGS;

// Adds nothing of its own: rendering and the list of traced pass names, passes, come from the
// base. The tests empty that list before each run and then compare it whole.
class GLVisualScreenPassesTest : public test::ScreenPassTest {};

TEST_F(GLVisualScreenPassesTest, OutlinesRunOnlyWhereTheSettingsShowThemAndOnTransparentWithContent)
{
    // The last two columns are the expected number of passes on the visual and on Transparent.
    // Transparent is outlined only for COLOR and PBR and only with content, so MATCAP with content
    // still gives 1 and 0. Wireframe turns off both.
    const struct {
        const char* name;
        bool contours, wireframe;
        int32_t style;
        bool transparentContent;
        int visualPasses, transparentPasses;
    } cases[] = {
        {"MATCAP", true, false, Rendering::MATCAP, true, 1, 0},
        {"COLOR with transparent content", true, false, Rendering::COLOR, true, 1, 1},
        {"COLOR without", true, false, Rendering::COLOR, false, 1, 0},
        {"PBR with transparent content", true, false, Rendering::PBR, true, 1, 1},
        {"contours off", false, false, Rendering::MATCAP, false, 0, 0},
        {"wireframe", true, true, Rendering::COLOR, true, 0, 0},
        {"DEPTH", true, false, Rendering::DEPTH, false, 0, 0},
        {"NORMALS", true, false, Rendering::NORMALS, false, 0, 0},
    };
    GLVisual visual(8, 4, false);
    glViewport(0, 0, 8, 4);
    const struct {
        const char* pass;
        // The lambdas capture nothing, so they convert to plain function pointers, and one table
        // of cases can serve both the contour and the selection pass.
        void (*run)(GLVisual&);
    } outlinePasses[] = {{"Contour", [](GLVisual& v) { v.renderContours(); }},
                         {"Selection", [](GLVisual& v) { v.renderSelection(IdMasks()); }}};
    for (const auto& p : outlinePasses)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << p.pass << ", " << c.name);
            rendering.Contours = c.contours;
            rendering.Wireframe = c.wireframe;
            rendering.RenderStyle = c.style;
            // Only the second entry is ever set here; one true entry is enough to count as
            // content.
            visual.transparentContent = {false, c.transparentContent};
            // The visual is reused for all cases and its image index moves on with each pass, so
            // the check needs the values from just before the run.
            const int32_t visualBefore = visual.current, transparentBefore = visual.Transparent->current;
            passes.clear();
            p.run(visual);
            // Both targets trace the same name, so PBR with content must give exactly two equal
            // entries.
            EXPECT_EQ(passes, std::vector<std::string>(size_t(c.visualPasses + c.transparentPasses), p.pass));
            // Each pass reads one image and leaves its result in the other, so one pass flips the
            // index between 0 and 1, and no pass must leave it alone.
            EXPECT_EQ(visual.current, c.visualPasses ? 1 - visualBefore : visualBefore);
            EXPECT_EQ(visual.Transparent->current, c.transparentPasses ? 1 - transparentBefore : transparentBefore);
        }
}

TEST_F(GLVisualScreenPassesTest, NormalsAreRebuiltFromDepthOnlyForTheLayersDrawnThisFrame)
{
    GLVisual visual(8, 4, false);
    glViewport(0, 0, 8, 4);
    Material material;
    // A default material's flags, as they are expected in the fourth channel of the normals that
    // fillLayers wrote with PLAIN_FLAGS.
    const float flags = material.renderFlagsAsFloat(0);
    // A flat depth with normals along x: rebuilt, they face the camera.
    const std::vector<LayerRect> flat = {{0, 0, 8, 4, {1, 0, 0, 0}, {}, PLAIN_FLAGS, 0.5f, vec3(1, 0, 0)}};
    // The counters alone decide: {0, 2} rebuilds only Transparent's normals, although the opaque
    // layers hold the same depth.
    const struct {
        int32_t opaquePasses, transparentPasses;
        bool opaqueRebuilt, transparentRebuilt;
    } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 2, false, true}, {1, 1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "passes " << c.opaquePasses << ", " << c.transparentPasses);
        // Filled again for every case, because a rebuild in the case before has already replaced
        // the normals along x.
        test::fillLayers(*visual.Layers, flat);
        test::fillLayers(*visual.Transparent->Layers, flat);
        visual.opaquePasses = c.opaquePasses;
        visual.transparentPasses = c.transparentPasses;
        // A framebuffer bound for reading stays bound when nothing runs.
        ASSERT_TRUE(visual.Transparent->enableRead());
        const GLuint readBefore = gReadFramebuffer;
        passes.clear();
        visual.renderNormals(Matrix4());
        const bool any = c.opaqueRebuilt || c.transparentRebuilt;
        // Rebuilding both layers still counts as one traced pass.
        EXPECT_EQ(passes, any ? std::vector<std::string>{"Normals"} : std::vector<std::string>{});
        // A run leaves no framebuffer bound for reading, while a call with nothing to do must keep
        // the one bound above.
        EXPECT_EQ(gReadFramebuffer, any ? 0u : readBefore);
        for (GLLayer* layers : {visual.Layers.object, visual.Transparent->Layers.object}) {
            const bool rebuilt = layers == visual.Layers.object ? c.opaqueRebuilt : c.transparentRebuilt;
            const std::vector<float> n = test::readTexels(*layers->Normal);
            // A constant depth has no slope, so a rebuilt normal points straight along z; an
            // untouched one still points along x.
            const vec3 expected = rebuilt ? vec3(0, 0, 1) : vec3(1, 0, 0);
            for (size_t i = 0; i < n.size(); i += 4) {
                ASSERT_NEAR(n[i], expected.x, 1e-5f) << "texel " << i / 4;
                ASSERT_NEAR(n[i + 1], expected.y, 1e-5f) << "texel " << i / 4;
                ASSERT_NEAR(n[i + 2], expected.z, 1e-5f) << "texel " << i / 4;
                // Compared exactly, as the flags are packed into this float and a small change of
                // value could mean other flags.
                ASSERT_EQ(n[i + 3], flags) << "the render flags are kept";
            }
        }
    }
}

TEST_F(GLVisualScreenPassesTest, FogMixesTheBackgroundInByTheFourthPowerOfTheDepthRange)
{
    // Columns of depth 0.2, 0.56 and 0.6, then the background.
    const int width = 8, height = 2;
    // Each rectangle is two columns wide and covers both rows. Columns 6 and 7 stay empty and act
    // as the background.
    const std::vector<LayerRect> depths = {{0, 0, 2, 2, {1, 0, 0, 0}, {}, PLAIN_FLAGS, 0.2f},
                                           {2, 0, 2, 2, {2, 0, 0, 0}, {}, PLAIN_FLAGS, 0.56f},
                                           {4, 0, 2, 2, {3, 0, 0, 0}, {}, PLAIN_FLAGS, 0.6f}};
    // The alpha of 0.7 must come through unchanged, since fog mixes only the colour channels.
    const vec4 colour(0.9f, 0.6f, 0.3f, 0.7f);
    rendering.RenderStyle = Rendering::SHADED;
    const vec4 fog = rendering.backgroundColor();
    // '.' no fog, 'F' 95 % fog; 'm' and 'n' 0.95 t^4 at t = 0.9 and 0.8 of the range.
    const auto fogged = [&](float t) { return test::mixedRgb(colour, fog, 0.95f * t * t * t * t, colour.w); };
    const std::vector<test::ColourKey> legend = {
        {'.', colour}, {'F', fogged(1.0f)}, {'m', fogged(0.9f)}, {'n', fogged(0.8f)}};
    // The range position is t = (depth + offset) * scale, held between 0 and 1. For depth 0.56 the
    // frame's range gives (0.56 - 0.2) * 2.5 = 0.9, which is 'm', and the stored one (0.56 - 0.4)
    // * 5 = 0.8, which is 'n'. The lower bound matters: depth 0.2 in the stored range gives -1,
    // whose fourth power would be full fog.
    const struct {
        const char* name;
        bool autoRange;
        float offset, scale;
        std::string row;
    } cases[] = {
        {"the frame's range: none on the nearest, 95 % on the farthest and the background", true, -0.2f, 2.5f,
         "..mmFFFF"},
        {"the stored range", false, -0.4f, 5.0f, "..nnFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new visual for each case starts with image 0 as current, which the check for one swap
        // relies on.
        GLVisual visual(width, height, false);
        glViewport(0, 0, width, height);
        test::fillLayers(*visual.Layers, depths);
        ASSERT_TRUE(visual.enableDraw());
        test::fillImage(*visual.currentImage(), colour);
        rendering.AutoDepthRange = c.autoRange;
        // With the automatic range the settings start at 0 and 1, so the pass must have replaced
        // them with -0.2 and 1 / (0.6 - 0.2) = 2.5. With the stored range they have to come out as
        // they went in.
        rendering.DepthOffset = c.autoRange ? 0.0f : c.offset;
        rendering.DepthScale = c.autoRange ? 1.0f : c.scale;
        passes.clear();
        visual.renderFog();
        EXPECT_EQ(passes, std::vector<std::string>{"Fog"});
        EXPECT_EQ(visual.current, 1) << "one swap";
        EXPECT_NEAR(rendering.DepthOffset, c.offset, 1e-6f);
        EXPECT_NEAR(rendering.DepthScale, c.scale, 1e-4f);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], width) << "the viewport is the visual's again";
        // One string per image row, and both rows must look the same.
        EXPECT_EQ(test::imageMap(*visual.currentImage(), legend), std::vector<std::string>(2, c.row));
    }
}

} // namespace
} // namespace tav
