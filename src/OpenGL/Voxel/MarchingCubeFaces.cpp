/*
 * Turns a cell's case into mesh faces: one shared walk over the table row maps edges to mesh
 * vertices, and the two entry points differ in what they add per face.
 */
#include "OpenGL/Voxel/MarchingCubeFaces.h"

#include "OpenGL/Voxel/MarchingCubesTable.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <vector>

namespace tav {

namespace {

// Calls add(three corner vertices) per face of the case, stopping at a face without vertex.
template <class Add>
void forEachCellFace(uint8_t cubeCase, const int edgeVertices[12], Add add)
{
    const MarchingCubesCase& row = marchingCubesTable()[cubeCase];
    for (int k = 0; k < row.count; ++k) {
        const auto& t = row.triangles[size_t(k)];
        // Swapping the first two entries gives the outward winding: case 1 is stored as (3, 0, 8)
        // and drawn through edges 0, 3, 8.
        const int corners[3] = {edgeVertices[t[1]], edgeVertices[t[0]], edgeVertices[t[2]]};
        // A missing vertex also drops the cell's later faces; those already added stay.
        if (corners[0] < 0 || corners[1] < 0 || corners[2] < 0)
            return;
        add(corners);
    }
}

} // namespace

void addMarchingCubeFaces(Mesh& mesh, uint8_t cubeCase, const int edgeVertices[12])
{
    forEachCellFace(cubeCase, edgeVertices, [&](const int* corners) { mesh.addFace(CornerSpan(corners, 3)); });
}

void addMarchingCubeFacesWithMaterials(Mesh& mesh, uint8_t cubeCase, const int edgeVertices[12],
                                       const MaterialWords* vertexMaterials)
{
    static const std::vector<bool> smoothSides(3, false);
    std::vector<MaterialWords> attributes(3);
    forEachCellFace(cubeCase, edgeVertices, [&](const int* corners) {
        // Looked up through the swapped corners, so each material stays with its vertex.
        for (size_t k = 0; k < 3; ++k)
            attributes[k] = vertexMaterials[corners[k]];
        mesh.addFaceWithEdgeAttributes(CornerSpan(corners, 3), smoothSides, attributes);
    });
}

} // namespace tav
