// SDF groups and map tools baked into meshes on the real context, and the group's playground text.

#include "Math/Angles.h"
#include "OpenGL/Device/UBO.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/RecordFixtures.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace tav::test {
namespace {

class SDFVoxelizeTest : public SDFProgramsSuite<SceneTest> {
protected:
    // A group root under the scene root: a sphere of radius 1.
    SDFTool* addUnitSphereRoot()
    {
        SDFTool* R = addSDFTool(root.get(), SDF_ADD);
        R->primitive.dims = vec3(2, 2, 2);
        R->voxelSize = 0.1;
        return R;
    }
};

TEST_F(SDFVoxelizeTest, SphereGroupBakesIntoAClosedSmoothedSphere)
{
    SDFTool* R = addUnitSphereRoot();
    // The walk comes before the bake in each group test here; the tests that check memberList,
    // sdfCapacity or evaluationMode do so right after it.
    walkToDrawList(*root, R);
    // The caller owns the returned mesh, hence the unique_ptr.
    std::unique_ptr<Mesh> mesh(R->voxelizeGroupToMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getDataType(), 0) << "one material";
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    // The volume should be about 4.19, and 3 percent allows some 0.13 for the voxel grid. Since
    // the mesh has no border, the enclosed volume is well defined.
    EXPECT_NEAR(enclosedVolume(*mesh), 4.0 / 3.0 * PI, 4.0 / 3.0 * PI * 0.03);
    EXPECT_FALSE(R->objectShader.enabled);
}

TEST_F(SDFVoxelizeTest, DifferentColoursGiveCornerMaterialsAndMembersLeaveThroughTheHistory)
{
    SDFTool* R = addUnitSphereRoot();
    SDFTool* member = addSDFTool(R, SDF_ADD, 1);
    member->primitive.dims = vec3(1, 1, 1);
    // A sphere of radius 0.5 at 0.9 reaches x = 1.4, past the root's rim at 1, so both materials
    // show on the surface.
    member->transform.setTranslation(dvec3(0.9, 0, 0));
    // Flipping bits of the first material word is enough to make the member's material differ from
    // the root's, whatever the default is.
    member->material.words[0] ^= 0x7FF80000u;
    walkToDrawList(*root, R);
    ASSERT_EQ(R->memberList.size(), 2u);
    std::unique_ptr<Mesh> mesh;
    {
        HistoryGroup group("Bake");
        mesh.reset(R->voxelizeGroupToMesh());
    }
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getDataType(), 1);
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    EXPECT_TRUE(R->children.empty()) << "the member left the scene";
    History::instance().undo();
    ASSERT_EQ(R->children.size(), 1u) << "one undo brings it back";
    // The same object must return, not a copy, so pointers held to the member stay good after the
    // undo.
    EXPECT_EQ(R->children.front(), member);
}

// The largest x of the mesh's vertices: how far the baked field reached.
float maxX(const Mesh& mesh)
{
    float x = -1e30f;
    for (size_t i = 0; i < mesh.verts.size(); ++i)
        x = std::max(x, mesh.verts[i].pos.x);
    return x;
}

// The uniform arrays hold 32 slots: only the block reaches the last of 33 spheres, whose rim is at
// 16.2. The block is bound where the program reads it at every use, so a buffer another user bound
// there after the block was made hides nothing.
TEST_F(SDFVoxelizeTest, ThirtyThreeMembersBakeThroughTheBlockProgramUpToTheLastMember)
{
    for (const bool otherBuffer : {false, true}) {
        SCOPED_TRACE(otherBuffer ? "another buffer at the binding point" : "the block alone");
        SDFTool* R = addSDFTool(root.get(), SDF_ADD);
        R->primitive.dims = vec3(0.4f, 0.4f, 0.4f);
        R->voxelSize = 0.05;
        // Spheres of radius 0.2 stand 0.5 apart, leaving gaps of 0.1, two voxels wide, so they
        // stay separate. The last centre is 0.5 * 32 = 16. If the bake stopped after 32 slots, the
        // largest x would be 15.5 + 0.2 = 15.7 and the check below would fail.
        for (int i = 1; i < 33; ++i) {
            SDFTool* member = addSDFTool(R, SDF_ADD, int16_t(i));
            member->primitive.dims = vec3(0.4f, 0.4f, 0.4f);
            member->transform.setTranslation(dvec3(0.5 * i, 0, 0));
        }
        walkToDrawList(*root, R);
        ASSERT_EQ(R->memberList.size(), 33u);
        ASSERT_EQ(R->sdfCapacity, 33) << "beyond the uniform arrays";
        UBO other;
        if (otherBuffer) {
            // The order matters: the shared block is compiled first, so the other buffer is the
            // later one to take the binding point. It is declared outside the braces of the bake
            // and so is still alive while the bake runs.
            ASSERT_TRUE(SDFTool::sharedData->compile());
            ASSERT_TRUE(other.compile()) << "bound at the block's binding point";
        }
        std::unique_ptr<Mesh> mesh;
        {
            HistoryGroup group("Bake");
            mesh.reset(R->voxelizeGroupToMesh());
        }
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->check(), "");
        EXPECT_EQ(borderHalfEdges(*mesh), 0);
        // One voxel of tolerance, far less than the 0.5 between neighbours, so a lost last sphere
        // cannot slip through.
        EXPECT_NEAR(maxX(*mesh), 16.2f, 0.05f);
        EXPECT_TRUE(R->children.empty());
    }
}

