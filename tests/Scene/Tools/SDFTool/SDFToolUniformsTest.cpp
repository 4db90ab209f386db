// An SDF group laid out for its programs, headless: the upload goes to a byte-capturing block.
// The draw list and its evaluation mode, the order by priority, the per-slot codes, the culling
// spheres, the group box and the program a root chooses.

#include "Scene/RecordFixtures.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Tools/SDFTool/SDFGroupLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tav::test {
namespace {

// Keeps what would go to the GPU.
class CapturingUBO : public UBO {
public:
    // Reports success without any graphics call. Each call replaces the bytes of the one before,
    // so uploaded holds just the latest upload while uploads counts them all.
    bool update(const void* bytes, int byteCount) override
    {
        const auto* first = static_cast<const uint8_t*>(bytes);
        uploaded.assign(first, first + byteCount);
        ++uploads;
        return true;
    }

    std::vector<uint8_t> uploaded;
    int uploads = 0;
};

// Swaps the block shared by all SDF tools for the capturing one, so that layout and upload run
// without a graphics context. A test builds a group with addRoot and addSDFTool, then lays it out
// with upload or with the single steps.
class SDFToolUniformsTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The block is static and outlives a test, so it is kept here and put back in TearDown.
        savedData = SDFTool::sharedData;
        capture = new CapturingUBO();
        capture->data.resize(size_t(gMaxUniformBlockSize));
        // The shared handle now holds the block, and capture remains a plain pointer through which
        // the tests read the bytes.
        SDFTool::sharedData = Shared<UBO>(capture);
    }

    void TearDown() override
    {
        SDFTool::sharedData = savedData;
        SceneTest::TearDown();
    }

    // A group root under the scene root: a sphere of diameter 1 with operation Add.
    SDFTool* addRoot()
    {
        SDFTool* R = addSDFTool(root.get(), SDF_ADD);
        R->primitive.dims = vec3(1, 1, 1);
        return R;
    }

    // The walk, the draw list and its upload.
    const SDFGroupArrays& upload(SDFTool* R, bool pbr = false)
    {
        // The order matters: the walk collects the members, the draw list is made from them, and
        // the uniforms are laid out from the draw list. The checks are EXPECT because gtest's
        // ASSERT cannot be used in a function that returns a value. The returned arrays are shared
        // and change with the next layout.
        walkScene(*root);
        EXPECT_TRUE(R->prepareDrawList(false));
        EXPECT_TRUE(R->uniforms(R->drawList, pbr, true, false));
        return SDFTool::uploadedArrays();
    }

    Shared<UBO> savedData;
    CapturingUBO* capture = nullptr;
};

