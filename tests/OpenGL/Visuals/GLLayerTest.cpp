// G-buffer layers on the real context: attachment order, draw buffers by pass kind, and what
// clearing and copying leave in every target, read back from the GPU.

#include "OpenGL/Visuals/GLLayer.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Visuals/GLComposit.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tav {
namespace {

using LayerTarget = Texture2D* GLLayer::*;

// One row of the table below. The pointer to member lets the same row be applied to whichever
// layer a test holds, and the format is what GL itself must report. The row number matters: row i
// is checked against colour attachment i and against texture[i + 1], because texture 0 is the
// depth.
struct TargetFormat {
    const char* name;
    LayerTarget target;
    GLenum internalFormat;
};

// Attachment order of a layer's colour targets.
const TargetFormat attachmentOrder[] = {
    {"RoughMetal", &GLLayer::RoughMetal, GL_RG16F},
    {"ColorAlpha", &GLLayer::ColorAlpha, GL_RGBA16F},
    {"LightThick", &GLLayer::LightThick, GL_RGBA16F},
    {"Normal", &GLLayer::Normal, GL_RGBA32F},
    {"ObjectItemsElement", &GLLayer::ObjectItemsElement, GL_RGBA32I},
    {"ComponentPatchFaces", &GLLayer::ComponentPatchFaces, GL_RGB32I},
    {"NormalCopy", &GLLayer::NormalCopy, GL_RGBA32F},
};

// Integer targets need the integer clear and integer read-back calls; in GL a float clear of an
// integer attachment gives undefined values. fillLayer and holdsFill both branch on this.
bool isIdTarget(LayerTarget target)
{
    return target == &GLLayer::ObjectItemsElement || target == &GLLayer::ComponentPatchFaces;
}

// Asks about the framebuffer currently bound for drawing, so the caller has to call enableDraw on
// the right target first.
GLint attachedName(GLenum attachment)
{
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    return name;
}

// Reads the format of level 0 from GL rather than from the texture object's own internalFormat
// field, so it shows what was really allocated.
GLint internalFormatOf(Texture2D& texture)
{
    GLint format = 0;
    texture.enable();
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    texture.disable();
    return format;
}

// Slot i answers for the framebuffer bound for drawing. Callers ask for one slot more than they
// expect to be used when they want to see that it is GL_NONE.
std::vector<GLenum> boundDrawBuffers(int count)
{
    std::vector<GLenum> buffers;
    for (int i = 0; i < count; ++i) {
        GLint buffer = 0;
        glGetIntegerv(GLenum(GL_DRAW_BUFFER0 + i), &buffer);
        buffers.push_back(GLenum(buffer));
    }
    return buffers;
}

// The first texel's channels; every test fills whole targets with one value.
std::array<float, 4> firstTexel(Texture2D& texture)
{
    const std::vector<float> texels = test::readTexels(texture);
    return {texels[0], texels[1], texels[2], texels[3]};
}

// glGetTexImage returns the whole level, so the vector must hold four ints for every texel
// although only the first is used. For the three-channel ComponentPatchFaces GL supplies 1 as the
// fourth value, so that value says nothing about the fill.
std::array<GLint, 4> firstIds(Texture2D& texture)
{
    std::vector<GLint> ids(size_t(texture.width()) * size_t(texture.height()) * 4);
    texture.enable();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA_INTEGER, GL_INT, ids.data());
    texture.disable();
    return {ids[0], ids[1], ids[2], ids[3]};
}

// Fills every target of the layer: colours with `value` (ColorAlpha's alpha 1), ids with `id`,
// depth and stencil as given.
void fillLayer(GLLayer& layer, float value, GLint id, float depth, GLint stencil)
{
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(layer.enableDraw());
    // The stencil and depth masks also apply to glClearBuffer calls. With a mask left closed by an
    // earlier pass, the old depth or stencil would survive the fill.
    OpenGLManager::instance().stencilMask(255);
    OpenGLManager::instance().setDepthMask(true);
    const float colour[4] = {value, value, value, 1.0f};
    // Consecutive ids make a lost or swapped channel visible: id 40 gives 40, 41, 42, 43, of which
    // a three-channel target keeps the first three.
    const GLint ids[4] = {id, id + 1, id + 2, id + 3};
    for (const TargetFormat& f : attachmentOrder) {
        // With a single draw buffer selected, index 0 in the clears below means this attachment.
        // After the loop the last target, NormalCopy, is still the only draw buffer, so later
        // drawing must select its own.
        glDrawBuffer(GLenum((layer.*f.target)->attachment));
        if (isIdTarget(f.target))
            glClearBufferiv(GL_COLOR, 0, ids);
        else
            glClearBufferfv(GL_COLOR, 0, colour);
    }
    // Clears both parts of the shared depth and stencil texture in one call; GL requires index 0
    // here.
    glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencil);
}

