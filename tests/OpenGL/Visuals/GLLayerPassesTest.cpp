// The layer passes of a visual on real instance lists and the real context: the pass counters and
// content flags by style, the stencil of the drawn pixels, wireframe, the transparent pass and its
// depth, decals over the opaque surfaces, and the multiplied and added lists after the composite.
// Frames go to instance-render-*.png beside the executable.

#include "OpenGL/Visuals/GLVisual.h"

#include "OpenGL/Device/Texture2D.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Tools/InstanceRenderFixtures.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace tav::test {
namespace {

// The cube over x, y in [-0.75, -0.25]: pixels 13 .. 25 on both axes.
const mat34 LEFT_CUBE = cubeOver(-0.75, -0.75, -0.25, -0.25);
// Both ends are inclusive, so a side is 25 - 13 + 1 = 13 pixels and the face 169. The cube spans
// the same range in x and y, so one pair of limits serves both axes.
constexpr int LEFT_FIRST = 13, LEFT_LAST = 25;
// The cube over x, y in [0.25, 0.75]: pixels 38 .. 50.
const mat34 RIGHT_CUBE = cubeOver(0.25, 0.25, 0.75, 0.75);

// The light is set to all zeros, and a flag of 0 leaves the material's flags alone, so a caller
// can ask for a plain coloured material.
Material colourMaterial(const vec4& colour, uint32_t flag)
{
    Material m;
    m.setColor(colour, true);
    m.setLight(vec4(0, 0, 0, 0), true);
    if (flag)
        m.setFlag(flag, true);
    return m;
}

// Reaches the opaque and transparent layers of the fixture's visual and holds the checks the tests
// share. A typical test adds tools, sorts them into lists with rebuild, calls startFrame, runs a
// pass and then reads pixels back.
class LayerPassesTest : public InstanceRenderTest {
protected:
    GLLayer& layers() { return *visual->Layers; }
    GLLayer& transparentLayers() { return *visual->Transparent->Layers; }

    // One frame's start: counters reset, layers cleared, as the frame render does.
    void startFrame()
    {
        // Tests that loop over cases or styles reuse the same visual, so without this reset the
        // counts of one round would carry into the next.
        visual->opaquePasses = visual->transparentPasses = 0;
        // One slot for each of the two calls that are recorded, both starting as false so that a
        // true can only come from the pass under test.
        visual->opaqueContent = {false, false};
        visual->transparentContent = {false, false};
        Rendering::instance().ObjectIndex = 1;
        visual->clearLayers();
    }

    // The blending a later pass asks for, already in the cache before this pass.
    static void requestLaterBlending()
    {
        OpenGLManager& state = OpenGLManager::instance();
        state.blendFunc(GL_ONE, GL_ONE);
        state.blendEquation(GL_FUNC_SUBTRACT);
    }
    // The same request after the pass reaches every draw buffer, though the pass set some per buffer.
    static void expectLaterBlendingReachesEveryBuffer()
    {
        // This repeats the request made before the pass. If the cache still held those values
        // after the pass had set single buffers, the repeat would look redundant and be dropped,
        // and the loop below would read the pass's leftovers.
        requestLaterBlending();
        for (GLuint buffer = 0; buffer < 6; ++buffer) {
            GLint source = 0, destination = 0, equation = 0;
            // Blending is read with the indexed query because the plain one reports draw buffer 0
            // only, which would hide a difference in buffers 1 to 5.
            glGetIntegeri_v(GL_BLEND_SRC_RGB, buffer, &source);
            glGetIntegeri_v(GL_BLEND_DST_RGB, buffer, &destination);
            glGetIntegeri_v(GL_BLEND_EQUATION_RGB, buffer, &equation);
            EXPECT_EQ(source, GL_ONE) << "draw buffer " << buffer;
            EXPECT_EQ(destination, GL_ONE) << "draw buffer " << buffer;
            EXPECT_EQ(equation, GL_FUNC_SUBTRACT) << "draw buffer " << buffer;
        }
    }

