#pragma once

// tav::Revoluton: the surface of revolution of a section about an axis curve (kind 7). So far its
// record only (AxisSection).

#include "Scene/Elements/AxisSection.h"

namespace tav {

class Revoluton : public AxisSection {
public:
    // Both curves empty, section transform a uniform scale of 2.
    Revoluton();

    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;

protected:
    mat34 impliedSectionTransform() const override;
};

} // namespace tav
