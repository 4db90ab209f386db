// Copying one component or one patch of a mesh out into a new mesh.

#include "Scene/Elements/Mesh/Mesh.h"

#include "Math/TransformFixtures.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <cstring>
#include <memory>

namespace tav::test {
namespace {

class MeshExtractTest : public MeshTest {};

// A cube and a tetrahedron beside it, as components 0 and 1.
std::unique_ptr<Mesh> cubeAndTetrahedron()
{
    auto mesh = buildMesh(cube());
    const auto tetra = buildMesh(tetrahedron());
    // The shift by 3 in x puts every tetrahedron vertex at x >= 3 while the cube ends at x = 1, so
    // position alone tells which component a vertex came from.
    mesh->append(tetra.get(), transform(dmat3(), dvec3(3, 0, 0)));
    mesh->changed(0);
    return mesh;
}

TEST_F(MeshExtractTest, AComponentComesOutWithEachVertexOnce)
{
    const auto mesh = cubeAndTetrahedron();
    ASSERT_EQ(mesh->componentCount, 2);
    std::unique_ptr<Mesh> piece(mesh->extractComponent(1));
    EXPECT_EQ(piece->check(), "");
    // The tetrahedron has 12 half-edges, so a copy that added a vertex per corner would give 12
    // vertices here instead of 4.
    EXPECT_EQ(piece->verts.size(), 4u) << "shared by three faces each, added once";
    EXPECT_EQ(piece->faceCount, 4);
    EXPECT_EQ(piece->componentCount, 1);
    EXPECT_EQ(piece->faces[0].c, 0) << "ids start again";
    for (const MeshVertex& v : piece->verts)
        EXPECT_GE(v.pos.x, 3.0f);
    for (const MeshEdge& edge : piece->edges)
        EXPECT_FALSE(edge.border() || edge.sharp()) << "a closed piece has no border to sharpen";

    // With components 0 and 1 only, 7 names none. The result is still a mesh object, an empty one,
    // and not null: the next lines dereference it.
    std::unique_ptr<Mesh> nothing(mesh->extractComponent(7));
    EXPECT_TRUE(nothing->verts.empty());
    EXPECT_TRUE(nothing->faces.empty());
}

vec3 position(const Mesh& mesh, int v) { return mesh.verts[size_t(v)].pos; }

// A 2 x 2 grid with the half-edges from its centre (vertex 4) to vertex 5 made sharp.
std::unique_ptr<Mesh> gridWithSharpSpoke()
{
    // Vertices are numbered row by row, three to a row, so vertex 4 lies at (1, 1, 0) and vertex 5
    // at (2, 1, 0). Two quads share that edge, one running 4 to 5 and the other 5 to 4, and both
    // half-edges have to be marked.
    auto mesh = buildMesh(grid(2));
    for (MeshEdge& edge : mesh->edges)
        if ((edge.v0 == 4 && edge.v1 == 5) || (edge.v0 == 5 && edge.v1 == 4))
            edge.setSharp(true);
    mesh->updateComponentsAndPatches();
    return mesh;
}

TEST_F(MeshExtractTest, SidesOnTheSourcesBorderComeOutSharp)
{
    const auto mesh = gridWithSharpSpoke();
    // The sharp spoke stops in the middle of the grid. The two quads beside it are still joined
    // through the other two, so the grid stays one patch.
    ASSERT_EQ(mesh->patchCount, 1);
    for (const MeshEdge& edge : mesh->edges)
        ASSERT_TRUE(!edge.border() || !edge.sharp()) << "borders are smooth in the source";
    std::unique_ptr<Mesh> piece(mesh->extractPatch(0));
    EXPECT_EQ(piece->check(), "");
    EXPECT_EQ(piece->faceCount, 4);
    for (const MeshEdge& edge : piece->edges) {
        // Vertices are compared by position because the piece has its own numbering. Of its 16
        // half-edges, 8 lie on the border and 2 on the spoke, so 10 must be sharp and the other 6
        // smooth.
        const vec3 a = position(*piece, edge.v0), b = position(*piece, edge.v1);
        const bool spoke = (a == vec3(1, 1, 0) && b == vec3(2, 1, 0)) || (a == vec3(2, 1, 0) && b == vec3(1, 1, 0));
        EXPECT_EQ(edge.sharp(), edge.border() || spoke);
    }
}

// The raw float bits of x and y go into the words, so the comparison is exact. The grid is flat
// and z can be left out.
MaterialWords cornerWords(const vec3& p, int face)
{
    uint32_t x, y;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&y, &p.y, 4);
    return {x, y, uint32_t(face), 7u};
}

// Each corner's attribute names its own corner: the half-edge that ends there keeps it.
TEST_F(MeshExtractTest, TheAttributeVariantsKeepEachCornersAttribute)
{
    const auto mesh = gridWithSharpSpoke();
    mesh->setDataType(1);
    // The words include the face index and are later compared with the piece's own face indices.
    // That works because patch 0 covers the whole grid and its faces keep their order.
    for (size_t k = 0; k < mesh->edges.size(); ++k)
        mesh->edgeAttributes[k] = cornerWords(position(*mesh, mesh->edges[k].v1), mesh->edges[k].f);
    std::unique_ptr<Mesh> piece(mesh->extractPatchWithAttributes(0));
    ASSERT_EQ(piece->getDataType(), 1);
    ASSERT_EQ(piece->edgeAttributes.size(), piece->edges.size());
    for (size_t k = 0; k < piece->edges.size(); ++k)
        EXPECT_EQ(piece->edgeAttributes[k], cornerWords(position(*piece, piece->edges[k].v1), piece->edges[k].f))
            << "half-edge " << k;

    // The plain variant takes over the data type, and with it an attribute array, but none of the
    // values written above.
    std::unique_ptr<Mesh> plain(mesh->extractComponent(0));
    ASSERT_EQ(plain->getDataType(), 1);
    for (const MaterialWords& words : plain->edgeAttributes)
        EXPECT_EQ(words, Material::DEFAULT_WORDS) << "the plain variants leave the defaults";
    // The grid is one component as well as one patch, so both routes must give half-edge 0 the
    // same attribute.
    std::unique_ptr<Mesh> withComponent(mesh->extractComponentWithAttributes(0));
    EXPECT_EQ(withComponent->edgeAttributes[0], piece->edgeAttributes[0]);
}

} // namespace
} // namespace tav::test
