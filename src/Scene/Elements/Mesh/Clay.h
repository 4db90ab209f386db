#pragma once

// tav::Clay: a mesh sculpted on the GPU (kind 3). So far its record only, which is the mesh
// record under the clay's tag.

#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

class Clay : public Mesh {
public:
    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
};

} // namespace tav
