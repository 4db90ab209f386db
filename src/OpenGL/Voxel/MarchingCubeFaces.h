#pragma once

// The faces of one marching-cubes cell, added to a mesh under construction from the cell's case
// (bit k set when corner k is inside) and the mesh vertices on its twelve edges (-1 on edges whose
// corners agree). Faces are counter-clockwise seen from outside.

#include "Scene/Base/Material.h"

#include <cstdint>

namespace tav {

class Mesh;

void addMarchingCubeFaces(Mesh& mesh, uint8_t cubeCase, const int edgeVertices[12]);
// The same faces with sharp-free sides, each corner carrying the material of its vertex
// (vertexMaterials is indexed by mesh vertex).
void addMarchingCubeFacesWithMaterials(Mesh& mesh, uint8_t cubeCase, const int edgeVertices[12],
                                       const MaterialWords* vertexMaterials);

} // namespace tav