TEST_F(SDFToolUniformsTest, OneRecordPerPrimitiveGoesUpInPriorityOrder)
{
    SDFTool* R = addRoot();
    SDFTool* A = addSDFTool(R, SDF_SUB, 1);
    A->primitive.shape = 2;
    A->primitive.dims = vec3(2, 4, 6);
    A->primitive.blend = 1;
    // The blend is set to a fillet, but a falloff this small makes the layout treat the cut as
    // sharp.
    A->primitive.falloff = vec2(1e-5f, 0);
    A->flags = uint16_t(A->flags | Tool::FlagHoverMark);
    const SDFGroupArrays& a = upload(R);

    ASSERT_EQ(a.count, 2);
    EXPECT_EQ(capture->uploads, 1);
    // Only the records in use go up, not the block's full size.
    ASSERT_EQ(capture->uploaded.size(), 2 * SDF_DATA_BYTES);
    // A's row in the walk, + 1, with the picked mark.
    ASSERT_EQ(R->drawList[1].tool, A);
    EXPECT_EQ(uint32_t(a.ids[4]), uint32_t(R->drawList[1].index + 1) | 0x80000000u);
    EXPECT_EQ(a.ids[0], R->drawList[0].index + 1);
    EXPECT_EQ(a.ids[5], 2);
    EXPECT_EQ(a.ids[6], 9); // Sub, sharp at the least falloff
    // Half of the dims 2 and 6: the layout stores half sizes.
    EXPECT_EQ(a.dimsR[4], 1.0f);
    EXPECT_EQ(a.dimsR[6], 3.0f);
    // The block holds the arrays' slot 1 from byte 256 on.
    int32_t ids[4];
    // The ids start 16 bytes into a record, after its first four floats.
    std::memcpy(ids, capture->uploaded.data() + SDF_DATA_BYTES + 16, sizeof ids);
    EXPECT_EQ(ids[0], a.ids[4]);
    float translationPad;
    // In a record the transform starts at byte 32 in columns of 16 bytes: 48 more reaches the
    // translation and 12 more its fourth float. The array on the CPU side has just 12 floats per
    // transform, so this 1 is added for the block.
    std::memcpy(&translationPad, capture->uploaded.data() + SDF_DATA_BYTES + 32 + 48 + 12, sizeof translationPad);
    EXPECT_EQ(translationPad, 1.0f);
    // Default clip ranges: the unit clip box with the profile values.
    EXPECT_EQ(std::vector<float>(a.clip0 + 4, a.clip0 + 8), (std::vector<float>{-1, -1, -1, 0.1f}));
    EXPECT_EQ(std::vector<float>(a.clip1 + 4, a.clip1 + 8), (std::vector<float>{1, 1, 1, 0.1f}));
}

TEST_F(SDFToolUniformsTest, EqualAndGappedPrioritiesKeepTheirOrderAndFillTheSlots)
{
    // Priorities 0, 5, 5, 2: the list is ordered stably by priority and the position is the slot.
    SDFTool* R = addRoot();
    // X and Y share a priority and X was added first, so X must stay ahead of Y, while Z moves
    // before both.
    SDFTool* X = addSDFTool(R, SDF_ADD, 5);
    SDFTool* Y = addSDFTool(R, SDF_ADD, 5);
    SDFTool* Z = addSDFTool(R, SDF_ADD, 2);
    const SDFGroupArrays& a = upload(R);
    ASSERT_EQ(a.count, 4);
    EXPECT_EQ(R->drawList[0].tool, R);
    EXPECT_EQ(R->drawList[1].tool, Z);
    EXPECT_EQ(R->drawList[2].tool, X);
    EXPECT_EQ(R->drawList[3].tool, Y);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(a.ids[4 * slot], R->drawList[size_t(slot)].index + 1);
}