float depthAt(GLLayer& layer)
{
    // -1 lies outside the depth range, so a read that writes nothing cannot match an expected
    // depth.
    float depth = -1.0f;
    EXPECT_TRUE(layer.enableRead());
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

int stencilAt(GLLayer& layer)
{
    // 255 is not a stencil value the tests expect, so a failed read shows up.
    GLubyte stencil = 255;
    EXPECT_TRUE(layer.enableRead());
    glReadPixels(0, 0, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    return stencil;
}

// Whether the target holds the fill of `value` / `id` (see fillLayer).
bool holdsFill(GLLayer& layer, LayerTarget target, float value, GLint id)
{
    Texture2D& texture = *(layer.*target);
    if (isIdTarget(target))
        return firstIds(texture)[0] == id;
    // Exact comparison of the first channel works because the fills used, such as 0.25, 0.5 and
    // 0.75, have exact half-float values.
    return firstTexel(texture)[0] == value;
}

// Tests change the style and the keep flag on the shared Rendering instance, so TearDown sets them
// back for whatever runs next in the same process.
class GLLayerTest : public test::GLTest {
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // Clears ignore the viewport but drawn passes do not, so it is set to cover the whole 4 by
        // 4 target.
        glViewport(0, 0, SIDE, SIDE);
    }
    void TearDown() override
    {
        rendering.RenderStyle = savedStyle;
        rendering.KeepColorTarget = false;
        FBO::unbind(2);
    }

    static constexpr int SIDE = 4;
    Rendering& rendering = Rendering::instance();
    // Declared after rendering because its initialiser reads through that reference, and members
    // are initialised in declaration order.
    const int32_t savedStyle = rendering.RenderStyle;
};

// Eight textures are expected: the depth first, then the seven rows of the table. Normal, for
// example, is row 3, so it must be texture[4] and sit at GL_COLOR_ATTACHMENT3.
TEST_F(GLLayerTest, ColourTargetsFollowTheDepthTextureInTheirOrder)
{
    GLLayer layer(SIDE, SIDE);
    ASSERT_EQ(layer.texture.size(), 8u);
    ASSERT_TRUE(layer.enableDraw());
    EXPECT_EQ(attachedName(GL_DEPTH_STENCIL_ATTACHMENT), GLint(layer.depthTexture()->ID));
    EXPECT_EQ(layer.depthTexture()->internalFormat, GLenum(GL_DEPTH32F_STENCIL8));
    for (size_t i = 0; i < std::size(attachmentOrder); ++i) {
        const TargetFormat& f = attachmentOrder[i];
        Texture2D* texture = layer.*f.target;
        EXPECT_EQ(texture, layer.texture[i + 1].object) << f.name;
        EXPECT_EQ(attachedName(GLenum(GL_COLOR_ATTACHMENT0 + i)), GLint(texture->ID)) << f.name;
        EXPECT_EQ(internalFormatOf(*texture), GLint(f.internalFormat)) << f.name;
    }
}

TEST_F(GLLayerTest, CompositeLayersDrawIntoTheCompositeDepth)
{
    GLComposit composit(SIDE, SIDE, true);
    ASSERT_TRUE(composit.enableDraw());
    // Kept while the composite's framebuffer is bound. The same query after Layers->enableDraw
    // answers for the layers' framebuffer, so equal names mean that both use one depth texture.
    const GLint depth = attachedName(GL_DEPTH_STENCIL_ATTACHMENT);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), GLint(composit.pingPong[0]->ID));
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT1), GLint(composit.pingPong[1]->ID));
    EXPECT_EQ(internalFormatOf(*composit.pingPong[1]), GL_RGBA16F);
    EXPECT_TRUE(composit.pingPong[0]->mipmaps);
    EXPECT_EQ(composit.current, 0);

    ASSERT_TRUE(composit.Layers->enableDraw());
    EXPECT_EQ(attachedName(GL_DEPTH_STENCIL_ATTACHMENT), depth);
    EXPECT_TRUE(composit.Layers->normalsNormalized);
    EXPECT_EQ(composit.Layers->farDistance, 10000.0f);
}

