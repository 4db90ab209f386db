#pragma once

// tav::Tube: a section swept along an axis curve (kind 8). So far its record only (AxisSection).

#include "Scene/Elements/AxisSection.h"

namespace tav {

class Tube : public AxisSection {
public:
    // Both curves empty, identity section transform.
    Tube();

    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;

protected:
    // Tubes store the section transform from 20210108 on.
    bool storesSectionTransform(int32_t version) const override;
};

} // namespace tav
