#pragma once

// tav::Cloth: a clay mesh simulated as cloth on the GPU (kind 4). So far its construction from a
// mesh and its record: the mesh record under the cloth's tag, then the simulate flag, the
// constraint pairs and their rest lengths.

#include "Scene/Elements/Mesh/Clay/Clay.h"

#include <deque>
#include <utility>

namespace tav {

class Cloth : public Clay {
public:
    Cloth() = default;
    // The clay of the mesh, simulated, without constraints (they are built at the first upload).
    explicit Cloth(const Mesh& mesh);

    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // Constraint pairs naming vertices the mesh does not have are dropped with their lengths; the
    // constraints are then rebuilt at the first upload.
    void load(FileInput& in) override;

    // One GPU step of the constraint relaxation, run once a frame while a stroke sculpts the
    // cloth with simulate on. The relaxation passes work on the GPU mirror of the clay; a cloth
    // not mirrored yet has nothing to relax.
    virtual void clothStep();

    bool simulate = true;
    uint8_t sculptingActive = 0; // a stroke sculpts the cloth
    std::deque<std::pair<int32_t, int32_t>> constraintPairs;
    std::deque<float> restLengths;
};

} // namespace tav
