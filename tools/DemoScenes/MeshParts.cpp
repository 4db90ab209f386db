/*
 * Fits a shared mesh to a wanted box by deriving the stretch from the mesh's own bounds, then
 * hangs it under a parent as a new tool.
 */
#include "MeshParts.h"

#include "DemoSceneMaterial.h"
#include "DemoScenePlacement.h"

#include "Math/Box.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/ToolTree/Tool.h"

namespace tav::demo {

Shared<Element> makeCubePart() { return Shared<Element>(makeCubeMesh(false)); }

Shared<Element> makeSpherePart()
{
    return Shared<Element>(makeIcosahedronMesh()->subdivideToSphere(3, false, true, true));
}

Tool* addMeshPart(Tool* parent, const Shared<Element>& mesh, const dvec3& halfExtents, const dmat3& rotation,
                  const dvec3& centre, const vec4& colour)
{
    const Box box = mesh.object->normalizedBoundingBox();
    const dvec3 half = box.size() * 0.5;
    // With a box half size of 0.5, a wanted half extent of 0.1 gives a factor of 0.2.
    const dmat3 stretch = diagonalMatrix3d(dvec3(halfExtents.x / half.x, halfExtents.y / half.y, halfExtents.z / half.z));
    // Stretch first, then turn, so the extents follow the part's own axes.
    const dmat3 linear = dmat3Multiply(stretch, rotation);
    // Taking off the transformed box centre keeps an off-centre mesh in place.
    const mat34 world = toMat34(linear, centre - dmat3Transform(box.center(), linear));
    auto* part = new Tool(mesh, inParentFrame(parent, world), mat34(), colouredMaterial(colour));
    return parent->addChild(part);
}

} // namespace tav::demo
