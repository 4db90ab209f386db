#pragma once

// tav::UCurve: a curve derived from a generating curve (kind 6). Its record is the detail value
// and the generating curve's index in the all-elements chunk; loading keeps the index until
// updateSubElements turns it into a handle.

#include "Scene/Elements/Curve/Curve.h"

namespace tav {

class UCurve : public Curve {
public:
    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    void load(FileInput& in) override;
    // The element itself, then the generating curve and what it holds.
    void collectElements(std::vector<Element*>& elements) override;
    void updateSubElements(const std::vector<Shared<Element>>& elements) override;

    Shared<Curve> source;
    float detail = 0.0f;
    // Index of the generating curve in the loaded element list, until updateSubElements.
    int32_t sourceIndex = -1;
};

} // namespace tav
