// Appending one half-edge mesh to another.

#include "Scene/Elements/Mesh/Mesh.h"

#include "Math/TransformFixtures.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <cmath>

namespace tav::test {
namespace {

// A test that needs the old state copies the target mesh by value before calling append, because
// append grows the target in place. Records are then compared by index, with the target's own
// first and the appended ones after them.
class MeshAppendTest : public MeshTest {};

// Normals must arrive unchanged here. Packing truncates, so sending an already packed normal
// through an unpack and repack could lose a step.
TEST_F(MeshAppendTest, IdentityAppendCopiesRecordsBitForBitAndRenumbersThemPastTheFirst)
{
    auto mesh = buildMesh(cube());
    const auto other = buildMesh(tetrahedron());
    const Mesh before = *mesh;
    // These are the offsets appended indices must gain. The cube has 8 vertices, 24 half-edges and
    // 6 faces, so the tetrahedron's vertex 0 becomes 8 and its half-edge 0 becomes 24.
    const int V = int(before.verts.size()), E = int(before.edges.size()), F = int(before.faces.size());

    mesh->append(other.get(), mat34());

    ASSERT_EQ(mesh->verts.size(), before.verts.size() + other->verts.size());
    ASSERT_EQ(mesh->edges.size(), before.edges.size() + other->edges.size());
    ASSERT_EQ(mesh->faces.size(), before.faces.size() + other->faces.size());
    for (size_t i = 0; i < other->verts.size(); ++i) {
        const MeshVertex &copy = mesh->verts[size_t(V) + i], &source = other->verts[i];
        EXPECT_EQ(copy.pos, source.pos);
        // A vertex's e names a half-edge, so it moves by E and not by V.
        EXPECT_EQ(copy.e, source.e + E);
    }
    for (size_t i = 0; i < other->edges.size(); ++i) {
        const MeshEdge &copy = mesh->edges[size_t(E) + i], &source = other->edges[i];
        EXPECT_EQ(copy.normal, source.normal);
        EXPECT_EQ(copy.v0, source.v0 + V);
        EXPECT_EQ(copy.v1, source.v1 + V);
        EXPECT_EQ(copy.e1, source.e1 + E);
        // A plain offset can be expected throughout because the tetrahedron is closed. A border
        // half-edge holds h = -1, which is no index to shift.
        EXPECT_EQ(copy.h, source.h + E);
        EXPECT_EQ(copy.f, source.f + F);
    }
    for (size_t i = 0; i < other->faces.size(); ++i) {
        // Components and patches are numbered from 0 per mesh, so the target's counts are the
        // offsets. The cube has one of each, which turns the tetrahedron's 0 into 1.
        EXPECT_EQ(mesh->faces[size_t(F) + i].c, other->faces[i].c + before.componentCount);
        EXPECT_EQ(mesh->faces[size_t(F) + i].p, other->faces[i].p + before.patchCount);
    }
    EXPECT_EQ(mesh->componentCount, before.componentCount + other->componentCount);
    EXPECT_EQ(mesh->faceCount, before.faceCount + other->faceCount);
    EXPECT_EQ(mesh->triangleCount, before.triangleCount + other->triangleCount);
    EXPECT_EQ(mesh->check(), "") << "two finished meshes side by side";
}

TEST_F(MeshAppendTest, SelfAppendWithAShiftGivesTwoDisjointCopies)
{
    auto mesh = buildMesh(cube());
    const Mesh before = *mesh;
    // Source and target are the same object, so the arrays being read are also the ones that grow.
    // The copy must cover the old records alone and survive their storage moving.
    mesh->append(mesh.get(), transform(dmat3(), dvec3(5, 0, 0)));
    ASSERT_EQ(mesh->verts.size(), 2 * before.verts.size());
    for (size_t i = 0; i < before.verts.size(); ++i) {
        EXPECT_EQ(mesh->verts[i].pos, before.verts[i].pos) << "the original stays";
        EXPECT_EQ(mesh->verts[before.verts.size() + i].pos, before.verts[i].pos + vec3(5, 0, 0));
    }
    EXPECT_EQ(mesh->componentCount, 2 * before.componentCount);
    EXPECT_EQ(mesh->edgeCount, 2 * before.edgeCount);
    EXPECT_EQ(mesh->check(), "");
    // The sums above come from append itself. Finishing the mesh counts the pieces afresh, and the
    // shift of 5 keeps the two unit cubes apart.
    mesh->changed(0);
    EXPECT_EQ(mesh->componentCount, 2) << "still two pieces once finished";
}

TEST_F(MeshAppendTest, TransformedNormalsAreRenormalisedAndTruncatedWhenPacked)
{
    // The target starts empty, so the appended records begin at index 0 and can be checked without
    // offsets.
    auto mesh = std::make_unique<Mesh>();
    auto other = buildMesh(singleTriangle());
    for (MeshEdge& edge : other->edges)
        edge.normal = packNormal(vec3(1, 0, 0));
    // Turns x to (0.9999, 0.01414, 0) and doubles lengths: renormalised, x packs to 510, not 511.
    const double angle = std::acos(0.9999);
    mesh->append(other.get(), transform(dmat3Multiply(rotationZ(angle), scale(2, 2, 2)), dvec3(0, 0, 1)));
    for (const MeshEdge& edge : mesh->edges) {
        // The low ten bits hold x. 0.9999 * 511 is about 510.95, which truncates to 510 where
        // rounding would give 511.
        EXPECT_EQ(edge.normal & 0x3FFu, 510u);
        // The next ten bits hold y: 0.01414 * 511 is about 7.2, so 7.
        EXPECT_EQ((edge.normal >> 10) & 0x3FFu, uint32_t(int(std::sin(angle) * 511.0f)));
    }
    // Positions, unlike normals, keep the doubled length and take the translation: (1, 0, 0) ends
    // near (1.9998, 0.0283, 1).
    EXPECT_EQ(mesh->verts[1].pos, vec3(float(2 * 0.9999), float(2 * std::sin(angle)), 1));
}

// One pairing of data types. In these tests type 1 keeps MaterialWords per half-edge in
// edgeAttributes, and type 2 keeps one word per half-edge in edgeWords.
struct AttributeCase {
    std::string name;
    int targetType;
    int otherType;
    bool copied; // the other mesh's attributes arrive, else defaults
};

TEST_F(MeshAppendTest, PerHalfEdgeDataFollowsTheTargetsDataType)
{
    const MaterialWords painted = {1u, 2u, 3u, 4u};
    const std::vector<AttributeCase> cases = {
        {"attributes from attributes", 1, 1, true},
        {"attributes from plain", 1, 0, false},
        {"words", 2, 1, false},
    };
    for (const AttributeCase& c : cases) {
        auto mesh = buildMesh(singleTriangle());
        mesh->setDataType(c.targetType);
        auto other = buildMesh(tetrahedron());
        other->setDataType(c.otherType);
        if (c.otherType == 1)
            for (MaterialWords& attribute : other->edgeAttributes)
                attribute = painted;
        // Taken before the append, so it is the index of the first appended half-edge: 3 for a
        // single triangle.
        const size_t E = mesh->edges.size();
        mesh->append(other.get(), mat34());
        // Attributes of the other mesh do not turn into words. The appended entries are 0, and the
        // attribute checks below do not apply to this storage.
        if (c.targetType == 2) {
            ASSERT_EQ(mesh->edgeWords.size(), mesh->edges.size()) << c.name;
            EXPECT_EQ(mesh->edgeWords.back(), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(mesh->edgeAttributes.size(), mesh->edges.size()) << c.name;
        EXPECT_EQ(mesh->edgeAttributes[E], c.copied ? painted : Material::DEFAULT_WORDS) << c.name;
        EXPECT_EQ(mesh->edgeAttributes[0], Material::DEFAULT_WORDS) << c.name << ": own attributes kept";
    }
}

TEST_F(MeshAppendTest, ANullMeshAppendsNothing)
{
    auto mesh = buildMesh(cube());
    const Mesh before = *mesh;
    // The shift is not the identity, so a null source must be caught whatever the transform.
    mesh->append(nullptr, transform(dmat3(), dvec3(1, 1, 1)));
    EXPECT_EQ(mesh->verts.size(), before.verts.size());
    EXPECT_EQ(mesh->vertexCount, before.vertexCount);
}

} // namespace
} // namespace tav::test
