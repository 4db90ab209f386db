// The helix tube of the creation modes: a solid tube along a helix curve, and the mesh of one with
// its rings placed exactly on a tube of radius 0.3 about the helix.

#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/SolidTube.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tav {

namespace {

constexpr float HELIX_TUBE_RADIUS = 0.3f;
constexpr float HELIX_TUBE_SECTION_SCALE = 0.5f;
constexpr double FULL_TURN = 6.283185307179586;

} // namespace

SolidTube* makeHelixSolidTube(int turns, int samples, int sides, float sectionScale)
{
    const Shared<Curve> section(makeRegularPolygonCurve(sides, false, 0.0f, float(FULL_TURN)));
    const Shared<Curve> axis(makeHelixCurve(samples, turns));
    return new SolidTube(axis, section, diagonalTransform(double(sectionScale), dvec3()), Shared<Mesh>());
}

Mesh* makeHelixTubeMesh(int turns, int samples, int sides)
{
    std::unique_ptr<SolidTube> tube(makeHelixSolidTube(turns, samples, sides, HELIX_TUBE_SECTION_SCALE));
    Mesh* mesh = tube->toMesh();
    if (!mesh)
        return nullptr;
    // The tube's own counts: the shape factories raise counts below what a shape needs.
    const int rings = int(tube->axis->points.size());
    const int ringSides = int(tube->section->points.size());
    const double B = double(std::max(turns, 1)) * FULL_TURN;
    const int steps = rings - 1;
    for (int i = 0; i < rings; ++i) {
        const double theta = double(i) * B / double(steps);
        const dvec3 c(double(i) * 2.0 / double(steps), std::cos(theta), std::sin(theta));
        dvec3 T(2.0 / B, -std::sin(theta), std::cos(theta));
        const double w = std::sqrt(dot(T, T));
        if (w * w > 1e-20)
            T = T / w;
        const dvec3 N1(0.0, std::cos(theta), std::sin(theta));
        const dvec3 N2 = cross(N1, T);
        for (int j = 0; j < ringSides; ++j) {
            const size_t v = size_t(i) * size_t(ringSides) + size_t(j);
            if (v >= mesh->verts.size())
                break;
            const double beta = double(j) * FULL_TURN / double(ringSides);
            const dvec3 q = N1 * std::cos(beta) + N2 * std::sin(beta);
            mesh->verts[v].pos = vec3(c + q * double(HELIX_TUBE_RADIUS));
            mesh->setVertexNormal(mesh->verts[v], vec3(q));
        }
    }
    mesh->geometryChanged = 0;
    return mesh;
}

} // namespace tav
