// SDF tools and SDF map tools as scene objects: the shared cube they carry through records and
// links, the members a frame's walk gives a group root, and the Bezier control points.

#include "Scene/ToolRecordFixtures.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tav::test {
namespace {

Element* sharedCube() { return SimpleCube::instance().mesh.object; }

// The tool's record as bytes. The map offers the cube as element 0, so a tool that stored its
// element would have an index to write.
std::string recordOf(Tool& tool)
{
    std::ostringstream out;
    tool.writeChunk(out, ElementIndexMap{{sharedCube(), 0}});
    return out.str();
}

// Tools are written, walked, edited and cloned here without drawing them. The records go through
// writeChunk and LoadedTools, the groups through the scene root's update.
class SDFToolTest : public ToolRecordTest {};

TEST_F(SDFToolTest, TheCubeIsCarriedButNeverStored)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    SDFPrimitive primitive;
    primitive.shape = 3;
    primitive.priority = 4;
    primitive.groupCount = -2;
    SDFTool sdf(primitive, mat34(), mat34(), Material());
    SDFMapTool map("float map(vec3 p)\n{\n  return length(p) - 0.5;\n}\n", mat34(), mat34(), Material());
    map.parameters.scale = 2.5f;
    EXPECT_EQ(sdf.element(), sharedCube());
    EXPECT_EQ(map.element(), sharedCube());
    EXPECT_FALSE(sdf.material.hasFlag(Material::FlagFeatures));

    // Both records go into one stream, so the map tool can be read back only if the SDF tool's
    // reader stops exactly where its writer did.
    const std::string records = recordOf(sdf) + recordOf(map);
    // Written without the element even when the map names it, and the element is back afterwards.
    EXPECT_EQ(sdf.element(), sharedCube());
    EXPECT_EQ(map.element(), sharedCube());
    // The announced size must equal the bytes written, for both kinds of tool.
    EXPECT_EQ(int32_t(recordOf(sdf).size()), sdf.streamSize());
    EXPECT_EQ(int32_t(recordOf(map).size()), map.streamSize());

    LoadedTools loaded(records, {SimpleCube::instance().mesh});
    ASSERT_EQ(loaded.size(), 2u);
    // The casts rely on the tools coming back in the order in which their records were joined.
    auto* readSDF = static_cast<SDFTool*>(loaded[0]);
    auto* readMap = static_cast<SDFMapTool*>(loaded[1]);
    EXPECT_EQ(readSDF->element(), sharedCube());
    EXPECT_EQ(readMap->element(), sharedCube());
    EXPECT_EQ(readSDF->primitive.shape, 3);
    EXPECT_EQ(readSDF->priority(), 4);
    EXPECT_EQ(readSDF->primitive.groupCount, -2);
    EXPECT_EQ(readMap->code, map.code);
    EXPECT_EQ(readMap->parameters.scale, 2.5f);
    EXPECT_EQ(readMap->codePrefixLines, 0);
}

TEST_F(SDFToolTest, AWalkListsEachGroupsMembersAtTheirRows)
{
    // R (root) with A and B under A, and C under A without operation: C heads a group of its own
    // with its member D.
    SDFTool* R = addSDFTool(root.get(), SDF_NO_OPERATION);
    SDFTool* A = addSDFTool(R, SDF_ADD);
    SDFTool* B = addSDFTool(A, SDF_SUB);
    SDFTool* C = addSDFTool(A, SDF_NO_OPERATION);
    SDFTool* D = addSDFTool(C, SDF_ADD);
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    // The second walk must rebuild the member lists: if it appended to those of the first, each
    // member would be listed twice below.
    for (int frame = 0; frame < 2; ++frame) {
        tools.clear(), matrices.clear(), parents.clear(), extras.clear();
        mat34 W;
        root->update(tools, matrices, parents, extras, true, W, -1, -1);
    }
    // Pairs each member with the tool found at its recorded row. Equal halves, as in {A, A}, show
    // that the index points at the member itself; an index past the end makes at() throw.
    const auto listed = [&](const SDFTool* groupRoot) {
        std::vector<std::pair<Tool*, Tool*>> entries;
        for (const SDFInstance& e : groupRoot->memberList)
            entries.emplace_back(e.tool, tools.at(size_t(e.index)));
        return entries;
    };
    EXPECT_EQ(listed(R), (std::vector<std::pair<Tool*, Tool*>>{{R, R}, {A, A}, {B, B}}));
    EXPECT_EQ(listed(C), (std::vector<std::pair<Tool*, Tool*>>{{C, C}, {D, D}}));
    // A has children but is itself a member, so its tools are collected by R and its own list
    // stays empty.
    EXPECT_TRUE(A->memberList.empty());
    EXPECT_EQ(B->groupRoot, R);
    EXPECT_EQ(D->groupRoot, C);

    // Given an operation, C joins R's group at the next walk.
    C->primitive.operation = SDF_ADD;
    tools.clear(), matrices.clear(), parents.clear(), extras.clear();
    mat34 W;
    root->update(tools, matrices, parents, extras, true, W, -1, -1);
    // R, A, B, C and D: once C has an operation it no longer heads a group, and its member D moves
    // to R along with it.
    EXPECT_EQ(R->memberList.size(), 5u);
    EXPECT_EQ(D->groupRoot, R);
}

