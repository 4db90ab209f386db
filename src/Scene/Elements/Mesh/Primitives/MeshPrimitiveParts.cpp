/*
 * Turns tables of points, faces and side marks into mesh records and lays out ring angles; nothing
 * here calls Mesh::changed, so finishing stays with the caller.
 */
#include "Scene/Elements/Mesh/Primitives/MeshPrimitiveParts.h"

#include <cmath>

namespace tav::mesh_primitives {

std::vector<bool> sharpMarks(const char* digits)
{
    std::vector<bool> marks;
    // Any character but '1' leaves its side unmarked; digits must be non-null and zero-terminated.
    for (const char* c = digits; *c; ++c)
        marks.push_back(*c == '1');
    return marks;
}

std::unique_ptr<Mesh> meshOfPoints(const std::vector<vec3>& points, int dataType)
{
    auto mesh = std::make_unique<Mesh>(dataType);
    for (const vec3& p : points)
        mesh->addVertex(p);
    return mesh;
}

void addFaces(Mesh& mesh, const FaceList& faces, bool sharp)
{
    for (const std::vector<int>& face : faces) {
        if (sharp)
            mesh.addFaceWithSharpEdges(face, allSides(face.size(), true));
        else
            mesh.addFace(face);
    }
}

void markSharpAndFixed(MeshVertex& vertex)
{
    vertex.setSharp(true);
    vertex.setCorner(true);
}

std::vector<float> accumulatedAngles(int n)
{
    std::vector<float> angles(static_cast<size_t>(n));
    const float step = float(2.0 * M_PI / n);
    float angle = 0.0f;
    for (float& a : angles) {
        a = angle;
        // Rounding error accumulates over the sums, so computing k * step instead could shift ring
        // vertices in their last bits.
        angle += step;
    }
    return angles;
}

} // namespace tav::mesh_primitives
