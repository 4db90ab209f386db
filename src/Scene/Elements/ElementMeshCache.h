#pragma once

// The meshes of elements, each converted once (Element::toMesh) while a bake or an export needs
// them. A plain mesh stands for itself; the meshes made for other kinds belong to the cache and
// are destroyed with it.

#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <unordered_map>

namespace tav {

class ElementMeshCache {
public:
    ElementMeshCache() = default;
    ElementMeshCache(const ElementMeshCache&) = delete;
    ElementMeshCache& operator=(const ElementMeshCache&) = delete;
    ~ElementMeshCache()
    {
        for (const auto& [element, mesh] : meshes)
            if (mesh != element)
                delete mesh;
    }

    // Null for an element without mesh geometry.
    Mesh* meshOf(Element* element)
    {
        const auto known = meshes.find(element);
        if (known != meshes.end())
            return known->second;
        Mesh* mesh = element->hasMeshGeometry() ? element->toMesh() : nullptr;
        meshes.emplace(element, mesh);
        return mesh;
    }

private:
    std::unordered_map<Element*, Mesh*> meshes;
};

} // namespace tav
