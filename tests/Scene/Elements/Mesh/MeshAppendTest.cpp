// Appending one half-edge mesh to another, and merging one along its borders.

#include "Scene/Elements/Mesh/Mesh.h"

#include "Math/PolygonNormal.h"
#include "Math/TransformFixtures.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <cmath>
#include <unordered_map>

namespace tav::test {
namespace {

// Appended records follow the target's own, which keep their indices, so the container sizes taken
// before an append are the offsets where the copy starts.
class MeshAppendTest : public MeshTest {};

// The normal of a face's loop as its positions wind.
vec3 windingNormal(const Mesh& mesh, const MeshFace& face)
{
    std::vector<vec3> corners;
    // Reversed corners give the opposite normal, so a face turned inside out shows up as a
    // negative dot product with its stored normals.
    for (int v : mesh.faceVertices(face))
        corners.push_back(mesh.verts[size_t(v)].pos);
    return polygonNormal(corners.data(), int(corners.size()));
}

// Every half-edge gets the normal of its face's winding.
void setFaceNormals(Mesh& mesh)
{
    for (MeshEdge& edge : mesh.edges)
        edge.normal = packNormal(windingNormal(mesh, mesh.faces[size_t(edge.f)]));
}

// The volume the faces from `firstFace` on enclose, positive when they wind outwards.
double signedVolume(const Mesh& mesh, size_t firstFace = 0)
{
    // Summed in double so that the small tolerances of the callers hold. The sum is a volume only
    // if the faces from firstFace on form a closed surface; with a hole it would depend on where
    // the origin lies.
    double volume = 0.0;
    for (size_t f = firstFace; f < mesh.faces.size(); ++f) {
        const std::vector<int> corners = mesh.faceVertices(mesh.faces[f]);
        const dvec3 p0(mesh.verts[size_t(corners[0])].pos);
        // Each face is cut into a fan from its first corner, and each triangle adds the signed
        // volume of its tetrahedron with the origin. A quad takes i = 2 and 3, so two tetrahedra;
        // those facing the origin count negative and cancel the space outside the solid.
        for (size_t i = 2; i < corners.size(); ++i)
            volume +=
                dot(p0, cross(dvec3(mesh.verts[size_t(corners[i - 1])].pos), dvec3(mesh.verts[size_t(corners[i])].pos)))
                / 6.0;
    }
    return volume;
}

// A mirror turns faces inside out unless they are reversed; the normals must follow both.
TEST_F(MeshAppendTest, AMirroredCopyStaysClosedWithOutwardFacesAndNormals)
{
    auto mesh = buildMesh(cube());
    setFaceNormals(*mesh);
    // Taken before the append, because afterwards the containers hold both cubes; the copy's faces
    // start at F and its half-edges at E.
    const size_t F = mesh->faces.size(), E = mesh->edges.size();
    // The mesh is both source and target. A vertex at x goes to -2 - x, so x = 0 and 1 land on -2
    // and -3 and the copy stays clear of the original.
    mesh->append(mesh.get(), transform(scale(-1, 1, 1), dvec3(-2, 0, 0)));
    EXPECT_EQ(mesh->check(), "") << "valid before it is finished";
    for (size_t k = E; k < mesh->edges.size(); ++k) {
        const vec3 n = unpackNormal(mesh->edges[k].normal);
        // The winding normal is taken from the copied positions, so this fails if the loop is
        // reversed without the normals, or the normals without the loop. The slack is for the
        // packing.
        EXPECT_GT(dot(n, windingNormal(*mesh, mesh->faces[size_t(mesh->edges[k].f)])), 0.99f) << "half-edge " << k;
    }
    mesh->changed(0);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(borderHalfEdges(*mesh), 0) << "closed";
    EXPECT_EQ(mesh->componentCount, 2);
    // Starting at F leaves the original out. An inside-out copy would give -1 here and a total of
    // 0 below.
    EXPECT_NEAR(signedVolume(*mesh, F), 1.0, 1e-6) << "the copy winds outwards";
    EXPECT_NEAR(signedVolume(*mesh), 2.0, 1e-6);
}

TEST_F(MeshAppendTest, NormalsThroughAShearStayPerpendicularToTheFaces)
{
    auto source = buildMesh(cube());
    // The stored normals must match the source's faces first, since the test compares them with
    // the winding after the transform.
    setFaceNormals(*source);
    Mesh mesh;
    mesh.append(source.get(), transform(dmat3Multiply(shearXY(0.7), scale(2, 1, 0.5)), dvec3(1, 2, 3)));
    // Within the 10-bit packing, which truncates; the matrix itself in place of its cofactors would
    // tilt the sheared sides' normals by about 20 degrees.
    for (const MeshEdge& edge : mesh.edges)
        EXPECT_GT(dot(unpackNormal(edge.normal), windingNormal(mesh, mesh.faces[size_t(edge.f)])), 0.997f);
}

// A normal that a flattening transform shrinks to nothing is stored as it comes out.
TEST_F(MeshAppendTest, ANormalFlattenedToNothingIsStoredUnnormalised)
{
    auto source = buildMesh(singleTriangle());
    for (MeshEdge& edge : source->edges)
        edge.normal = packNormal(vec3(0, 0, 1));
    Mesh mesh;
    // The cofactors of diag(1, 0, 1) are diag(0, 1, 0), so (0, 0, 1) becomes the zero vector. It
    // has no length to divide by, so normalising it would give no usable normal.
    mesh.append(source.get(), transform(scale(1, 0, 1), dvec3()));
    for (const MeshEdge& edge : mesh.edges)
        EXPECT_EQ(edge.normal, 0u) << "the cofactors of a flattening map z to 0";
}

TEST_F(MeshAppendTest, IdentityAppendCopiesRecordsBitForBitAndRenumbersThemPastTheFirst)
{
    auto mesh = buildMesh(cube());
    const auto other = buildMesh(tetrahedron());
    // A full copy taken before the append, as the counters and sizes of the target change in
    // place.
    const Mesh before = *mesh;
    const int V = int(before.verts.size()), E = int(before.edges.size()), F = int(before.faces.size());

    mesh->append(other.get(), mat34());

    ASSERT_EQ(mesh->verts.size(), before.verts.size() + other->verts.size());
    ASSERT_EQ(mesh->edges.size(), before.edges.size() + other->edges.size());
    ASSERT_EQ(mesh->faces.size(), before.faces.size() + other->faces.size());
    for (size_t i = 0; i < other->verts.size(); ++i) {
        // Positions are compared exactly: the identity must not disturb a bit. The index of the
        // vertex's half-edge moves by E, the number of half-edges already there.
        const MeshVertex &copy = mesh->verts[size_t(V) + i], &source = other->verts[i];
        EXPECT_EQ(copy.pos, source.pos);
        EXPECT_EQ(copy.e, source.e + E);
    }
    for (size_t i = 0; i < other->edges.size(); ++i) {
        const MeshEdge &copy = mesh->edges[size_t(E) + i], &source = other->edges[i];
        // Equal bits mean the normal was not unpacked and packed again, which could lose a step to
        // truncation.
        EXPECT_EQ(copy.normal, source.normal);
        EXPECT_EQ(copy.v0, source.v0 + V);
        EXPECT_EQ(copy.v1, source.v1 + V);
        EXPECT_EQ(copy.e1, source.e1 + E);
        EXPECT_EQ(copy.h, source.h + E);
        EXPECT_EQ(copy.f, source.f + F);
    }
    for (size_t i = 0; i < other->faces.size(); ++i) {
        // Component and patch ids move by the target's counts, not by F, so that ids of the two
        // meshes do not collide. The counts themselves then simply add up.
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
    // Source and target are one object, so the copying has to stop at the old sizes although the
    // containers grow; exactly twice the vertices shows that it did.
    mesh->append(mesh.get(), transform(dmat3(), dvec3(5, 0, 0)));
    ASSERT_EQ(mesh->verts.size(), 2 * before.verts.size());
    for (size_t i = 0; i < before.verts.size(); ++i) {
        EXPECT_EQ(mesh->verts[i].pos, before.verts[i].pos) << "the original stays";
        EXPECT_EQ(mesh->verts[before.verts.size() + i].pos, before.verts[i].pos + vec3(5, 0, 0));
    }
    EXPECT_EQ(mesh->componentCount, 2 * before.componentCount);
    EXPECT_EQ(mesh->edgeCount, 2 * before.edgeCount);
    EXPECT_EQ(mesh->check(), "");
    // The append only adds up the counters; this call finishes the mesh, and the component count
    // must come out the same.
    mesh->changed(0);
    EXPECT_EQ(mesh->componentCount, 2) << "still two pieces once finished";
}

TEST_F(MeshAppendTest, TransformedNormalsAreRenormalisedAndTruncatedWhenPacked)
{
    auto mesh = std::make_unique<Mesh>();
    auto other = buildMesh(singleTriangle());
    for (MeshEdge& edge : other->edges)
        edge.normal = packNormal(vec3(1, 0, 0));
    // Turns x to (0.9999, 0.01414, 0) and doubles lengths: renormalised, x packs to 510, not 511.
    const double angle = std::acos(0.9999);
    // The cofactors of a rotation times 2 are 4 times the rotation, so the normal comes out 4 long
    // and has to be brought back to length 1 before it fits the packing.
    mesh->append(other.get(), transform(dmat3Multiply(rotationZ(angle), scale(2, 2, 2)), dvec3(0, 0, 1)));
    for (const MeshEdge& edge : mesh->edges) {
        EXPECT_EQ(edge.normal & 0x3FFu, 510u);
        // The second ten bits hold y: 0.01414 * 511 is 7.23, cut to 7. The low ten bits hold x:
        // 0.9999 * 511 is 510.95, cut to 510.
        EXPECT_EQ((edge.normal >> 10) & 0x3FFu, uint32_t(int(std::sin(angle) * 511.0f)));
    }
    // Positions take the whole transform, with the doubling and the shift: (1, 0, 0) goes to (2 *
    // 0.9999, 2 * 0.01414, 1).
    EXPECT_EQ(mesh->verts[1].pos, vec3(float(2 * 0.9999), float(2 * std::sin(angle)), 1));
}

struct AttributeCase {
    std::string name;
    // Data types as given to setDataType: 0 keeps nothing per half-edge, 1 fills edgeAttributes
    // and 2 fills edgeWords. The target's type decides which container must grow with the edges.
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
        // Index of the first appended half-edge, where copied attributes or defaults begin.
        const size_t E = mesh->edges.size();
        mesh->append(other.get(), mat34());
        // Attributes cannot turn into words, so the appended half-edges get 0. This case leaves
        // the loop early and its copied flag is not read.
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

// A cube without its top, and the top on its own, wound as the cube's top or the other way round.
PolygonSoup openBox()
{
    PolygonSoup soup = cube();
    // Polygon 1 is the top. The points stay, so vertices 4 to 7 are still there and form the rim
    // with its four border half-edges.
    soup.polygons.erase(soup.polygons.begin() + 1);
    return soup;
}

std::unique_ptr<Mesh> boxTop(bool inverted)
{
    auto top = std::make_unique<Mesh>();
    for (const vec3& p : {vec3(0, 0, 1), vec3(1, 0, 1), vec3(1, 1, 1), vec3(0, 1, 1)})
        top->addVertex(p);
    // Both orders start at vertex 0 and differ in direction only, so the vertex map of the merge
    // fits either one.
    top->addFace(inverted ? std::vector<int>{0, 3, 2, 1} : std::vector<int>{0, 1, 2, 3});
    top->changed(0);
    return top;
}

TEST_F(MeshAppendTest, MergingWeldsTheBordersAsSharpEdges)
{
    for (const bool inverted : {false, true}) {
        auto box = buildMesh(openBox());
        ASSERT_EQ(borderHalfEdges(*box), 4);
        const auto top = boxTop(inverted);
        // The rim is vertices 4 to 7; the top's vertex 0 is left out and counts as base + 0.
        std::unordered_map<int, int> map = {{1, 1}, {2, 2}, {3, 3}};
        // Map values count from the base 4: the top's vertex 2 is welded to box vertex 4 + 2 = 6,
        // and the missing vertex 0 to vertex 4.
        box->appendMerged(top.get(), map, 4, mat34());
        EXPECT_EQ(map.size(), 4u) << "the missing vertex is entered";
        EXPECT_EQ(box->check(), "") << inverted;
        EXPECT_EQ(borderHalfEdges(*box), 0) << inverted;
        EXPECT_EQ(box->faceCount, 6);
        EXPECT_EQ(box->verts.size(), 8u) << "no vertex added";
        // The inverted top has to be turned to agree with the box. Left as it was, its faces would
        // count with the wrong sign.
        EXPECT_NEAR(signedVolume(*box), 1.0, 1e-6) << "one orientation";
        for (const MeshEdge& edge : box->edges) {
            // An edge is on the rim if both ends lie at z = 1. An upright side has just one end
            // there and must stay smooth, so the weld may mark nothing but the seam.
            const bool rim = box->verts[size_t(edge.v0)].pos.z == 1 && box->verts[size_t(edge.v1)].pos.z == 1;
            EXPECT_EQ(edge.sharp(), rim) << inverted;
        }
        for (const MeshVertex& v : box->verts)
            EXPECT_FALSE(v.border());
    }
}

TEST_F(MeshAppendTest, MergingWithAnEmptyMapAppends)
{
    auto mesh = buildMesh(cube());
    const auto other = buildMesh(tetrahedron());
    std::unordered_map<int, int> none;
    // With no vertex to weld, all 4 vertices are added to the cube's 8, and the first of them gets
    // index 8.
    mesh->appendMerged(other.get(), none, 0, transform(dmat3(), dvec3(5, 0, 0)));
    EXPECT_EQ(mesh->verts.size(), 12u);
    EXPECT_EQ(mesh->verts[8].pos, vec3(5, 0, 0)) << "transformed as by append";
}

TEST_F(MeshAppendTest, ANullMeshAppendsNothing)
{
    auto mesh = buildMesh(cube());
    const Mesh before = *mesh;
    // The transform is not the identity, so a null source must also leave the target's own
    // vertices out of it.
    mesh->append(nullptr, transform(dmat3(), dvec3(1, 1, 1)));
    EXPECT_EQ(mesh->verts.size(), before.verts.size());
    EXPECT_EQ(mesh->vertexCount, before.vertexCount);
}

} // namespace
} // namespace tav::test
