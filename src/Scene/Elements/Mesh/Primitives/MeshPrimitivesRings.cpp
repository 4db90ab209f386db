// The flat regular polygon, the cone and the cylinder: rings of points around the z axis.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitiveParts.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <cmath>
#include <memory>

namespace tav {

using namespace mesh_primitives;

namespace {

// The top ring's radius against the bottom ring's: the cone ends in a small ring rather than an
// apex, so that its sides stay quads.
constexpr float CONE_TOP_FACTOR = 0.01f;

// For n sides the vertices are the bottom ring 0 to n - 1, the top ring n to 2n - 1, then the
// bottom centre 2n and the top centre 2n + 1. The face indices below depend on this order. Both
// centres are added even without caps.
Mesh* buildRingPair(int sides, bool caps, bool sharpSides, float topFactor)
{
    const int n = atLeastThree(sides);
    auto mesh = std::make_unique<Mesh>(0);
    for (float angle : accumulatedAngles(n))
        mesh->addVertex(vec3(std::cos(angle), std::sin(angle), -1.0f));
    for (int k = 0; k < n; ++k) {
        // Taken by value, so that adding vertices to the same mesh cannot leave it dangling.
        const vec3 bottom = mesh->verts[size_t(k)].pos;
        mesh->addVertex(vec3(bottom.x * topFactor, bottom.y * topFactor, 1.0f));
    }
    const int bottomCentre = mesh->addVertex(vec3(0.0f, 0.0f, -1.0f));
    const int topCentre = mesh->addVertex(vec3(0.0f, 0.0f, 1.0f));
    // In the order of the quad's sides: up, along the top ring, down, along the bottom ring. The
    // rims are therefore sharp whatever sharpSides says.
    const std::vector<bool> sideMarks = {sharpSides, true, sharpSides, true};
    for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        mesh->addFaceWithSharpEdges({next, n + next, n + k, k}, sideMarks);
    }
    if (caps) {
        const std::vector<bool> capMarks = sharpMarks("100");
        for (int k = 0; k < n; ++k)
            mesh->addFaceWithSharpEdges({(k + 1) % n, k, bottomCentre}, capMarks);
        // Runs from 1 so that k % n closes the ring: with n = 4 the last triangle is {7, 4, 9}.
        // Each rim edge runs opposite to the side quad's, which keeps the winding consistent.
        for (int k = 1; k <= n; ++k)
            mesh->addFaceWithSharpEdges({n + k - 1, n + k % n, topCentre}, capMarks);
    }
    mesh->changed(2);
    return mesh.release();
}

} // namespace

Mesh* makeRegularPolygonMesh(int sides, bool sharp)
{
    const int n = atLeastThree(sides);
    auto mesh = std::make_unique<Mesh>(0);
    for (float angle : accumulatedAngles(n)) {
        // Sine on x and cosine on y put angle 0 at (0, 1) and reverse the sense of rotation
        // compared with the rings above.
        const int v = mesh->addVertex(vec3(std::sin(angle), std::cos(angle), 0.0f));
        if (sharp)
            markSharpAndFixed(mesh->verts[size_t(v)]);
    }
    std::vector<int> corners(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        corners[size_t(k)] = k;
    mesh->addFaceWithSharpEdges(corners, allSides(size_t(n), sharp));
    mesh->changed(1);
    return mesh.release();
}

Mesh* makeConeMesh(int sides, bool caps, bool sharpSides)
{
    return buildRingPair(sides, caps, sharpSides, CONE_TOP_FACTOR);
}

Mesh* makeCylinderMesh(int sides, bool caps, bool sharpSides) { return buildRingPair(sides, caps, sharpSides, 1.0f); }

} // namespace tav
