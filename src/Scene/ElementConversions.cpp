// Turning an element into a plain mesh.

#include "Scene/Element.h"

#include "Assert.h"
#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

Mesh* convertToMesh(Element* e)
{
    TAV_ASSERT(e);
    if (!e->hasMeshGeometry())
        return nullptr;
    Mesh* mesh = e->toMesh();
    if (mesh == e)
        return static_cast<Mesh*>(mesh->Mesh::clone());
    return mesh;
}

} // namespace tav