TEST_F(SDFToolUniformsTest, TheEvaluationModeFollowsOperationsBlendsAndBrackets)
{
    // Without brackets the mode is 3 whatever the operations are. With brackets, sharp adds give
    // 2, blended adds 1, and a Sub falls to 0, the mode that needs the operation program.
    const struct {
        const char* name;
        uint8_t operation;
        uint8_t blend;
        int16_t bracket; // on the second member; the third closes it
        int mode;
    } cases[] = {
        {"no brackets", SDF_SUB, 1, 0, 3},
        {"sharp adds", SDF_ADD, 0, 1, 2},
        {"filleted adds", SDF_ADD, 1, 1, 1},
        {"a sub", SDF_SUB, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SDFTool* R = addRoot();
        addSDFTool(R, SDF_ADD, 1);
        SDFTool* B = addSDFTool(R, c.operation, 2, c.bracket);
        B->primitive.blend = c.blend;
        B->primitive.falloff = vec2(0.05f, 0);
        // The negative count closes what the second member opened; for the case without brackets
        // it is 0 as well.
        addSDFTool(R, SDF_ADD, 3, int16_t(-c.bracket));
        walkScene(*root);
        ASSERT_TRUE(R->prepareDrawList(false));
        EXPECT_EQ(R->evaluationMode, c.mode) << c.name;
        EXPECT_EQ(R->sdfCapacity, 32) << c.name;
        // Takes the group out of the scene, so the next case's walk finds only its own.
        R->remove();
    }
}

TEST_F(SDFToolUniformsTest, InstancedCopiesJoinTheDrawListAndTheShadowPassKeepsThem)
{
    Rendering& rendering = Rendering::instance();
    const bool savedShadow = rendering.Shadow;
    rendering.Shadow = true;
    SDFTool* R = addRoot();
    SDFTool* other = addSDFTool(root.get(), SDF_ADD);
    walkScene(*root);
    // A copy of the other group's root as it would come from an instance: row 40 of the walk, so
    // its id must become 41.
    SDFInstance copy;
    copy.tool = other;
    copy.index = 40;
    copy.priority = 1;
    other->addInstanceToRoot(copy, R);
    EXPECT_TRUE(other->instancedElsewhere);
    // A root that is drawn as part of another group must not be drawn on its own too.
    EXPECT_FALSE(other->prepareDrawList(false));

    ASSERT_TRUE(R->prepareDrawList(false));
    ASSERT_EQ(R->drawList.size(), 2u);
    EXPECT_EQ(R->drawList[1].tool, other);
    EXPECT_EQ(R->drawList[1].extra, 1);
    EXPECT_TRUE(R->extraList.empty());
    // Taken before the layout, but it refers to the shared arrays, so the check after uniforms
    // reads the new values.
    const SDFGroupArrays& a = SDFTool::uploadedArrays();
    ASSERT_TRUE(R->uniforms(R->drawList, false, true, false));
    EXPECT_EQ(a.ids[4], 41);

    // The shadow pass that follows draws the same copies, once.
    ASSERT_TRUE(R->prepareDrawList(true));
    EXPECT_EQ(R->drawList.size(), 2u);
    EXPECT_TRUE(R->keptExtraList.empty());
    // The kept copies were used up by the first shadow pass, so a second one finds R alone.
    ASSERT_TRUE(R->prepareDrawList(true));
    EXPECT_EQ(R->drawList.size(), 1u);

    rendering.Shadow = savedShadow;
    startSDFInstanceFrame();
    startSDFInstanceFrame();
}

TEST_F(SDFToolUniformsTest, TheOperationProgramEncodesTheBrackets)
{
    SDFTool* R = addRoot();
    addSDFTool(R, SDF_SUB, 1, 1);
    addSDFTool(R, SDF_ADD, 2, -1);
    const SDFGroupArrays& a = upload(R);
    ASSERT_EQ(R->evaluationMode, 0);
    // Three primitives are joined by two combinations, each taking two integers, hence the four
    // values compared.
    ASSERT_EQ(a.pairCount, 2);
    EXPECT_EQ(std::vector<int32_t>(a.ops, a.ops + 4), (std::vector<int32_t>{2, 2, 2, 1}));
}

TEST_F(SDFToolUniformsTest, ThirtyThreePrimitivesTakeTheBlockPrograms)
{
    ShaderManager& shaders = ShaderManager::instance();
    Rendering& rendering = Rendering::instance();
    const int savedStyle = rendering.RenderStyle;
    const uint8_t savedState = shaders.SDFState;
    // The order encodes the choice: add 1 for PBR, 2 for the operation program and 4 for the
    // block. Index 5 is thus the block program with PBR and index 7 has all three.
    Shader* ShaderManager::*const members[8] = {
        &ShaderManager::ShaderSDF_Uniforms,     &ShaderManager::ShaderSDF_PBR_Uniforms,
        &ShaderManager::ShaderSDF_Uniforms_Ops, &ShaderManager::ShaderSDF_PBR_Uniforms_Ops,
        &ShaderManager::ShaderSDF_UBO,          &ShaderManager::ShaderSDF_PBR_UBO,
        &ShaderManager::ShaderSDF_UBO_Ops,      &ShaderManager::ShaderSDF_PBR_UBO_Ops};
    Shader* saved[8];
    // Empty shaders that serve only by their addresses. They live on the stack, so the manager's
    // own pointers must be back in place before the test returns.
    Shader programs[8];
    for (int i = 0; i < 8; ++i) {
        saved[i] = shaders.*members[i];
        shaders.*members[i] = &programs[i];
    }
    // At 3 the programs count as compiled; below it a tool would still draw its box with the
    // cube's program.
    shaders.SDFState = 3;

    SDFTool* R = addRoot();
    // 31 members and the root make 32 primitives, the most that still take the programs with
    // uniform arrays.
    for (int i = 1; i < 32; ++i)
        addSDFTool(R, SDF_ADD, int16_t(i));
    walkScene(*root);
    const TRenderState pass(rtOPAQUE);
    rendering.RenderStyle = Rendering::SHADED;
    EXPECT_EQ(R->selectShader(R->element(), pass), &programs[0]);
    EXPECT_EQ(R->sdfCapacity, 32);
    rendering.RenderStyle = Rendering::PBR;
    EXPECT_EQ(R->selectShader(R->element(), pass), &programs[1]);
    // A member draws nothing of its own.
    EXPECT_EQ(static_cast<SDFTool*>(R->children[0])->selectShader(R->element(), pass), nullptr);

    // The 33rd primitive exceeds the arrays, and as a Sub that closes the bracket opened by the
    // first member it also calls for the operation program.
    SDFTool* last = addSDFTool(R, SDF_SUB, 32, -1);
    static_cast<SDFTool*>(R->children[0])->primitive.groupCount = 1;
    walkScene(*root);
    EXPECT_EQ(R->selectShader(R->element(), pass), &programs[7]);
    EXPECT_EQ(R->sdfCapacity, 33);
    rendering.RenderStyle = Rendering::COLOR;
    // No new walk is needed: the member list points at the tools, so the cleared brackets are seen
    // when the root next selects its shader. COLOR takes the PBR variant too.
    last->primitive.groupCount = 0;
    static_cast<SDFTool*>(R->children[0])->primitive.groupCount = 0;
    EXPECT_EQ(R->selectShader(R->element(), pass), &programs[5]);
    rendering.RenderStyle = Rendering::SHADED;
    EXPECT_EQ(R->selectShader(R->element(), pass), &programs[4]);

    EXPECT_TRUE(R->uniforms(R->drawList, false, true, false));
    EXPECT_EQ(capture->uploaded.size(), 33 * SDF_DATA_BYTES);

    // Restored before the local shaders go out of scope, or the manager would keep pointers to
    // destroyed objects.
    for (int i = 0; i < 8; ++i)
        shaders.*members[i] = saved[i];
    shaders.SDFState = savedState;
    rendering.RenderStyle = savedStyle;
}

TEST_F(SDFToolUniformsTest, AGroupAboveTheGPULimitUploadsNothingAndWarnsOnce)
{
    const int savedLimit = gMaxSDFs;
    // The limit is a global that other tests read, so it is lowered to 2 for this group of three
    // and set back at the end.
    gMaxSDFs = 2;
    SDFTool* R = addRoot();
    addSDFTool(R, SDF_ADD, 1);
    addSDFTool(R, SDF_ADD, 2);
    LogLines log;
    walkScene(*root);
    EXPECT_TRUE(R->groupExceedsLimit());
    ASSERT_TRUE(R->prepareDrawList(false));
    EXPECT_FALSE(R->uniforms(R->drawList, false, true, false));
    // The second call is refused like the first, yet the log must still hold a single warning;
    // otherwise a group that is too large would log in every frame.
    EXPECT_FALSE(R->uniforms(R->drawList, false, true, false));
    EXPECT_EQ(capture->uploads, 0);
    EXPECT_EQ(log.count("SDF group of 3 primitives exceeds this GPU's limit of 2"), 1);
    gMaxSDFs = savedLimit;
}

TEST_F(SDFToolUniformsTest, AMemberUploadsNothing)
{
    SDFTool* R = addRoot();
    SDFTool* A = addSDFTool(R, SDF_ADD, 1);
    walkScene(*root);
    // A copy, because uniforms empties the list it is given when the tool is not a group root, and
    // R's own members must survive.
    std::vector<SDFInstance> list = R->memberList;
    EXPECT_FALSE(A->uniforms(list, false, true, false));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(capture->uploads, 0);
    EXPECT_FALSE(A->prepareDrawList(false));
}

TEST_F(SDFToolUniformsTest, AScaledPrimitiveKnowsItsScaleAndGrowsItsSphereByLess)
{
    SDFTool* R = addRoot();
    SDFTool* A = addSDFTool(R, SDF_ADD, 1);
    A->primitive.dims = vec3(1, 1, 1);
    A->primitive.blend = 1;
    A->primitive.falloff = vec2(0.2f, 0);
    A->transform = toMat34(diagonalMatrix3d(2.0), dvec3(3, 0, 0));
    const SDFGroupArrays& a = upload(R);
    // The second slot's scale is read from the transform's factor 2; the blend radius follows as
    // 0.2 × 2.
    EXPECT_NEAR(a.dimsAux[4], 2.0f, 1e-6);
    EXPECT_NEAR(a.dimsAux[5], 0.4f, 1e-6); // the blend radius in the group's units
    EXPECT_EQ(a.dimsAux[0], 1.0f);
    // The box ±0.5 grown by the falloff, doubled: half its diagonal, then the growth 0.2 halved.
    EXPECT_NEAR(std::sqrt(a.sphere[7]), 1.4 * std::sqrt(3.0) + 0.1, 1e-5);
    EXPECT_NEAR(a.sphere[4], 3.0f, 1e-6);
    // The primitive's transform maps the group's model space into its own.
    EXPECT_NEAR(a.transform[12 + 0], 0.5f, 1e-6);
    // The inverse of doubling and moving by 3 is x / 2 - 1.5, which takes the sphere's centre at 3
    // back to 0.
    EXPECT_NEAR(a.transform[12 + 9], -1.5f, 1e-6);
}

TEST_F(SDFToolUniformsTest, TheGroupBoxIsTheCombinedBoxWithAMargin)
{
    SDFTool* R = addRoot();
    EXPECT_TRUE(R->boundingBox(true).isEmpty()); // before the first upload
    SDFTool* A = addSDFTool(R, SDF_ADD, 1);
    A->primitive.dims = vec3(1, 1, 1);
    A->transform.setTranslation(dvec3(2, 0, 0));
    SDFTool* S = addSDFTool(R, SDF_SUB, 2);
    // Large enough to swell the box to ±5 if a subtracted shape were counted.
    S->primitive.dims = vec3(10, 10, 10);
    upload(R);
    // (-0.5 .. 2.5) × (-0.5 .. 0.5)²: the Sub adds nothing; grown by 2 % of the smallest extent.
    const Box expected(dvec3(-0.52, -0.52, -0.52), dvec3(2.52, 0.52, 0.52));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(R->groupBounds.min[k], expected.min[k], 1e-6);
        EXPECT_NEAR(R->groupBounds.max[k], expected.max[k], 1e-6);
    }
    // Asked with true, the root answers with the box of the group and a member with an empty one;
    // with false the member gives the box of its own primitive.
    EXPECT_EQ(R->boundingBox(true), R->groupBounds);
    EXPECT_TRUE(A->boundingBox(true).isEmpty());
    EXPECT_EQ(A->boundingBox(false), A->primitive.arrayBounds());
}