    // Everything a pass must leave as it found it.
    void expectStateRestored()
    {
        EXPECT_EQ(boundProgram(), 0);
        EXPECT_TRUE(normalBufferFullyWritable());
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        GLint mode[2] = {};
        // The query may return a front and a back mode, hence room for two values; the front one
        // is checked.
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], GL_FILL);
    }
};

TEST_F(LayerPassesTest, ColorRecordsTheFirstTwoCallsAndAThirdStillDraws)
{
    Rendering::instance().RenderStyle = Rendering::COLOR;
    addCube(LEFT_CUBE);
    rebuild();
    startFrame();
    fill(transparentLayers(), transparentLayers().ColorAlpha, {0.1f, 0.2f, 0.3f, 1.0f});
    // The marker is read back instead of compared with the literals, so rounding by the texture
    // format cannot upset the exact comparison after the calls.
    const std::array<float, 4> marker = texel(transparentLayers(), transparentLayers().ColorAlpha, 20, 20);
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        // The object index shows whether a call drew: it must rise by one in each of the three
        // calls, while the pass counters go 1, 2, 2 and stop.
        const int32_t before = Rendering::instance().ObjectIndex;
        visual->combineDepthNormal(lists, false, 0);
        EXPECT_EQ(Rendering::instance().ObjectIndex, before + 1) << "the cube, the root makes no row";
        EXPECT_EQ(visual->opaquePasses, std::min(call + 1, 2));
        EXPECT_EQ(visual->transparentPasses, std::min(call + 1, 2));
    }
    EXPECT_EQ(visual->opaqueContent, (std::vector<bool>{true, true}));
    // The transparent counter reached 2 although no transparent instance exists: it counts calls,
    // and these flags tell whether a call had anything to draw.
    EXPECT_EQ(visual->transparentContent, (std::vector<bool>{false, false}));
    const std::array<float, 4> left = texel(transparentLayers(), transparentLayers().ColorAlpha, 20, 20);
    EXPECT_EQ(left, marker) << "no transparent instance and no clear request: Transparent untouched";
    // The ids read back are the row plus one: row 0 gives 1, and 0 means that no instance wrote
    // the pixel.
    EXPECT_EQ(ids(layers(), layers().ObjectItemsElement, 20, 20)[0], 1) << "the cube, row 0";
    expectStateRestored();
}

// Outside COLOR and PBR every non-empty list counts, without limit; lists sorted for COLOR fill
// both classes.
TEST_F(LayerPassesTest, OtherStylesCountEveryNonEmptyListOfEveryCall)
{
    struct Case {
        const char* name;
        int32_t sortedFor;
        bool withTools;
        int32_t perCall;
    };
    // With one opaque and one transparent cube, sorting for COLOR fills two lists, so three calls
    // count 6. Sorting for FLAT puts both in one list, which gives 3, and empty lists give 0.
    const Case cases[] = {{"opaque and transparent sorted for COLOR", Rendering::COLOR, true, 2},
                          {"the same sorted for FLAT", Rendering::FLAT, true, 1},
                          {"no rows at all", Rendering::FLAT, false, 0}};
    addCube(LEFT_CUBE);
    addCube(RIGHT_CUBE)->flags |= Tool::FlagTransparent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The style set here decides only how rebuild sorts. It is switched to FLAT before
        // drawing, so the cases differ in their lists and not in the style of the pass.
        Rendering::instance().RenderStyle = c.sortedFor;
        if (c.withTools)
            rebuild();
        else
            lists.clear();
        Rendering::instance().RenderStyle = Rendering::FLAT;
        startFrame();
        for (int call = 0; call < 3; ++call)
            visual->combineDepthNormal(lists, true, 0);
        EXPECT_EQ(visual->opaquePasses, 3 * c.perCall);
        EXPECT_EQ(visual->transparentPasses, 0);
        EXPECT_EQ(visual->opaqueContent, (std::vector<bool>{false, false}));
    }
}

