#pragma once

// tav::Clay: a mesh sculpted on the GPU (kind 3). So far its construction from a mesh, its plain
// mesh and its record, which is the mesh record under the clay's tag.

#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

class Clay : public Mesh {
public:
    Clay() = default;
    // A copy of the mesh and its normalisation.
    explicit Clay(const Mesh& mesh);

    int Type() const override;
    Element* clone() override;
    // A new plain mesh of the current shape (GPU state copied back first), owned by the caller.
    Mesh* toMesh() override;
    uint32_t chunkTag() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
};

} // namespace tav