TEST_F(SDFToolUniformsTest, ACapsuleDrawnAsASphereSitsAtItsOffset)
{
    SDFTool* R = addRoot();
    SDFTool* C = addSDFTool(R, SDF_ADD, 1);
    C->primitive.shape = SDFPrimitive::CAPSULE_SHAPE;
    C->primitive.dims = vec3(0.2f, 1.0f, 0.3f);
    C->transform.setTranslation(dvec3(1, 0, 0));
    const SDFGroupArrays& a = upload(R);
    EXPECT_EQ(a.ids[5] & 0xFFFF, SDFPrimitive::SPHERE_SHAPE);
    // The translation 1 plus 0.15, which is half of the capsule's third dimension 0.3. The
    // transform below carries the same offset with its sign reversed.
    EXPECT_NEAR(a.sphere[4], 1.15f, 1e-6);
    EXPECT_NEAR(a.transform[12 + 9], -1.15f, 1e-6);
    EXPECT_NEAR(std::sqrt(a.sphere[7]), 0.5 * std::sqrt(3.0), 1e-5);
    // The drawn sphere has radius 0.5, so it ends at 1.15 + 0.5; the margin is 2 % of the smallest
    // extent, 1.
    EXPECT_NEAR(R->groupBounds.max.x, 1.65 + 0.02, 1e-6);
}