TEST_F(SDFVoxelizeTest, BracketedGroupBakesThroughTheOperationProgram)
{
    SDFTool* R = addUnitSphereRoot();
    // The last argument opens a bracket with 1 and closes it with -1, so the small sphere is
    // subtracted from the second sphere before the result joins the root.
    SDFTool* opens = addSDFTool(R, SDF_ADD, 1, 1);
    opens->primitive.dims = vec3(1, 1, 1);
    opens->transform.setTranslation(dvec3(1.5, 0, 0));
    SDFTool* closes = addSDFTool(R, SDF_SUB, 2, -1);
    closes->primitive.dims = vec3(0.2f, 0.2f, 0.2f);
    closes->transform.setTranslation(dvec3(1.5, 0, 0));
    walkToDrawList(*root, R);
    // This check carries the test: a plain fold would reach x = 2 as well, because the cut of
    // radius 0.1 lies deep inside the second sphere, so the rim alone does not tell which way the
    // group was evaluated.
    ASSERT_EQ(R->evaluationMode, 0) << "a bracket with a subtraction";
    std::unique_ptr<Mesh> mesh;
    {
        HistoryGroup group("Bake");
        mesh.reset(R->voxelizeGroupToMesh());
    }
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    EXPECT_NEAR(maxX(*mesh), 2.0f, 0.1f) << "the bracketed sphere's rim";
}

// Two overlapping spheres joined by a blend: the blend swells the seam past both spheres' boxes,
// and the bake samples far enough to close it.
TEST_F(SDFVoxelizeTest, BlendedUnionsBakeClosedWhereTheySwellPastTheirPrimitives)
{
    for (const uint8_t blend : {uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(blend == 1 ? "Fillet" : "Chamfer");
        SDFTool* R = addSDFTool(root.get(), SDF_ADD);
        R->primitive.dims = vec3(0.9f, 0.9f, 0.9f);
        R->voxelSize = 0.02;
        SDFTool* member = addSDFTool(R, SDF_ADD, 1);
        member->primitive.dims = vec3(0.9f, 0.9f, 0.9f);
        member->primitive.blend = blend;
        member->primitive.falloff.x = 0.25f;
        // Radius 0.45 and centres 0.35 apart: without a blend the spheres meet in a circle of
        // radius sqrt(0.45² - 0.175²), about 0.415, which is inside both boxes. Only the blend
        // pushes the surface out of them.
        member->transform.setTranslation(dvec3(0.35, 0, 0));
        walkToDrawList(*root, R);
        // Listening starts just before the bake, so the count of hole warnings belongs to this
        // bake.
        LogLines log;
        std::unique_ptr<Mesh> mesh;
        {
            HistoryGroup group("Bake");
            mesh.reset(R->voxelizeGroupToMesh());
        }
        ASSERT_TRUE(mesh);
        EXPECT_EQ(log.count("Mesh with holes!"), 0);
        EXPECT_EQ(mesh->check(), "");
        EXPECT_EQ(borderHalfEdges(*mesh), 0);
    }
}

// A member's size that is no finite number would make the whole grid so: the bake refuses with
// that reason, in one line, and makes nothing. 0 bakes the root alone; 1e38 is too large a grid.
TEST_F(SDFVoxelizeTest, AMemberSizeThatIsNotFiniteIsRefusedWithItsReason)
{
    // A null refusal means the bake must succeed. 1e38 is still a finite float, so it passes the
    // finiteness check and is turned down for the size of the grid, with a different message.
    const struct {
        float size;
        const char* refusal;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), "SDF group not baked: the size of shape 1 is no finite number"},
        {std::numeric_limits<float>::infinity(), "SDF group not baked: the size of shape 1 is no finite number"},
        {-std::numeric_limits<float>::infinity(), "SDF group not baked: the size of shape 1 is no finite number"},
        {0.0f, nullptr},
        {1e38f, "Voxel size too small for this object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SDFTool* R = addUnitSphereRoot();
        SDFTool* member = addSDFTool(R, SDF_ADD, 1);
        // Only x takes the odd value, so one bad component has to be enough for a refusal.
        member->primitive.dims = vec3(c.size, 1, 1);
        member->transform.setTranslation(dvec3(0.5, 0, 0));
        walkToDrawList(*root, R);
        // Created after the walk, so the checks for exactly one line, or for none, cover the bake
        // alone.
        LogLines log;
        std::unique_ptr<Mesh> mesh;
        {
            HistoryGroup group("Bake");
            mesh.reset(R->voxelizeGroupToMesh());
        }
        if (c.refusal) {
            EXPECT_FALSE(mesh);
            // Asserted, not just expected, because the next line reads the first entry.
            ASSERT_EQ(log.texts().size(), 1u);
            EXPECT_EQ(log.texts()[0], c.refusal);
            continue;
        }
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(log.texts().empty());
        EXPECT_EQ(mesh->check(), "");
        EXPECT_EQ(borderHalfEdges(*mesh), 0);
    }
}

