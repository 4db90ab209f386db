// Turning an element into a plain mesh, clay, cloth or simulated cloth.

#include "Scene/Base/Element.h"

#include "Assert.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <memory>

namespace tav {

namespace {

// The element's mesh for the time of one conversion: a mesh made for it is deleted afterwards.
class BorrowedMesh {
public:
    explicit BorrowedMesh(Element* e) : mesh(meshOfElement(e)), made(mesh && mesh != e) { TAV_ASSERT(mesh); }
    BorrowedMesh(const BorrowedMesh&) = delete;
    BorrowedMesh& operator=(const BorrowedMesh&) = delete;
    ~BorrowedMesh()
    {
        if (made)
            delete mesh;
    }

    const Mesh& operator*() const { return *mesh; }

private:
    Mesh* mesh;
    bool made;
};

} // namespace

Mesh* meshOfElement(Element* e)
{
    TAV_ASSERT(e);
    return e->toMesh();
}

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

Clay* convertToClay(Element* e) { return new Clay(*BorrowedMesh(e)); }

// Every element kind answers an empty index list, so the new cloth keeps its own.
Cloth* convertToCloth(Element* e) { return new Cloth(*BorrowedMesh(e)); }

SimCloth* convertToSimCloth(Element* e) { return new SimCloth(*BorrowedMesh(e)); }

Element* meshAsKind(int kind, Mesh* mesh)
{
    TAV_ASSERT(mesh);
    if (kind != ElementKindClay && kind != ElementKindCloth)
        return mesh;
    const std::unique_ptr<Mesh> source(mesh);
    if (kind == ElementKindClay)
        return new Clay(*source);
    return new Cloth(*source);
}

} // namespace tav
