// Baking a tool or a subtree into one mesh.

#include "Math/TransformFixtures.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/SceneFixtures.h"

#include <algorithm>
#include <memory>

namespace tav::test {
namespace {

// The normalisation is set by hand instead of being derived from the points, so each mesh can
// carry a different one and a mix-up between them would move points.
Mesh* triangleMesh(const vec3& a, const vec3& b, const vec3& c, const vec3& offset, float scale)
{
    auto* mesh = new Mesh();
    for (const vec3& p : {a, b, c})
        mesh->addVertex(p);
    mesh->addFace({0, 1, 2});
    mesh->changed(0);
    mesh->normOffset = offset;
    mesh->normScale = scale;
    return mesh;
}

// World positions of the mesh's vertices drawn by a tool with the given element transform under
// the given parent matrix, sorted.
std::vector<dvec3> worldPositions(const Mesh& mesh, const mat34& elementTransform, const mat34& parent)
{
    std::vector<dvec3> positions;
    // The element transform applies first, the parent matrix second. Passing the parent separately
    // lets a baked tool that hangs in no tree be measured as if it stood in the place of its
    // source.
    for (const MeshVertex& v : mesh.verts)
        positions.push_back(mat34TransformPoint(parent, mat34TransformPoint(elementTransform, dvec3(v.pos))));
    return positions;
}

// Baking may emit vertices in another order, so both lists, taken by value, are sorted before they
// are compared in pairs. The order is by x, then y, then z: (1, 5, 0) comes before (2, 0, 0). The
// size check returns early, which keeps the loop from indexing past the shorter list.
void expectSamePoints(std::vector<dvec3> actual, std::vector<dvec3> expected)
{
    const auto order = [](const dvec3& p, const dvec3& q) {
        return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
    };
    ASSERT_EQ(actual.size(), expected.size());
    std::sort(actual.begin(), actual.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    for (size_t i = 0; i < actual.size(); ++i)
        expectNear(actual[i], expected[i], 1e-4, "point " + std::to_string(i));
}

// top → group → (first → nested), second: scales, shears, turns, moves and normalised meshes.
class ToolBakeTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        top = addToRoot();
        // A turned and moved parent above the group makes the group's parent matrix differ from
        // the identity, so leaving it out would show in the positions.
        top->transform = transform(rotationX(0.7), dvec3(0, 0, 2));
        group = top->addChild(newTool());
        group->transform = transform(shearXY(0.3), dvec3(1, 0, 0));
        group->pivot = transform(scale(2, 1, 1), dvec3(0, -1, 0));
        first = group->addChild(
            newTool(Shared<Element>(triangleMesh(vec3(0, 0, 0), vec3(4, 0, 0), vec3(0, 2, 0), vec3(1, 1, 0), 4.0f))));
        first->transform = transform(rotationZ(1.1), dvec3(0.5, 0, 0));
        nested = first->addChild(
            newTool(Shared<Element>(triangleMesh(vec3(1, 1, 1), vec3(2, 1, 1), vec3(1, 3, 1), vec3(0, 0, 1), 0.5f))));
        nested->pivot = transform(scale(1, 1, 3), dvec3(0, 2, 0));
        second = group->addChild(
            newTool(Shared<Element>(triangleMesh(vec3(-1, 0, 0), vec3(0, -1, 0), vec3(0, 0, -1), vec3(), 1.0f))));
        second->pivot = transform(dmat3Multiply(shearXY(-0.5), rotationX(0.2)), dvec3(3, 3, 3));
    }

    // The cast is unchecked: call this only for tools that hold a Mesh, which here are first,
    // nested and second, not top or group.
    std::vector<dvec3> worldPositionsOf(const Tool& tool) const
    {
        return worldPositions(*static_cast<const Mesh*>(tool.element()), tool.elementWorldTransform(),
                              tool.parentMatrix());
    }