TEST_F(GLLayerTest, PassKindsBindSixOrThreeDrawBuffers)
{
    GLLayer layer(SIDE, SIDE);
    // Slot n receives fragment output n: the two id targets, then Normal, then RoughMetal,
    // ColorAlpha and LightThick. With the ids and normals in front, a simple pass can use just the
    // first three slots.
    const std::vector<GLenum> all = {GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT3,
                                     GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
    layer.setDrawBuffers(TRenderState(rtOPAQUE));
    // Seven slots are read for six targets, so that a stray seventh would show.
    EXPECT_EQ(boundDrawBuffers(7), std::vector<GLenum>({all[0], all[1], all[2], all[3], all[4], all[5], GL_NONE}));
    layer.setDrawBuffers(TRenderState(rtSIMPLE));
    // The fourth slot must be GL_NONE again after the six bound by the call before; otherwise a
    // simple pass would still write into RoughMetal.
    EXPECT_EQ(boundDrawBuffers(4), std::vector<GLenum>({all[0], all[1], all[2], GL_NONE}));
    layer.setDrawBuffers(TRenderState(rtTRANSPARENT));
    EXPECT_EQ(boundDrawBuffers(6), all);
}

struct ClearCase {
    int32_t style;
    int kind;
    bool keepColorTarget;
    bool withSource;
};

TEST_F(GLLayerTest, ClearResetsWhatThePassKindBindsAndKeepsColourOnRequest)
{
    // Three styles, two pass kinds and two flags give 24 combinations.
    std::vector<ClearCase> cases;
    for (int32_t style : {Rendering::MATCAP, Rendering::COLOR, Rendering::PBR})
        for (int kind : {rtOPAQUE, rtSIMPLE})
            for (bool keep : {false, true})
                for (bool withSource : {false, true})
                    cases.push_back({style, kind, keep, withSource});

    GLLayer layer(SIDE, SIDE);
    GLLayer source(SIDE, SIDE);
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", kind " << c.kind << ", keep " << c.keepColorTarget
                                        << ", source " << c.withSource);
        rendering.RenderStyle = c.style;
        rendering.KeepColorTarget = c.keepColorTarget;
        // Both layers are refilled for every case because clear changes the layer. The three
        // possible depths differ: 0.25 means untouched, 0.5 taken from the source, 1 cleared.
        fillLayer(source, 0.0f, 0, 0.5f, 0);
        fillLayer(layer, 0.75f, 9, 0.25f, 7);
        layer.clear(TRenderState(c.kind), c.withSource ? &source : nullptr);

        EXPECT_EQ(depthAt(layer), c.withSource ? 0.5f : 1.0f);
        // Zero is right with and without a source, since the source's stencil was filled with 0
        // and the layer's with 7.
        EXPECT_EQ(stencilAt(layer), 0);
        EXPECT_EQ(firstIds(*layer.ObjectItemsElement), (std::array<GLint, 4>{0, 0, 0, 0}));
        EXPECT_EQ(firstIds(*layer.ComponentPatchFaces)[0], 0);
        EXPECT_EQ(firstTexel(*layer.Normal), (std::array<float, 4>{0, 0, 0, 0}));
        EXPECT_TRUE(holdsFill(layer, &GLLayer::NormalCopy, 0.75f, 9)) << "no pass draws the scratch copy";

        // rtSIMPLE binds only the ids and the normals, so the material targets must come through
        // with their 0.75 fill.
        const bool materials = c.kind != rtSIMPLE;
        EXPECT_EQ(holdsFill(layer, &GLLayer::RoughMetal, 0.75f, 9), !materials);
        EXPECT_EQ(holdsFill(layer, &GLLayer::LightThick, 0.75f, 9), !materials);
        // The colour survives in two ways: a simple pass does not bind it, or KeepColorTarget is
        // set for COLOR or PBR without a source. So PBR, opaque, keep and no source leaves 0.75,
        // while the same case with a source gives the background, and MATCAP ignores the flag.
        const bool keepsColour = !materials
            || (c.keepColorTarget && !c.withSource && (c.style == Rendering::COLOR || c.style == Rendering::PBR));
        const std::array<float, 4> colour = firstTexel(*layer.ColorAlpha);
        if (keepsColour) {
            EXPECT_EQ(colour, (std::array<float, 4>{0.75f, 0.75f, 0.75f, 1.0f}));
        } else {
            const vec4 background = rendering.backgroundColor();
            // The target stores half floats, so the background comes back rounded; the alpha of 1
            // is exact.
            EXPECT_NEAR(colour[0], background.x, 1e-3);
            EXPECT_NEAR(colour[1], background.y, 1e-3);
            EXPECT_NEAR(colour[2], background.z, 1e-3);
            EXPECT_EQ(colour[3], 1.0f);
        }
    }
}

