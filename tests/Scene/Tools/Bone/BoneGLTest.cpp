// Bones drawn on the real context: the top of a chain draws nothing, a lone bone a sphere, a bone
// under a bone the segment from its parent's joint; the programs by pass kind, and a pass without
// a bone program stops. The frames go to bone-*.png beside the executable.

#include "Scene/Tools/Bone/Bone.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tav::test {
namespace {

constexpr int BONE_TARGET_PIXELS = GBuffer::SIZE;

double boneWorldAtPixel(int i) { return ((i + 0.5) / (BONE_TARGET_PIXELS / 2.0) - 1.0) / 0.8; }

struct BoneCoverage {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    bool empty() const { return minX > maxX; }
};

BoneCoverage boneCoverageOf(int32_t object)
{
    std::vector<int32_t> ids(size_t(BONE_TARGET_PIXELS * BONE_TARGET_PIXELS * 4));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, BONE_TARGET_PIXELS, BONE_TARGET_PIXELS, GL_RGBA_INTEGER, GL_INT, ids.data());
    BoneCoverage covered;
    for (int y = 0; y < BONE_TARGET_PIXELS; ++y)
        for (int x = 0; x < BONE_TARGET_PIXELS; ++x)
            if (ids[size_t(4 * (y * BONE_TARGET_PIXELS + x))] == object) {
                covered.minX = std::min(covered.minX, boneWorldAtPixel(x));
                covered.maxX = std::max(covered.maxX, boneWorldAtPixel(x));
                covered.minY = std::min(covered.minY, boneWorldAtPixel(y));
                covered.maxY = std::max(covered.maxY, boneWorldAtPixel(y));
            }
    return covered;
}

class BoneRenderTest : public ElementDrawTest {
protected:
    BoneRenderTest() : ElementDrawTest("bone-") {}

    void SetUp() override
    {
        ElementDrawTest::SetUp();
        Rendering::instance().RenderStyle = Rendering::MATCAP;
    }

    // Draws the bone as the instance lists hand it its matrices: A the parent bone's display
    // matrix under a bone, else the bone's own.
    BoneCoverage draw(Bone& bone, const mat34& A, const mat34& B, const char* name)
    {
        GBuffer target;
        const TRenderState pass(rtSIMPLE);
        Shader* program = bone.selectShader(nullptr, pass);
        EXPECT_TRUE(program && program->enable());
        bone.render(nullptr, pass, A, B, ids);
        save(target.normals(), name);
        return boneCoverageOf(ids[0]);
    }

    RecordingPause unrecorded;
    Root root;
    const InstanceIds ids = {7, 8, 9, 10};
    const double tolerance = 2.0 * 2.0 / (0.8 * BONE_TARGET_PIXELS);
};

TEST_F(BoneRenderTest, ChainsDrawTheirSegmentsAndALoneBoneASphere)
{
    // Ends of scale 0.8: spheres of radius 0.4 (a lone sphere 1.01 times that).
    const mat34 scale = diagonalTransform(0.8, dvec3());
    auto* top = static_cast<Bone*>(root.addChild(new Bone(scale, mat34(), Material())));
    const BoneCoverage lone = draw(*top, scale, scale, "lone");
    EXPECT_NEAR(lone.maxX, 0.404, tolerance);
    EXPECT_NEAR(lone.minY, -0.404, tolerance);

    auto* child = static_cast<Bone*>(top->addChild(new Bone(translationTransform(dvec3(1, 0, 0)), mat34(), Material())));
    EXPECT_TRUE(draw(*top, scale, scale, "chain-top").empty()) << "the top of a chain draws nothing";

    // The child's joint lands at x = 0.8.
    const mat34 topDisplay = top->displayMatrix(mat34());
    const BoneCoverage segment = draw(*child, topDisplay, child->displayMatrix(topDisplay), "segment");
    EXPECT_NEAR(segment.minX, -0.4, tolerance);
    EXPECT_NEAR(segment.maxX, 0.8 + 0.4, tolerance);
    EXPECT_NEAR(segment.maxY, 0.4, tolerance);
}

TEST_F(BoneRenderTest, TheProgramsFollowThePassKind)
{
    Bone bone{mat34(), mat34(), Material()};
    const ShaderManager& programs = ShaderManager::instance();
    Rendering& rendering = Rendering::instance();
    struct Case {
        int kind;
        bool fast;
        Shader* expected;
    };
    const Case cases[] = {
        {rtOPAQUE, false, programs.ShaderRevolutionRenderPBR},
        {rtTRANSPARENT, false, programs.ShaderRevolutionRenderPBR},
        {rtSIMPLE, true, programs.ShaderRevolutionRenderFast},
        {rtSIMPLE, false, programs.ShaderRevolutionRender},
        {rtSHADOW, false, programs.ShaderRevolutionRenderDepthOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        rendering.RenderFast = c.fast;
        Shader* program = bone.selectShader(nullptr, TRenderState(c.kind));
        ASSERT_TRUE(program);
        EXPECT_EQ(program, c.expected);
        EXPECT_TRUE(program->enable());
    }
    rendering.RenderFast = false;
}

// Added and emissive materials sort a bone into the overlay maps, whose pass has no revolution
// program: the bone enters its map without one, which leaves it out of that pass.
TEST_F(BoneRenderTest, AnAddedOrEmissiveBoneIsLeftOutOfTheOverlayPass)
{
    Rendering::instance().RenderStyle = Rendering::PBR;
    const std::pair<uint32_t, int> cases[] = {{Material::FlagAdd, InstanceLists::Added},
                                              {Material::FlagEmissive, InstanceLists::Emissive}};
    for (const auto& [flag, map] : cases) {
        SCOPED_TRACE(flag);
        Tool* bone = root.addChild(new Bone(mat34(), mat34(), Material()));
        bone->material.flags |= flag;
        InstanceLists lists;
        lists.appendTool(&root, false);
        lists.rebuild(true, true, true, nullptr);
        EXPECT_EQ(lists.maps[size_t(map)].size(), 1u);
        EXPECT_EQ(lists.maps[size_t(map)].count(nullptr), 1u);
        EXPECT_EQ(bone->selectShader(nullptr, TRenderState(rtOVERLAY)), nullptr);
        root.removeChild(bone);
        delete bone;
    }
}

TEST(BoneRenderDeathTest, APassWithoutABoneProgramStops)
{
    RecordingPause unrecorded;
    Bone bone{mat34(), mat34(), Material()};
    EXPECT_DEATH(bone.selectShader(nullptr, TRenderState(rtCOLOR)), "no bone shader");
}

} // namespace
} // namespace tav::test
