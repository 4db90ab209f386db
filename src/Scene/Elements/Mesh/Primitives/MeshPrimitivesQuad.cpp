// The square pyramid (the arrow's tail and head), the unit quad and the colour quad.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitiveParts.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <cstdint>

namespace tav {

using namespace mesh_primitives;

namespace {

const std::vector<vec3> UNIT_SQUARE = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// The square's one face, wound to face -z.
const std::vector<int> SQUARE_FACE = {3, 2, 1, 0};

// A corner of 16-bit red and green, transparent, in a plain material.
MaterialWords cornerColour(uint16_t red, uint16_t green) { return Material::plain({red, green, 0, 0}).words; }

} // namespace

Mesh* makeSquarePyramidMesh()
{
    std::vector<vec3> points = UNIT_SQUARE;
    points.emplace_back(0.5f, 0.5f, 1.0f);
    std::unique_ptr<Mesh> mesh = meshOfPoints(points);
    addFaces(*mesh, {SQUARE_FACE, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}, false);
    mesh->changed(2);
    return mesh.release();
}

Mesh* makeQuadMesh(bool sharpFixed)
{
    std::unique_ptr<Mesh> mesh = meshOfPoints(UNIT_SQUARE);
    if (sharpFixed)
        for (MeshVertex& v : mesh->verts)
            markSharpAndFixed(v);
    mesh->addFace(SQUARE_FACE);
    mesh->changed(2);
    return mesh.release();
}

Mesh* makeColorQuadMesh()
{
    std::unique_ptr<Mesh> mesh = meshOfPoints(UNIT_SQUARE, 1);
    for (MeshVertex& v : mesh->verts)
        markSharpAndFixed(v);
    const std::vector<MaterialWords> corners = {cornerColour(0xFFFF, 0xFFFF), cornerColour(0xFFFF, 0),
                                                cornerColour(0, 0), cornerColour(0, 0xFFFF)};
    mesh->addFaceWithEdgeAttributes(SQUARE_FACE, allSides(4, true), corners);
    mesh->changed(2);
    return mesh.release();
}

} // namespace tav
