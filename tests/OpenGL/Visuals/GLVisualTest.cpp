// A visual's targets on the real context: their sizes at construction and after resizing, and the
// layer clear by render style.

#include "OpenGL/Visuals/GLVisual.h"

#include "OpenGL/Passes/Rendering.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tav {
namespace {

using Size = std::pair<int, int>;

// The size the object records. allocatedSize asks GL instead, and comparing the two shows whether
// the textures followed the record.
Size sizeOf(const FBO& fbo) { return {fbo.Width, fbo.Height}; }

// The size GL allocated for a target's first colour texture.
Size allocatedSize(FBO& fbo)
{
    // Measures the last entry of the texture list; in a GLLayer the first entry is the depth.
    Texture2D& texture = *fbo.texture.back();
    GLint width = 0, height = 0;
    texture.enable();
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    texture.disable();
    return {width, height};
}

// Lists the levels in order, so a single comparison checks both their number and their sizes.
std::vector<Size> blurSizes(const GLVisual& visual)
{
    std::vector<Size> sizes;
    for (const Shared<FBO>& level : visual.blurLevels)
        sizes.push_back(sizeOf(*level));
    return sizes;
}

// RenderStyle lives in the shared Rendering instance. It is saved when the fixture is built and
// put back after each test.
class GLVisualTest : public test::GLTest {
protected:
    void TearDown() override
    {
        Rendering::instance().RenderStyle = savedStyle;
        FBO::unbind(2);
    }

    const int32_t savedStyle = Rendering::instance().RenderStyle;
};

TEST_F(GLVisualTest, BlurLevelsTruncateTheScaledSize)
{
    GLVisual visual(1001, 601, false);
    // The scales are 1, 1/2, 1/4 and 1/8 with the fraction dropped: 1001 gives 500.5, 250.25 and
    // 125.125, hence 500, 250 and 125.
    EXPECT_EQ(blurSizes(visual), (std::vector<Size>{{1001, 601}, {500, 300}, {250, 150}, {125, 75}}));
    for (const Shared<FBO>& level : visual.blurLevels) {
        ASSERT_TRUE(level->enableDraw());
        EXPECT_EQ(level->texture.size(), 2u);
        EXPECT_EQ(allocatedSize(*level), sizeOf(*level));
        EXPECT_EQ(level->texture.front()->internalFormat, GLenum(GL_RGBA32F));
    }
    ASSERT_FALSE(visual.minMaxChain.empty());
    // This chain rounds up where the blur levels round down: half of 1001 by 601 becomes 501 by
    // 301, so no edge pixel is lost.
    EXPECT_EQ(sizeOf(*visual.minMaxChain.front()), Size(501, 301));
    EXPECT_EQ(sizeOf(*visual.Transparent), Size(1001, 601));
    EXPECT_FALSE(visual.Transparent->pingPong[0]->mipmaps);
    EXPECT_FALSE(visual.ShaderLayersFbo);
    EXPECT_EQ(visual.opaqueContent, std::vector<bool>({false, false}));
    EXPECT_EQ(visual.transparentContent, std::vector<bool>({false, false}));
}

TEST_F(GLVisualTest, ResizingToTheSameSizeTouchesNothing)
{
    GLVisual visual(40, 30, true);
    // Both framebuffers are made before the names are noted, so that there is something a needless
    // rebuild could change.
    ASSERT_TRUE(visual.enableDraw());
    ASSERT_TRUE(visual.Layers->enableDraw());
    const GLuint framebuffer = visual.ID;
    const GLuint depth = visual.depthTexture()->ID;
    // Comparing the pointer shows that the chain was kept, which equal sizes alone would not.
    FBOTexture* const firstLevel = visual.minMaxChain.front();

    EXPECT_FALSE(visual.resize(40, 30));
    EXPECT_TRUE(visual.Compiled);
    EXPECT_EQ(visual.ID, framebuffer);
    EXPECT_EQ(visual.depthTexture()->ID, depth);
    EXPECT_TRUE(visual.Layers->Compiled);
    EXPECT_EQ(visual.minMaxChain.front(), firstLevel);
}

TEST_F(GLVisualTest, ResizingReachesEveryTargetOfTheVisual)
{
    GLVisual visual(40, 30, true);
    // A new visual has no such layer, so one is assigned to have the resize reach it too.
    visual.ShaderLayersFbo = Shared<GLLayer>(new GLLayer(40, 30));
    // The targets are put to use at the old size first, so the resize has to replace existing
    // textures. The new size grows the width, shrinks the height and is odd on both sides, which
    // exercises the rounding.
    ASSERT_TRUE(visual.enableDraw());
    ASSERT_TRUE(visual.Layers->enableDraw());
    ASSERT_TRUE(visual.Transparent->Layers->enableDraw());

    ASSERT_TRUE(visual.resize(81, 23));
    const Size size(81, 23);
    // The casts give the list one element type, FBO*, since the targets are of different classes.
    for (FBO* target : {static_cast<FBO*>(&visual), static_cast<FBO*>(visual.Layers.object),
                        static_cast<FBO*>(visual.ShaderLayersFbo.object), static_cast<FBO*>(visual.Transparent.object),
                        static_cast<FBO*>(visual.Transparent->Layers.object)}) {
        EXPECT_EQ(sizeOf(*target), size);
        ASSERT_TRUE(target->enableDraw()) << "the framebuffer is rebuilt complete at the new size";
        EXPECT_EQ(allocatedSize(*target), size);
    }
    EXPECT_EQ(visual.Layers->depthTexture().object, visual.depthTexture().object) << "the depth is still shared";
    EXPECT_EQ(blurSizes(visual), (std::vector<Size>{{81, 23}, {40, 11}, {20, 5}, {10, 2}}));
    // Rounded up again, 40.5 to 41 and 11.5 to 12, while the first halved blur level is 40 by 11.
    EXPECT_EQ(sizeOf(*visual.minMaxChain.front()), Size(41, 12));
}

TEST_F(GLVisualTest, ClearLayersBindsTheStylesOutputs)
{
    GLVisual visual(8, 8, false);
    const struct {
        int32_t style;
        // The first three slots take the ids and the normals. The fourth is the first material
        // target, attachment 0, so GL_NONE there means that the style binds no material outputs.
        GLenum fourthDrawBuffer;
    } cases[] = {
        {Rendering::MATCAP, GL_NONE},
        {Rendering::FLAT, GL_NONE},
        {Rendering::COLOR, GLenum(GL_COLOR_ATTACHMENT0)},
        {Rendering::PBR, GLenum(GL_COLOR_ATTACHMENT0)},
    };
    for (const auto& c : cases) {
        Rendering::instance().RenderStyle = c.style;
        visual.clearLayers();
        GLint buffer = -1;
        // Answers for the framebuffer that clearLayers leaves bound for drawing, so nothing else
        // may be bound in between.
        glGetIntegerv(GL_DRAW_BUFFER3, &buffer);
        EXPECT_EQ(GLenum(buffer), c.fourthDrawBuffer) << "style " << c.style;
    }
}

} // namespace
} // namespace tav
