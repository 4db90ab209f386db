// The rounded cone (two spheres on the z axis joined by their tangent cone) and the capsule.
//
// Points are laid out as rings of n points from the top pole down: vertex 0 the top pole, vertex 1
// the bottom pole, then ring after ring. Ring counts and steps follow from the angle at which the
// cone touches the spheres, worked out in single precision as the counts depend on its rounding.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitiveParts.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tav {

using namespace mesh_primitives;

namespace {

constexpr int TOP_POLE = 0, BOTTOM_POLE = 1;

class RingBuilder {
public:
    RingBuilder(Mesh& mesh, int n) : mesh(mesh), n(n), g(float(2.0 * M_PI / n)) {}

    // Appends the ring of radius r at height z; answers the index of its first point.
    int addRing(float r, float z)
    {
        const int first = int(mesh.verts.size());
        for (int k = 0; k < n; ++k) {
            const float alpha = float(k) * g;
            mesh.addVertex(vec3(r * std::cos(alpha), r * std::sin(alpha), z));
        }
        return first;
    }

    // The top cap on the first ring.
    void addTopCap(int ring)
    {
        const std::vector<bool> marks = sharpMarks("000");
        for (int k = 0; k < n; ++k)
            mesh.addFaceWithSharpEdges({TOP_POLE, ring + k, ring + next(k)}, marks);
    }

    // The band of quads between two rings, each with the marks (addFace without), and after each
    // quad its bottom-cap triangle when `last`.
    void addBand(int previous, int ring, const char* marks, bool last)
    {
        const std::vector<bool> quadMarks = marks ? sharpMarks(marks) : std::vector<bool>();
        const std::vector<bool> capMarks = sharpMarks("000");
        for (int k = 0; k < n; ++k) {
            const std::vector<int> quad = {previous + next(k), previous + k, ring + k, ring + next(k)};
            if (marks)
                mesh.addFaceWithSharpEdges(quad, quadMarks);
            else
                mesh.addFace(quad);
            if (last)
                mesh.addFaceWithSharpEdges({ring + next(k), ring + k, BOTTOM_POLE}, capMarks);
        }
    }

private:
    int next(int k) const { return (k + 1) % n; }

    Mesh& mesh;
    int n;
    float g; // angle between neighbouring ring points, rounded to single precision
};

// One sphere of radius R about (0, 0, c): n - 1 rings at the polar angles i h.
void addSphere(Mesh& mesh, int n, float R, float c)
{
    const float h = float(M_PI / n);
    RingBuilder rings(mesh, n);
    mesh.addVertex(vec3(0.0f, 0.0f, c + R));
    mesh.addVertex(vec3(0.0f, 0.0f, c - R));
    int previous = -1;
    for (int i = 1; i <= n - 1; ++i) {
        const float theta = float(i) * h;
        const int ring = rings.addRing(R * std::sin(theta), c + R * std::cos(theta));
        if (i == 1)
            rings.addTopCap(ring);
        else
            rings.addBand(previous, ring, nullptr, i == n - 1);
        previous = ring;
    }
}

// Sphere B (r1, top) down to the tangent angle, then sphere A (r0, bottom) from it.
void addTangentHull(Mesh& mesh, int n, float r0, float r1, float d, bool sharpJoints)
{
    const float h = float(M_PI / n);
    const float ratio = std::clamp((r1 - r0) / d, -1.0f, 1.0f);
    const float phi = std::asin(ratio) + float(M_PI / 2.0);
    const int m1 = int(phi / h) + 1;
    const int m0 = int((M_PI - double(phi)) / double(h)) + 1;
    const float delta1 = phi / float(m1);
    const float delta0 = float((M_PI - double(phi)) / m0);
    RingBuilder rings(mesh, n);
    mesh.addVertex(vec3(0.0f, 0.0f, d / 2 + r1));
    mesh.addVertex(vec3(0.0f, 0.0f, -d / 2 - r0));
    int previous = -1;
    for (int i = 1; i <= m1; ++i) {
        const float theta = float(i) * delta1;
        const int ring = rings.addRing(r1 * std::sin(theta), d / 2 + r1 * std::cos(theta));
        if (i == 1)
            rings.addTopCap(ring);
        else
            rings.addBand(previous, ring, sharpJoints && i == m1 ? "0010" : nullptr, false);
        previous = ring;
    }
    for (int j = 0; j < m0; ++j) {
        const float theta = phi + float(j) * delta0;
        const int ring = rings.addRing(r0 * std::sin(theta), -d / 2 + r0 * std::cos(theta));
        const char* marks = !sharpJoints ? nullptr : j == 0 ? "1010" : j == 1 ? "1000" : nullptr;
        rings.addBand(previous, ring, marks, j == m0 - 1);
        previous = ring;
    }
}

} // namespace

Mesh* makeRoundedConeMesh(float r0, float r1, float distance, int segments, bool sharpJoints)
{
    const int n = atLeastThree(segments);
    const float d = distance;
    auto mesh = std::make_unique<Mesh>(0);
    if (r1 > r0 + d || r0 > r1 + d || !(d > 0.0f))
        addSphere(*mesh, n, std::max(r0, r1), r1 > r0 ? d / 2 : -d / 2);
    else
        addTangentHull(*mesh, n, r0, r1, d, sharpJoints);
    mesh->changed(2);
    return mesh.release();
}

Mesh* makeCapsuleMesh(float radius, float length, int segments, bool sharpJoints)
{
    return makeRoundedConeMesh(radius, radius, length, segments, sharpJoints);
}

} // namespace tav