TEST_F(SDFToolTest, OnlyTheFourCurvePointsOfABezierAreControlPoints)
{
    SDFPrimitive primitive;
    primitive.shape = SDFPrimitive::BEZIER_SHAPE;
    SDFTool tool(primitive, mat34(), mat34(), Material());
    // A quarter turn about z: a move along the tool's x is a move along -y of its points' frame.
    tool.transform = mat34{{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}};
    mat34 move;
    move.setTranslation(dvec3(1, 0, 0));

    // The id's bits above the low eight, less one, give the point: 0x1FF gives 0 and 0x400 gives
    // 3, while 0x500 would give 4 and 0x0FF gives -1, both outside the curve.
    const struct {
        int id;
        int point; // -1 none
    } cases[] = {{0x100, 0}, {0x1FF, 0}, {0x400, 3}, {0x500, -1}, {0x0FF, -1}};
    for (const auto& c : cases) {
        // Edits add up over the cases, as 0x100 and 0x1FF both change point 0, so the expectation
        // starts from the state just before each case.
        const std::array<vec4, 4> before = tool.primitive.bezier;
        EXPECT_EQ(tool.moveControlPoint(c.id, move), c.point >= 0) << c.id;
        EXPECT_EQ(tool.setControlPointValue(c.id, 2.0), c.point >= 0) << c.id;
        for (int k = 0; k < 4; ++k) {
            // The addressed point has moved by -1 in y and has its w multiplied by 2; the other
            // three must stay as they were. Doubling a float is exact, which is why w is compared
            // without a tolerance.
            const vec4 expected = k == c.point ? vec4(before[size_t(k)].x, before[size_t(k)].y - 1,
                                                      before[size_t(k)].z, before[size_t(k)].w * 2)
                                               : before[size_t(k)];
            EXPECT_NEAR(tool.primitive.bezier[size_t(k)].x, expected.x, 1e-6) << c.id;
            EXPECT_NEAR(tool.primitive.bezier[size_t(k)].y, expected.y, 1e-6) << c.id;
            EXPECT_EQ(tool.primitive.bezier[size_t(k)].w, expected.w) << c.id;
        }
    }
    EXPECT_TRUE(tool.hasControlPoints(0));

    // The same ids must be refused on a primitive that is not a Bezier, and its stored curve must
    // stay untouched.
    SDFTool sphere{SDFPrimitive(), mat34(), mat34(), Material()};
    EXPECT_FALSE(sphere.hasControlPoints(0));
    EXPECT_FALSE(sphere.moveControlPoint(0x100, move));
    EXPECT_FALSE(sphere.setControlPointValue(0x100, 2.0));
    EXPECT_EQ(sphere.primitive.bezier, SDFPrimitive::DEFAULT_BEZIER);
}

TEST_F(SDFToolTest, AClonesRecordIsTheOriginalsWholeRecord)
{
    SDFPrimitive primitive;
    primitive.priority = 3;
    primitive.groupCount = 1;
    primitive.dims = vec3(1, 2, 3);
    SDFTool* tool = addSDFTool(root.get());
    // Assigned after the tool was added, so the clone has to take the tool's present state and not
    // what it was constructed with.
    tool->primitive = primitive;
    mat34 placement;
    placement.setTranslation(dvec3(1, 2, 3));
    // The copy is owned here and never joins the scene. It takes the placement passed in, not the
    // transform of the tool it was cloned from.
    std::unique_ptr<Tool> copy(tool->clone(false, placement, mat34()));
    ASSERT_TRUE(copy->isSDFTool());
    const auto* sdfCopy = static_cast<const SDFTool*>(copy.get());
    // -1 means that no field differs.
    EXPECT_EQ(sdfCopy->primitive.firstDifference(primitive), -1);
    EXPECT_EQ(sdfCopy->priority(), 3);
    EXPECT_EQ(sdfCopy->primitive.groupCount, 1);
    EXPECT_EQ(copy->transform, placement);
    EXPECT_EQ(copy->element(), sharedCube());
}

} // namespace
} // namespace tav::test
