/*
 * Converts `a` to a mesh and bakes its normalisation into the vertex positions of a new copy.
 */
#include "Scene/Elements/Mesh/Voxels/VoxelBoolean.h"

#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

Mesh* voxelBoolean(Element* a, Element*, const mat34&, const mat34&, double, int, int, int)
{
    Mesh* source = a ? a->toMesh() : nullptr;
    if (!source)
        return new Mesh(0);
    auto* result = new Mesh(*source);
    for (MeshVertex& vertex : result->verts)
        vertex.pos = source->normalizePoint(vertex.pos);
    // The positions are already normalised, so the copy gets the identity normalisation.
    result->normOffset = vec3();
    result->normScale = 1.0f;
    result->markDirty();
    if (source != a)
        delete source;
    return result;
}

} // namespace tav
