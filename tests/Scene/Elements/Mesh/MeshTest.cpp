/*
 * Checks the mesh as a data container: its empty state, bounds and point list, the per-half-edge
 * lists that go with its data type, copying, and the packed index fields. The list chosen by the
 * type must stay as long as the half-edge list whichever method adds to it, and a copy must share
 * no storage with its source.
 */
#include "Scene/Elements/Mesh/MeshFixtures.h"

namespace tav::test {
namespace {

using MeshDataTest = MeshTest;

constexpr double FLT_MAX_D = 3.4028234663852886e38;

TEST_F(MeshDataTest, NewMeshIsEmptyWithAnInvertedBox)
{
    Mesh mesh(0);
    EXPECT_EQ(mesh.Type(), ElementKindMesh);
    EXPECT_TRUE(mesh.isMesh());
    EXPECT_TRUE(mesh.isEmpty());
    EXPECT_EQ(mesh.geometryCount(), 0);
    // With its minimum above its maximum, the empty box leaves any real box unchanged when the two
    // are merged.
    EXPECT_EQ(mesh.boundingBox(mat34()),
              Box(dvec3(FLT_MAX_D, FLT_MAX_D, FLT_MAX_D), dvec3(-FLT_MAX_D, -FLT_MAX_D, -FLT_MAX_D)));
    EXPECT_EQ(mesh.buffers.size(), 6u);
    EXPECT_EQ(mesh.toMesh(), &mesh);
}

// The bounding box ignores the normalisation, but the point list applies (p - offset) / scale
// before the transform. The origin becomes (0 - 1) / 2 = -0.5 and then, shifted by 10, 9.5; the
// other order would give 4.5.
TEST_F(MeshDataTest, BoundingBoxAndPointListMapThroughTheTransform)
{
    const auto mesh = buildMesh(singleTriangle());
    mesh->normOffset = vec3(1, 0, 0);
    mesh->normScale = 2.0f;
    mat34 shift;
    shift.m[9] = 10;
    EXPECT_EQ(mesh->boundingBox(mat34()), Box(dvec3(0, 0, 0), dvec3(1, 1, 0)));
    EXPECT_EQ(mesh->boundingBox(shift), Box(dvec3(10, 0, 0), dvec3(11, 1, 0)));
    EXPECT_EQ(mesh->pointList(mat34()), (std::vector<vec3>{{-0.5f, 0, 0}, {0, 0, 0}, {-0.5f, 0.5f, 0}}));
    EXPECT_EQ(mesh->pointList(shift), (std::vector<vec3>{{9.5f, 0, 0}, {10, 0, 0}, {9.5f, 0.5f, 0}}));
}

// A type has at most one of the two lists, so each switch empties the old one and fills the new
// one with defaults, one entry for each of the 4 x 3 = 12 half-edges.
TEST_F(MeshDataTest, DataTypeSizesThePerHalfEdgeLists)
{
    const auto mesh = buildMesh(tetrahedron());
    ASSERT_EQ(mesh->edges.size(), 12u);
    mesh->setDataType(1);
    EXPECT_EQ(mesh->edgeAttributes, ChunkedArray<MaterialWords>(12, Material::DEFAULT_WORDS));
    EXPECT_TRUE(mesh->edgeWords.empty());
    mesh->setDataType(2);
    EXPECT_TRUE(mesh->edgeAttributes.empty());
    EXPECT_EQ(mesh->edgeWords, ChunkedArray<uint32_t>(12, 0u));
    mesh->setDataType(0);
    EXPECT_TRUE(mesh->edgeAttributes.empty());
    EXPECT_TRUE(mesh->edgeWords.empty());
    EXPECT_EQ(mesh->getDataType(), 0);
}

TEST_F(MeshDataTest, EveryAdderKeepsThePerHalfEdgeListInStep)
{
    for (int type : {1, 2}) {
        Mesh mesh(type);
        for (const vec3& p : singleTriangle().points)
            mesh.addVertex(p);
        mesh.addEdge(0, 1, -1, -1, -1, -1);
        mesh.addEdgeSharp(1, 2, -1, -1, -1, -1, true);
        mesh.addEdgeWithAttribute(2, 0, -1, -1, -1, -1, {1, 2, 3, 4});
        mesh.addEdgeSharpWithAttribute(0, 2, -1, -1, -1, -1, false, {5, 6, 7, 8});
        // Four half-edges were added by hand, so the resize creates numbers 4 and 5, which must
        // get the default material.
        mesh.resizeEdges(6);
        EXPECT_EQ((type == 1 ? mesh.edgeAttributes.size() : mesh.edgeWords.size()), 6u) << "type " << type;
        if (type == 1) {
            EXPECT_EQ(mesh.edgeAttributes[2], (MaterialWords{1, 2, 3, 4}));
            EXPECT_EQ(mesh.edgeAttributes[5], Material::DEFAULT_WORDS);
        }
        EXPECT_EQ(mesh.edgeCount, 1); // only addEdgeSharp counts
    }
}

TEST_F(MeshDataTest, CopyIsDeepAndCloneKeepsTheNormalisation)
{
    const auto source = buildMesh(cube(), 1);
    Mesh copy(*source);
    copy.verts[0].pos = vec3(7, 7, 7);
    // The link is broken in the copy alone; the source still having a valid twin shows that the
    // edges are not shared.
    copy.edges[0].h = -1;
    copy.addVertex(vec3());
    EXPECT_EQ(source->verts[0].pos, vec3(0, 0, 0));
    EXPECT_GE(source->edges[0].h, 0);
    EXPECT_EQ(source->verts.size(), 8u);
    EXPECT_NE(copy.id, source->id);

    // clone() hands over a raw pointer that the caller owns.
    const std::unique_ptr<Element> clone(source->clone());
    const Mesh* cloned = clone->toMesh();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->normOffset, source->normOffset);
    EXPECT_EQ(cloned->normScale, source->normScale);
    EXPECT_EQ(cloned->check(), "");
    EXPECT_EQ(cloned->componentCount, 1);
    EXPECT_NE(cloned->buffers[0].object, source->buffers[0].object);
}

TEST_F(MeshDataTest, AssignmentCopiesEveryContainerAndCounter)
{
    const auto source = buildMesh(cube());
    Mesh target(0);
    target = *source;
    EXPECT_EQ(target.check(), "");
    EXPECT_EQ(target.faces.size(), 6u);
    EXPECT_EQ(target.triangleCount, 12);
    EXPECT_EQ(target.patchCount, 1);
    const Mesh& same = target;
    // This is self-assignment, which must not clear the containers before reading from them.
    target = same;
    EXPECT_EQ(target.edges.size(), 24u);
}

// An index of -1 must not read back as a large positive number, nor the largest index as a
// negative one, and neither write may disturb the spare bits.
TEST_F(MeshDataTest, IndexFieldsReadSignExtendedAndKeepTheSpareBits)
{
    MeshEdge edge;
    edge.spare = 5;
    edge.f = -1;
    EXPECT_EQ(edge.f, -1);
    edge.f = MAX_RECORD_INDEX;
    EXPECT_EQ(edge.f, MAX_RECORD_INDEX);
    EXPECT_EQ(edge.spare, 5);
}

} // namespace
} // namespace tav::test