TEST_F(LayerPassesTest, TheStencilMarksExactlyThePixelsDrawn)
{
    for (int32_t style : {Rendering::MATCAP, Rendering::COLOR}) {
        SCOPED_TRACE("style " + std::to_string(style));
        Rendering::instance().RenderStyle = style;
        // A fresh root for each style; otherwise the second round would hold the first round's
        // cube as well, on the same pixels.
        root = std::make_unique<Root>();
        addCube(LEFT_CUBE);
        rebuild();
        startFrame();
        visual->combineDepthNormal(lists, true, 0);
        const std::vector<uint8_t> marks = stencil(layers());
        const std::vector<bool> drawn = idsWritten(layers());
        int covered = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                // Both read-backs are row by row, so pixel (x, y) is at y * SIZE + x.
                const size_t i = size_t(y * SIZE + x);
                const bool inside = x >= LEFT_FIRST && x <= LEFT_LAST && y >= LEFT_FIRST && y <= LEFT_LAST;
                EXPECT_EQ(marks[i], inside ? 1 : 0) << x << ", " << y;
                EXPECT_EQ(drawn[i], inside) << x << ", " << y;
                covered += inside;
            }
        // Counts the pixels expected inside, not those drawn: it confirms that the limits describe
        // a 13 by 13 square within the image, so the comparisons above covered a real area.
        EXPECT_EQ(covered, 13 * 13);
        EXPECT_FALSE(layers().normalsNormalized) << "geometry was drawn";
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        expectStateRestored();
    }
}

TEST_F(LayerPassesTest, WireframeDrawsLinesThatStillMarkTheStencil)
{
    Rendering::instance().RenderStyle = Rendering::MATCAP;
    Rendering::instance().Wireframe = true;
    addCube(LEFT_CUBE);
    rebuild();
    startFrame();
    visual->combineDepthNormal(lists, true, 0);
    saveTarget(layers(), layers().Normal, "wireframe");
    const std::vector<uint8_t> marks = stencil(layers());
    const std::vector<bool> drawn = idsWritten(layers());
    int lines = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        // Stencil and ids must agree at every pixel, so the lines are marked where they are drawn
        // and the gaps between them stay unmarked.
        EXPECT_EQ(marks[i] == 1, drawn[i]) << i % SIZE << ", " << i / SIZE;
        lines += drawn[i];
    }
    // The border of a 13 by 13 square has 4 * 12 = 48 pixels. The lower bound of 40 leaves some
    // slack for line rasterisation, and the upper bound of 169 is the filled face.
    EXPECT_GT(lines, 4 * 10) << "the outline";
    EXPECT_LT(lines, 13 * 13) << "not the filled square";
    EXPECT_FALSE(drawn[size_t(19 * SIZE + 19)]) << "the middle of the face";
    expectStateRestored();
}

// A transparent cube behind an opaque one: the transparent pass starts from the opaque depth and
// draws only where it is in front.
TEST_F(LayerPassesTest, TheTransparentPassDrawsIntoTransparentFromTheOpaqueDepth)
{
    Rendering::instance().RenderStyle = Rendering::PBR;
    addCube(LEFT_CUBE);
    // Spans pixels 13 to 50 on both axes, so (20, 20) lies behind the opaque cube while (45, 45)
    // has nothing in front of it.
    mat34 behind = cubeOver(-0.75, -0.75, 0.75, 0.75);
    behind.setTranslation(dvec3(-0.75, -0.75, -0.6)); // z from -0.6 to -0.1: behind the opaque cube
    addCube(behind)->flags |= Tool::FlagTransparent;
    rebuild();
    startFrame();
    const std::array<float, 4> marker = {0.1f, 0.2f, 0.3f, 1.0f};
    // The call below passes true as its clear request, unlike the COLOR test that expects its
    // marker to survive. Pixel (2, 2) lies outside both cubes, so only a clear can change it.
    fill(transparentLayers(), transparentLayers().ColorAlpha, marker);
    visual->combineDepthNormal(lists, true, 0);
    saveTarget(transparentLayers(), transparentLayers().ColorAlpha, "transparent");
    EXPECT_EQ(visual->transparentContent[0], true);
    EXPECT_EQ(ids(layers(), layers().ObjectItemsElement, 45, 45)[0], 0) << "not in the opaque layers";
    EXPECT_EQ(ids(transparentLayers(), transparentLayers().ObjectItemsElement, 45, 45)[0], 2) << "row 1";
    EXPECT_EQ(ids(transparentLayers(), transparentLayers().ObjectItemsElement, 20, 20)[0], 0)
        << "hidden by the opaque cube";
    // The hidden cube must leave this depth alone. Equal values show that the transparent layers
    // began with the opaque depth and not with an empty buffer.
    EXPECT_FLOAT_EQ(depth(transparentLayers(), 20, 20), depth(layers(), 20, 20)) << "the opaque depth";
    EXPECT_NE(texel(transparentLayers(), transparentLayers().ColorAlpha, 2, 2), marker) << "cleared";
    expectStateRestored();
}

