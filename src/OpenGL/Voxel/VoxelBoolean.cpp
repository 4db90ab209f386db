/*
 * Combines two elements as solids in the first one's normalised space. Both grids are planned
 * before anything is peeled; then each element becomes three column sets, one per axis, and sets
 * of the same axis are combined in place in the first solid, which is meshed at the end. A grid
 * that is too large, or a mesher that reports failure, gives a normalised copy of the first
 * element's mesh instead.
 */
#include "OpenGL/Voxel/VoxelBoolean.h"

#include "OpenGL/Voxel/DepthPeel.h"
#include "OpenGL/Voxel/MeshVoxelColumns.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

namespace {

// a's mesh in a's normalised space with identity normalisation (empty without one).
Mesh* normalisedCopy(Element* a)
{
    // toMesh may hand back the element itself or a separate mesh; only a separate one is deleted
    // below, after its last use.
    Mesh* source = a ? a->toMesh() : nullptr;
    if (!source)
        return new Mesh(0);
    auto* copy = new Mesh(*source);
    for (MeshVertex& vertex : copy->verts)
        vertex.pos = source->normalizePoint(vertex.pos);
    copy->normOffset = vec3();
    copy->normScale = 1.0f;
    copy->markDirty();
    if (source != a)
        delete source;
    return copy;
}

void combineSolids(VoxelSolid& a, VoxelSolid& b, int operation)
{
    for (int axis = 0; axis < 3; ++axis) {
        VoxelColumns& target = a.sets[axis];
        switch (operation) {
        case VOXEL_UNION: target.unite(b.sets[axis]); break;
        case VOXEL_INTERSECTION: target.intersect(b.sets[axis]); break;
        case VOXEL_SUBTRACTION: target.subtract(b.sets[axis]); break;
        default: break;
        }
    }
}

} // namespace

Mesh* voxelBoolean(Element* a, Element* b, const mat34& placementA, const mat34& placementB, double voxelSize,
                   int operation, int componentA, int componentB)
{
    // b's chain below starts the same way, then goes through the world and back through a's
    // placement.
    const mat34 spaceA = a ? a->normalizationMatrix(1.0f) : mat34();
    // b is rendered into a's normalised space.
    const mat34 spaceB =
        b ? composeTransforms(composeTransforms(b->normalizationMatrix(1.0f), placementB), mat34Inverse(placementA))
          : mat34();
    PeelGrid grid;
    // The test stops at the first grid that is too large. Only the verdicts matter here, so both
    // plans may write the same grid.
    if (planDepthPeel(a, spaceA, voxelSize, grid) == PeelPlan::TooLarge
        || planDepthPeel(b, spaceB, voxelSize, grid) == PeelPlan::TooLarge) {
        reportVoxelSizeTooSmall();
        return normalisedCopy(a);
    }
    VoxelSolid solidA, solidB;
    // The lattice is absolute: an unpeeled (empty) a still meshes b's columns in place.
    for (int axis = 0; axis < 3; ++axis)
        solidA.sets[axis].transform = voxelSetTransform(axis, voxelSize);
    depthPeelColumns(solidA, a, spaceA, voxelSize, componentA);
    depthPeelColumns(solidB, b, spaceB, voxelSize, componentB);
    combineSolids(solidA, solidB, operation);
    Mesh* result = nullptr;
    if (!meshVoxelColumns(solidA.sets[0], solidA.sets[1], solidA.sets[2], result))
        return normalisedCopy(a);
    result->normOffset = vec3();
    result->normScale = 1.0f;
    return result;
}

} // namespace tav
