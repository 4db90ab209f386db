/*
 * Turns an element into a mesh, checks that its grid can be peeled, gathers the columns of its
 * components in one solid and meshes that. With several components, each later one is peeled into
 * a solid of its own and united into the first axis by axis.
 */
#include "OpenGL/Voxel/VoxelizeMeshes.h"

#include "OpenGL/Voxel/DepthPeel.h"
#include "OpenGL/Voxel/MeshVoxelColumns.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <memory>

namespace tav {

Mesh* voxelizeMeshes(Element* element, double voxelSize)
{
    Mesh* mesh = element ? element->toMesh() : nullptr;
    // Owns the mesh only when toMesh made a separate one, and frees it on every return.
    std::unique_ptr<Mesh> temporary(mesh != element ? mesh : nullptr);
    PeelGrid grid;
    const mat34 elementSpace = element ? element->normalizationMatrix(1.0f) : mat34();
    const PeelPlan plan = planDepthPeel(mesh, elementSpace, voxelSize, grid);
    if (plan == PeelPlan::NoGeometry)
        return nullptr;
    if (plan == PeelPlan::TooLarge) {
        reportVoxelSizeTooSmall();
        return nullptr;
    }

    VoxelSolid solid;
    if (mesh->componentCount <= 1) {
        depthPeelColumns(solid, element, elementSpace, voxelSize, -1);
    } else {
        // Each component peeled alone: one peel of overlapping components would see their
        // symmetric difference.
        depthPeelColumns(solid, element, elementSpace, voxelSize, 0);
        const mat34 meshSpace = mesh->normalizationMatrix(1.0f);
        for (int component = 1; component < mesh->componentCount; ++component) {
            // Components spanning 0 to 10 and 5 to 15 on one ray would, peeled together, read as 0
            // to 5 and 10 to 15; uniting separate parts gives 0 to 15.
            VoxelSolid part;
            depthPeelColumns(part, mesh, meshSpace, voxelSize, component);
            for (int a = 0; a < 3; ++a)
                solid.sets[a].unite(part.sets[a]);
        }
    }
    Mesh* result = nullptr;
    if (!meshVoxelColumns(solid.sets[0], solid.sets[1], solid.sets[2], result))
        return nullptr;
    result->normOffset = vec3();
    result->normScale = 1.0f;
    return result;
}

} // namespace tav