// The 2 x 2 image of the decal: red bottom left, green bottom right, blue top left, white top right.
Shared<Texture> quadrants()
{
    // Four bytes a texel, bottom row first: the first eight bytes are red and green, the last
    // eight blue and white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Nearest filtering keeps each quadrant one pure colour, so the samples can be compared with
    // exact values instead of a blend of neighbours.
    auto* image = new Texture2D(2, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST);
    image->setData(texels, int(sizeof texels));
    return Shared<Texture>(image);
}

// A white plane over the left half of the view, and a decal whose box covers pixels 23 .. 40.
TEST_F(LayerPassesTest, DecalsColourTheSurfacesDrawnAndKeepTheirNormals)
{
    Rendering::instance().RenderStyle = Rendering::PBR;
    addCube(cubeOver(-2.0, -2.0, 0.0, 2.0));
    auto* decal = new Decal();
    decal->texture = quadrants();
    root->addChild(new Tool(Shared<Element>(decal), mat34(), mat34(), Material()));
    rebuild();
    // Stops the test if the decal was not sorted into its own list, since the pixel checks below
    // would then say nothing about decals.
    ASSERT_EQ(lists.maps[InstanceLists::Decals].size(), 1u);
    startFrame();
    requestLaterBlending();
    visual->combineDepthNormal(lists, true, 0);
    saveTarget(layers(), layers().ColorAlpha, "decal");

    // After the pass the lists point at the copy that combines depth and normal: channel 0 holds
    // the depth and channel 3 the z of the view normal, which is 1 for a plane facing the viewer.
    EXPECT_EQ(lists.depthNormal, layers().NormalCopy);
    const std::array<float, 4> combined = texel(layers(), layers().NormalCopy, 10, 10);
    EXPECT_FLOAT_EQ(combined[0], depth(layers(), 10, 10));
    EXPECT_NEAR(combined[3], 1.0f, 1e-5f) << "the plane's view normal";
    const std::array<float, 4> red = {1, 0, 0, 1}, blue = {0, 0, 1, 1};
    // The box spans 23 to 40, so its middle falls between pixels 31 and 32. (27, 27) is in the
    // lower left quadrant and (27, 37) in the upper left, both over the plane.
    for (const auto& [x, y, colour] : {std::tuple{27, 27, red}, std::tuple{27, 37, blue}}) {
        const std::array<float, 4> got = texel(layers(), layers().ColorAlpha, x, y);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[size_t(i)], colour[size_t(i)], 1e-3f) << x << ", " << y;
        const std::array<float, 4> n = texel(layers(), layers().Normal, x, y);
        EXPECT_NEAR(n[2], 1.0f, 1e-5f) << "the plane's normal";
        EXPECT_NEAR(n[0], 0.0f, 1e-5f);
        // The decal replaces the id as well as the colour, while the normal checked above remains
        // the plane's.
        EXPECT_EQ(ids(layers(), layers().ObjectItemsElement, x, y)[0], 2) << "the decal's (row 1)";
    }
    // Green tells white apart from the red and blue quadrants, which both have 0 in this channel.
    EXPECT_NEAR(texel(layers(), layers().ColorAlpha, 10, 10)[1], 1.0f, 1e-3f) << "outside the box: the plane's white";
    const vec4 background = Rendering::instance().backgroundColor();
    // This pixel falls in the green quadrant, but the plane ends at x = 0, left of it. The colour
    // must stay the background, and the stencil must stay 0.
    const std::array<float, 4> beyond = texel(layers(), layers().ColorAlpha, 37, 27);
    EXPECT_NEAR(beyond[0], background.x, 1e-3f) << "in the box, but no surface under it";
    EXPECT_EQ(stencil(layers())[size_t(27 * SIZE + 37)], 0);
    expectStateRestored();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) == GL_FALSE);
    // Starts as false, so the check passes only if the query reports that depth writes are on
    // again.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    expectLaterBlendingReachesEveryBuffer();
}