    // Plain pointers to tools in the scene tree; the tests do not delete them, in contrast to the
    // tools that baking returns.
    Tool* top = nullptr;
    Tool* group = nullptr;
    Tool* first = nullptr;
    Tool* nested = nullptr;
    Tool* second = nullptr;
};

TEST_F(ToolBakeTest, BakingAGroupKeepsEveryWorldPosition)
{
    // Gathered before baking, from the three triangles below the group: nine points.
    std::vector<dvec3> expected;
    for (const Tool* tool : {first, nested, second}) {
        const std::vector<dvec3> points = worldPositionsOf(*tool);
        expected.insert(expected.end(), points.begin(), points.end());
    }
    Mesh* mesh = nullptr;
    std::unique_ptr<Tool> baked(group->bakeChildren(true, true, mesh));
    ASSERT_TRUE(baked);
    // The out parameter names the element the baked tool already holds, so it must not be deleted
    // on its own.
    ASSERT_EQ(mesh, baked->element());
    EXPECT_EQ(baked->transform, group->transform);
    EXPECT_EQ(baked->pivot, group->pivot);
    EXPECT_TRUE(baked->isLinkedWith(group));
    // The baked tool takes the group's place: under the group's parent.
    expectSamePoints(worldPositions(*mesh, baked->elementWorldTransform(), group->parentMatrix()), expected);
    EXPECT_EQ(group->children.size(), 2u) << "plain tools are not consumed";
}

TEST_F(ToolBakeTest, BakingAToolWithChildrenKeepsItsOwnElementAndNormalisation)
{
    // The tool's own three points plus the three of its child. The second argument of
    // bakeChildren, true here, brings the child in.
    std::vector<dvec3> expected = worldPositionsOf(*first);
    const std::vector<dvec3> child = worldPositionsOf(*nested);
    expected.insert(expected.end(), child.begin(), child.end());

    Mesh* mesh = nullptr;
    std::unique_ptr<Tool> baked(first->bakeChildren(false, true, mesh));
    ASSERT_TRUE(baked && mesh);
    // The result keeps the offset (1, 1, 0) and scale 4 of first, although nested has (0, 0, 1)
    // and 0.5. The points of nested must still land on their old world positions under these
    // values.
    EXPECT_EQ(mesh->normOffset, first->element()->normOffset);
    EXPECT_EQ(mesh->normScale, first->element()->normScale);
    expectSamePoints(worldPositions(*mesh, baked->elementWorldTransform(), first->parentMatrix()), expected);
}

TEST_F(ToolBakeTest, BakingOneToolGivesItsOwnElementAsAMesh)
{
    Mesh unset;
    // Starts out non-null so that the null expected afterwards proves that bakeChildren wrote to
    // it.
    Mesh* mesh = &unset;
    std::unique_ptr<Tool> shared(second->bakeChildren(false, false, mesh));
    ASSERT_TRUE(shared);
    EXPECT_EQ(mesh, nullptr) << "a plain mesh is shared, not converted";
    EXPECT_EQ(shared->element(), second->element());
    EXPECT_TRUE(shared->isLinkedWith(second));

    EXPECT_EQ(group->bakeChildren(false, false, mesh), nullptr) << "a group without its children";
    Tool* curve = addToRoot(elementOfKind(ElementKindCurve));
    EXPECT_EQ(curve->bakeChildren(false, false, mesh), nullptr) << "no mesh geometry";
    EXPECT_EQ(mesh, nullptr);

    auto* clay = new Clay();
    clay->addVertex(vec3(0, 0, 0));
    Tool* simple = addToRoot(Shared<Element>(clay));
    // The tool itself comes back, still owned by the scene, so the result is not put into a
    // unique_ptr as elsewhere.
    EXPECT_EQ(simple->bakeChildren(false, false, mesh), simple) << "a simple tool keeps itself";
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Type(), ElementKindMesh) << "the clay converted to a plain mesh";
    EXPECT_EQ(mesh->verts.size(), 1u);
    // The returned tool is the original one and does not take over the converted mesh, so the
    // caller has to delete it.
    delete mesh;

    Tool* gear = root->addChild(new TypedTool(Tool::TypeGear, Shared<Element>(new Clay())));
    std::unique_ptr<Tool> holder(gear->bakeChildren(false, false, mesh));
    ASSERT_TRUE(holder);
    // Here the new tool holds the mesh and releases it with itself; a delete as above would free
    // it twice.
    EXPECT_EQ(holder->element(), mesh) << "another kind gets a new tool holding the mesh";
}

TEST_F(ToolBakeTest, AToolFlattenedToNothingBakesNothing)
{
    // A zero scale along y makes the matrix singular. It has no inverse, so world positions cannot
    // be carried back into the group's space, and both the result and the mesh stay null.
    group->pivot = transform(scale(1, 0, 1), dvec3());
    Mesh* mesh = nullptr;
    EXPECT_EQ(group->bakeChildren(true, true, mesh), nullptr);
    EXPECT_EQ(mesh, nullptr);
}

} // namespace
} // namespace tav::test