TEST_F(GLLayerTest, CopyFromTakesDepthStencilAndTheTargetsTheStyleReads)
{
    GLLayer layer(SIDE, SIDE);
    GLLayer source(SIDE, SIDE);
    for (int32_t style : {Rendering::MATCAP, Rendering::COLOR, Rendering::PBR})
        for (bool withIds : {false, true}) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", ids " << withIds);
            rendering.RenderStyle = style;
            // Every value of the source differs from the layer's, so each target shows by itself
            // whether it was copied.
            fillLayer(source, 0.5f, 40, 0.5f, 3);
            fillLayer(layer, 0.25f, 9, 1.0f, 0);
            layer.copyFrom(&source, withIds);

            EXPECT_EQ(depthAt(layer), 0.5f);
            EXPECT_EQ(stencilAt(layer), 3);
            const bool colours = style == Rendering::COLOR || style == Rendering::PBR;
            // Depth, stencil and Normal are copied for all three styles. COLOR adds ColorAlpha and
            // LightThick, PBR adds RoughMetal as well, the ids depend only on withIds, and
            // NormalCopy stays as it was.
            const struct {
                LayerTarget target;
                bool copied;
            } expected[] = {
                {&GLLayer::ObjectItemsElement, withIds},
                {&GLLayer::ComponentPatchFaces, withIds},
                {&GLLayer::Normal, true},
                {&GLLayer::ColorAlpha, colours},
                {&GLLayer::LightThick, colours},
                {&GLLayer::RoughMetal, style == Rendering::PBR},
                {&GLLayer::NormalCopy, false},
            };
            // A target that is not copied must still hold its own 0.25 fill; merely differing from
            // the source is not enough.
            for (const auto& e : expected)
                EXPECT_TRUE(e.copied ? holdsFill(layer, e.target, 0.5f, 40) : holdsFill(layer, e.target, 0.25f, 9))
                    << "target " << (&e - expected);
        }
    // The last round ran with ids, so the third channel is the source's 40 + 2; the layer's own
    // fill would give 11.
    EXPECT_EQ(firstIds(*layer.ComponentPatchFaces)[2], 42) << "all three id channels";
}

TEST_F(GLLayerTest, NormalsAreRenormalisedOnceAfterGeometryWasDrawn)
{
    GLLayer layer(SIDE, SIDE);
    // Stands in for a geometry pass: it writes normals of a chosen length, with 5 in the fourth
    // channel, and does not touch normalsNormalized. The caller decides what that flag says.
    const auto drawNormals = [&](float length) {
        ASSERT_TRUE(layer.enableDraw());
        glDrawBuffer(GLenum(layer.Normal->attachment));
        const float normal[4] = {0.0f, length, 0.0f, 5.0f};
        glClearBufferfv(GL_COLOR, 0, normal);
        OpenGLManager::instance().stencilMask(255);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, 0.5f, 1); // every pixel covered
    };
    drawNormals(2.0f);
    OpenGLManager::instance().disable(GL_DEPTH_TEST); // as the geometry passes leave it
    // Set by hand because the clear above goes past the layer. While the flag is true,
    // normalizeNormals does nothing.
    layer.normalsNormalized = false;
    layer.normalizeNormals();
    // The length of 2 becomes 1, and the 5 stays because the fourth channel is not part of the
    // vector.
    EXPECT_EQ(firstTexel(*layer.Normal), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(layer.normalsNormalized);
    EXPECT_EQ(gReadFramebuffer, 0u);

    // The flag is still true from the first run, so the length of 3 must remain.
    drawNormals(3.0f);
    layer.normalizeNormals();
    EXPECT_EQ(firstTexel(*layer.Normal), (std::array<float, 4>{0.0f, 3.0f, 0.0f, 5.0f})) << "the pass ran again";
}

TEST_F(GLLayerTest, CopyFromALayerOfAnotherSizeStops)
{
    GLLayer layer(SIDE, SIDE);
    // One row fewer: the width matches, so the height comparison alone has to stop the copy.
    GLLayer smaller(SIDE, SIDE - 1);
    // The statement runs in a child process, and the pattern has to be found in its error output,
    // so it must follow the wording of the check in copyFrom.
    EXPECT_DEATH(layer.copyFrom(&smaller, true), "source->Width == Width && source->Height == Height");
}

} // namespace
} // namespace tav