TEST_F(SDFToolUniformsTest, ClipRangesBecomeALocalClipBox)
{
    SDFTool* R = addRoot();
    R->primitive.shape = 2;
    R->primitive.dims = vec3(2, 2, 2);
    // Clip ranges run from -1 to 1 over the shape's box, so 0 cuts it in the middle.
    R->primitive.clipMax.x = 0.0f;
    R->primitive.shellMode = 2;
    R->primitive.shellThickness = 0.5f;
    const SDFGroupArrays& a = upload(R);
    // The upper half of this word flags an active clip; the lower half holds the shape, which is
    // why the capsule test masks it.
    EXPECT_EQ(a.ids[1] >> 16, 1);
    // The box ±1 grown by the outer shell to ±1.5; x cut at its middle.
    EXPECT_NEAR(a.clip0[0], -0.75f, 1e-6);
    // The pair is a centre and a half size here: x runs from -1.5 to 0, giving -0.75 and 0.75,
    // while the uncut y gives 0 and 1.5.
    EXPECT_NEAR(a.clip1[0], 0.75f, 1e-6);
    EXPECT_NEAR(a.clip0[1], 0.0f, 1e-6);
    EXPECT_NEAR(a.clip1[1], 1.5f, 1e-6);
}

TEST_F(SDFToolUniformsTest, MaterialArraysDecodeTheWords)
{
    SDFTool* R = addRoot();
    R->primitive.falloff = vec2(0.05f, 0.5f);
    // For conversion to a mesh: the channels as they are stored, roughness about its middle.
    const SDFGroupArrays& a = upload(R, true);
    ASSERT_NE(a.color, nullptr);
    EXPECT_EQ(a.color[0], 8191.0f);
    EXPECT_EQ(a.light[0], 0.0f);
    // The stored 2048 less the middle 2048 gives 0 in this layout.
    EXPECT_EQ(a.roughMetalFalloff[0], 0.0f);
    EXPECT_EQ(a.roughMetalFalloff[2], 2.0f);
    // For drawing (set as well): scaled to 0..1, roughness 2048 of 4096 as 0.5.
    ASSERT_TRUE(R->uniforms(R->drawList, true, true, true));
    EXPECT_NEAR(a.color[0], 8191.0f / 8192.0f, 1e-7);
    EXPECT_EQ(a.light[0], 0.0f);
    EXPECT_EQ(a.roughMetalFalloff[0], 0.5f);
    EXPECT_EQ(a.roughMetalFalloff[1], 0.5f);
    // The falloff entry is the same in both layouts; only the material channels are rescaled.
    EXPECT_EQ(a.roughMetalFalloff[2], 2.0f);
}

} // namespace
} // namespace tav::test
