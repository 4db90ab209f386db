// The rounded-box template: the cube [-1,1]³, eight octant patches of the unit sphere and twelve
// quarter cylinders, appended in the component order the rounded-box program expects.

#include "Math/QuaternionSlerp.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include "Math/Rotation.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitiveParts.h"

#include <cmath>
#include <memory>

namespace tav {

using namespace mesh_primitives;

namespace {

// Subdivision steps of the corner patch: 45 points, 64 triangles.
constexpr int CORNER_STEPS = 3;
// Quads of the edge strip over its quarter turn.
constexpr int STRIP_QUADS = 8;

double weightOrZero(double numerator, double denominator, double weight)
{
    return weight >= 0.001 ? numerator / denominator : 0.0;
}

// The point of the flat triangle (1,0,0), (0,1,0), (0,0,1) laid onto the unit sphere by blending
// the three arcs between its corners; the corners land on (0,1,0), (1,0,0) and (0,0,1).
dvec3 cornerPatchPoint(const dvec3& p)
{
    const dvec3 A(1, 0, 0), B(0, 1, 0), C(0, 0, 1);
    const dvec3 e1 = B - A, e2 = C - A, e3 = p - A;
    const double d11 = dot(e1, e1), d12 = dot(e1, e2), d22 = dot(e2, e2), d31 = dot(e3, e1), d32 = dot(e3, e2);
    const double den = d11 * d22 - d12 * d12;
    const double v = (d22 * d31 - d12 * d32) / den, w = (d11 * d32 - d12 * d31) / den, u = 1.0 - v - w;
    const dvec4 X(1, 0, 0, 0), Y(0, 1, 0, 0), Z(0, 0, 1, 0);
    dvec4 arc, S1, S2, S3;
    quaternionSlerp(quaternionSlerp(X, arc, Y, weightOrZero(u, u + v, u)), S1, Z, w);
    quaternionSlerp(quaternionSlerp(Y, arc, Z, weightOrZero(v, v + w, v)), S2, X, u);
    quaternionSlerp(quaternionSlerp(Z, arc, X, weightOrZero(w, w + u, w)), S3, Y, v);
    const dvec3 sum(S1.x + S2.z + S3.y, S1.y + S2.x + S3.z, S1.z + S2.y + S3.x);
    return normalizedVector(sum);
}

std::unique_ptr<Mesh> cornerPatch()
{
    std::unique_ptr<Mesh> patch(meshOfPoints({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    for (MeshVertex& v : patch->verts)
        markSharpAndFixed(v);
    patch->addFace({2, 1, 0});
    patch->changed(0);
    for (int step = 0; step < CORNER_STEPS; ++step)
        patch->updateGeometry(0);
    for (MeshVertex& v : patch->verts) {
        v.pos = vec3(cornerPatchPoint(dvec3(v.pos)));
        patch->setVertexNormal(v, v.pos);
    }
    return patch;
}

// A quarter cylinder of radius 1 about z, from z = -1 to 1, over the quadrant x, y >= 0.
std::unique_ptr<Mesh> edgeStrip()
{
    auto strip = std::make_unique<Mesh>(0);
    for (int k = 0; k <= STRIP_QUADS; ++k) {
        const double theta = k * (M_PI / 2) * (1.0 / STRIP_QUADS);
        const float x = float(std::cos(theta)), y = float(std::sin(theta));
        strip->addVertex(vec3(x, y, 1.0f));
        strip->addVertex(vec3(x, y, -1.0f));
    }
    for (int k = 0; k < STRIP_QUADS; ++k)
        strip->addFace({2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2});
    strip->changed(0);
    for (const MeshVertex& v : strip->verts)
        strip->setVertexNormal(v, vec3(v.pos.x, v.pos.y, 0.0f));
    return strip;
}

std::unique_ptr<Mesh> faceSlabs()
{
    std::unique_ptr<Mesh> cube(makeCubeMesh(true));
    for (MeshVertex& v : cube->verts)
        v.pos = v.pos * 2.0f - vec3(1.0f);
    cube->updateNormals();
    return cube;
}

const dmat3 QUARTER_TURN_Z = {{0, 1, 0, -1, 0, 0, 0, 0, 1}}; // x to y

// Appends the piece four times: turned first by `first`, then by k quarter turns about x.
void appendQuarterTurnsAboutX(Mesh& box, const Mesh& piece, const dmat3& first)
{
    for (int k = 0; k < 4; ++k) {
        dmat3 turn = first;
        dmat3MulAssign(turn, rotationX(k * (M_PI / 2)));
        box.append(&piece, toMat34(turn));
    }
}

} // namespace

Mesh* makeRoundedBoxMesh()
{
    auto box = std::make_unique<Mesh>(0);
    box->keepNormals = 1;
    box->append(faceSlabs().get(), mat34());
    const std::unique_ptr<Mesh> corner = cornerPatch();
    appendQuarterTurnsAboutX(*box, *corner, dmat3());
    appendQuarterTurnsAboutX(*box, *corner, QUARTER_TURN_Z);
    const std::unique_ptr<Mesh> strip = edgeStrip();
    appendQuarterTurnsAboutX(*box, *strip, dmat3());
    appendQuarterTurnsAboutX(*box, *strip, quarterTurnYPlus); // x to -z
    appendQuarterTurnsAboutX(*box, *strip, QUARTER_TURN_Z);
    return box.release();
}

} // namespace tav