TEST_F(LayerPassesTest, MultipliedAndAddedInstancesBlendIntoTheImageInColourStylesOnly)
{
    const vec4 tint(0.5f, 1.0f, 0.25f, 1.0f), glow(0.25f, 0.125f, 0.5f, 1.0f);
    // Squares, so that each pixel is drawn once: the passes draw both sides of closed objects.
    addSquare(LEFT_CUBE, colourMaterial(tint, Material::FlagAdd));
    // The flag names do not match the blending one to one: FlagAdd fills the Added list, whose
    // instances multiply the image, and FlagEmissive fills the Emissive list, whose instances add
    // to it.
    addSquare(RIGHT_CUBE, colourMaterial(glow, Material::FlagEmissive));
    const std::array<float, 4> grey = {0.5f, 0.5f, 0.5f, 1.0f};
    for (int32_t style : {Rendering::MATCAP, Rendering::COLOR}) {
        SCOPED_TRACE("style " + std::to_string(style));
        // Sorting is done for COLOR in both rounds, so the two lists are filled even for MATCAP.
        // An unchanged image there is then due to the drawing style and not to empty lists.
        Rendering::instance().RenderStyle = Rendering::COLOR;
        rebuild();
        ASSERT_EQ(lists.maps[InstanceLists::Added].size(), 1u);
        ASSERT_EQ(lists.maps[InstanceLists::Emissive].size(), 1u);
        Rendering::instance().RenderStyle = style;
        startFrame();
        Texture2D* image = visual->currentImage();
        // A known grey is put in the current image so that the results can be computed: both
        // blends act on 0.5 in each colour channel.
        fill(*visual, image, grey);
        const int32_t before = Rendering::instance().ObjectIndex;
        requestLaterBlending();
        visual->renderContextElements(lists, 0);
        const std::array<float, 4> multiplied = texel(*visual, image, 20, 20), added = texel(*visual, image, 45, 45);
        if (style == Rendering::MATCAP) {
            EXPECT_EQ(multiplied, grey);
            EXPECT_EQ(added, grey);
            // The index would rise if rows were drawn, so this catches a draw that happened to
            // leave the two sampled pixels unchanged.
            EXPECT_EQ(Rendering::instance().ObjectIndex, before) << "nothing drawn";
            continue;
        }
        saveTarget(*visual, image, "context-elements");
        for (int i = 0; i < 3; ++i) {
            // From grey 0.5 the tint gives 0.25, 0.5 and 0.125, and the glow gives 0.75, 0.625 and
            // 1.0. The sums do not exceed 1, so clamping cannot affect the result. Alpha is not
            // compared.
            EXPECT_NEAR(multiplied[size_t(i)], 0.5f * tint[i], 1e-3f) << i;
            EXPECT_NEAR(added[size_t(i)], 0.5f + glow[i], 1e-3f) << i;
        }
        EXPECT_EQ(texel(*visual, image, 2, 2), grey) << "nothing drawn there";
        expectStateRestored();
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites);
        expectLaterBlendingReachesEveryBuffer();
    }
}

} // namespace
} // namespace tav::test
