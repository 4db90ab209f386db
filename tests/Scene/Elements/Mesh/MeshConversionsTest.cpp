// Element conversions: plain meshes, clay, cloth and simulated cloth made from an element's mesh,
// and who owns the meshes made on the way.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using MeshConversionsTest = MeshTest;

// An offset and a scale that differ from one another and from plain defaults, so that a conversion
// which drops them is noticed.
std::unique_ptr<Mesh> normalisedGrid(int n)
{
    auto mesh = buildMesh(grid(n));
    mesh->normOffset = vec3(1, 2, 3);
    mesh->normScale = 4.0f;
    return mesh;
}

TEST_F(MeshConversionsTest, AMeshConvertsToADistinctCopy)
{
    const auto source = normalisedGrid(2);
    // The caller owns the result, even when the source is already a plain mesh.
    std::unique_ptr<Mesh> copy(convertToMesh(source.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->Type(), ElementKindMesh);
    EXPECT_EQ(copy->normScale, 4.0f);
    // Deleting the copy first shows that the source shares no records with it.
    copy.reset();
    EXPECT_EQ(source->check(), "");
    EXPECT_EQ(source->faces.size(), 4u);

    Curve curve;
    EXPECT_EQ(convertToMesh(&curve), nullptr);
    // This one hands out the element's own mesh, not a copy, so the caller must not delete it.
    EXPECT_EQ(meshOfElement(source.get()), source.get());
}

TEST_F(MeshConversionsTest, OnlyTheMeshMadeForAConversionIsDeleted)
{
    const auto mesh = normalisedGrid(2);
    const Clay clayOfMesh(*mesh);
    // The count of living elements shows leaks and early deletes: each conversion may add exactly
    // one, the element it returns.
    const int elements = Element::COUNT;
    std::unique_ptr<Clay> fromMesh(convertToClay(mesh.get()));
    EXPECT_EQ(Element::COUNT, elements + 1) << "the mesh itself was used";
    // Clay goes through a mesh made just for the conversion, which has to be deleted on the way.
    // If it were left over, the count would be up by 3.
    std::unique_ptr<Clay> fromClay(convertToClay(fromMesh.get()));
    EXPECT_EQ(Element::COUNT, elements + 2) << "the clay's temporary mesh is gone";
    EXPECT_EQ(fromClay->Type(), ElementKindClay);
    EXPECT_EQ(fromClay->check(), "");
    EXPECT_EQ(fromClay->normOffset, vec3(1, 2, 3));
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(fromMesh->faces.size(), 4u);

    // Unlike a plain mesh, clay makes a new mesh here, which the caller has to delete.
    std::unique_ptr<Mesh> plain(fromClay->toMesh());
    EXPECT_NE(plain.get(), fromClay.get()) << "clay answers a mesh of its own";
    EXPECT_EQ(plain->Type(), ElementKindMesh);
}

TEST_F(MeshConversionsTest, ClothStartsSimulatedWithoutConstraints)
{
    const auto mesh = normalisedGrid(3);
    // Simulation is switched on from the start, but no pairs are held until some are added.
    std::unique_ptr<Cloth> cloth(convertToCloth(mesh.get()));
    EXPECT_EQ(cloth->Type(), ElementKindCloth);
    EXPECT_TRUE(cloth->simulate);
    EXPECT_TRUE(cloth->constraintPairs.empty());
    EXPECT_EQ(cloth->check(), "");
    EXPECT_EQ(cloth->normScale, 4.0f);
}

// The smaller index goes in the low 16 bits and the larger in the high 16, so (1, 10) and (10, 1)
// share the key 1 + 10 * 65536 = 655361. Both indices must be below 65536.
uint32_t pairKey(int a, int b) { return uint32_t(std::min(a, b)) | uint32_t(std::max(a, b)) << 16; }

// A 9 x 9 grid of quads: 100 vertices.
TEST_F(MeshConversionsTest, SimulatedClothStartsAtRestFromTheMesh)
{
    const auto mesh = normalisedGrid(9);
    std::unique_ptr<SimCloth> cloth(convertToSimCloth(mesh.get()));
    EXPECT_EQ(cloth->Type(), ElementKindSimCloth);
    EXPECT_EQ(cloth->check(), "");
    ASSERT_EQ(cloth->referencePositions.size(), 100u);
    // The rest shape is the mesh as it was, vertex for vertex, so cloth indices can be used to
    // look up mesh vertices below.
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(cloth->referencePositions[i], mesh->verts[i].pos);
    EXPECT_EQ(cloth->previousPositions.size(), 100u);
    // Unlike the plain cloth above, this one starts switched off, with a refresh still to come.
    EXPECT_FALSE(cloth->simulateOn);
    EXPECT_TRUE(cloth->refreshPending);
    // Compares the product, since the pull depends on direction and strength together.
    EXPECT_EQ(cloth->gravityDirection * cloth->gravity, vec3(0, -10, 0));
    EXPECT_FALSE(cloth->windOn);
    EXPECT_EQ(cloth->maxSubsteps, 10);
    EXPECT_EQ(cloth->attachMask, 1);
    EXPECT_EQ(cloth->normOffset, vec3(1, 2, 3));
    EXPECT_EQ(cloth->normScale, 4.0f);

    // Vertex (x, y) is y * 10 + x.
    const std::vector<std::pair<uint32_t, float>> expected = {
        {pairKey(0, 1), 1.0f},             // an edge
        {pairKey(0, 10), 1.0f},            // an edge
        {pairKey(0, 11), std::sqrt(2.0f)}, // a diagonal of the first quad
        {pairKey(1, 10), std::sqrt(2.0f)}, // its other diagonal
        {pairKey(54, 56), 2.0f},           // across vertex 55
        {pairKey(45, 65), 2.0f},           // and the other way
    };
    for (const auto& [key, length] : expected) {
        ASSERT_TRUE(cloth->constraints.contains(key)) << std::hex << key;
        EXPECT_FLOAT_EQ(cloth->constraints.at(key), length);
    }
    // Goes over the whole set, so that no pair joins a vertex to itself or has a rest length other
    // than its distance in the mesh. The total below is 470: 2 * 9 * 10 sides, 2 diagonals in each
    // of 81 quads and 2 pairs across each of 8 * 8 inner vertices.
    for (const auto& [key, length] : cloth->constraints) {
        EXPECT_NE(key & 0xFFFFu, key >> 16);
        const vec3 d = mesh->verts[key & 0xFFFFu].pos - mesh->verts[key >> 16].pos;
        EXPECT_FLOAT_EQ(length, std::sqrt(dot(d, d)));
    }
    // Every edge once, both diagonals of every quad, two pairs across every inner vertex, and the
    // pairs across the border vertices, which their diagonals already hold.
    EXPECT_EQ(cloth->constraints.size(), 180u + 162u + 128u);

    std::unique_ptr<Mesh> closed = buildMesh(cube());
    // restVolume is six times the enclosed volume, the sum of the triple products without the
    // division by 6, so a cube of volume 1 gives 6.
    EXPECT_DOUBLE_EQ(std::unique_ptr<SimCloth>(convertToSimCloth(closed.get()))->restVolume, 6.0);

    const size_t before = cloth->constraints.size();
    // A second call must not add pairs again.
    cloth->buildConstraints();
    EXPECT_EQ(cloth->constraints.size(), before) << "a current set is kept";
}

} // namespace
} // namespace tav::test