TEST_F(SDFVoxelizeTest, MapToolBakesItsMapFunction)
{
    // The map function is a sphere of radius 0.3, so the volume should be 4/3 π * 0.027, about
    // 0.113, within 3 percent. A voxel of 0.02 puts 30 voxels across it.
    auto* tool = new SDFMapTool("float map(vec3 p) { return length(p) - 0.3; }", mat34(), mat34(), Material());
    root->addChild(tool);
    tool->voxelSize = 0.02;
    std::unique_ptr<Mesh> mesh(tool->voxelizeToMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getDataType(), 0);
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    EXPECT_NEAR(enclosedVolume(*mesh), 4.0 / 3.0 * PI * 0.027, 4.0 / 3.0 * PI * 0.027 * 0.03);
}

TEST_F(SDFVoxelizeTest, MapToolProgramTextTakesTheMaterialOutputsWhenTheCodeNamesThem)
{
    // The search is by text alone: a name that appears only in a comment already counts as writing
    // materials.
    EXPECT_TRUE(mapCodeWritesMaterials("float map(vec3 p) { return 0.0; } // oRoughMetal"));
    EXPECT_TRUE(mapCodeWritesMaterials("oColorAlpha = vec4(1);"));
    EXPECT_FALSE(mapCodeWritesMaterials("float map(vec3 p) { return length(p) - 1.0; }"));
    const std::string code = "float map(vec3 p) { return length(p) - 1.0; }";
    SDFMapTool tool(code, mat34(), mat34(), Material());
    // With the includes cleared, the text in front of the code does not depend on them, so the
    // offsets below can be compared.
    tool.objectShader.includes.clear();
    const std::string plain = tool.voxelProgramText(false), materials = tool.voxelProgramText(true);
    const size_t header = plain.find(code);
    ASSERT_NE(header, std::string::npos);
    // Searching backwards from the code and forwards from the start must find the same place, so
    // the define does not occur twice ahead of the map code.
    EXPECT_EQ(plain.rfind("#define FRAGMENT_SHADER", header), plain.find("#define FRAGMENT_SHADER"))
        << "the fixed header";
    // The material text is 148 characters long and sits between the shared header and the code: it
    // begins where the code began in the plain text. Any edit to that text changes this number.
    EXPECT_EQ(materials.find(code), header + 148u) << "then the material outputs";
    EXPECT_EQ(materials.substr(header, 18), "#define RENDER_PBR");
}

TEST_F(SDFVoxelizeTest, GroupExportsItsPlaygroundText)
{
    SDFTool* R = addUnitSphereRoot();
    SDFTool* member = addSDFTool(R, SDF_ADD, 1);
    walkToDrawList(*root, R);
    EXPECT_EQ(member->exportShadertoyCommon(), "") << "a member exports nothing";
    const std::string text = R->exportShadertoyCommon();
    EXPECT_NE(text.find("#define N 2\n"), std::string::npos);
    // The numbered R entries have to include 27 and stop before 28.
    EXPECT_NE(text.find("R(27,"), std::string::npos);
    EXPECT_EQ(text.find("R(28,"), std::string::npos);
    EXPECT_NE(text.find("const float CORRECTION = 1.00000;"), std::string::npos);
    // The expected line is built from the group's own bounds with five decimals, so it must match
    // the exported text character for character, including the spacing and the line end.
    const dvec3 extent = R->groupBounds.max - R->groupBounds.min;
    char obb[128];
    std::snprintf(obb, sizeof obb, "const vec3 OBB_half_size = vec3(%.5f,%.5f,%.5f);\n", extent.x, extent.y, extent.z);
    EXPECT_NE(text.find(obb), std::string::npos);
}

} // namespace
} // namespace tav::test
