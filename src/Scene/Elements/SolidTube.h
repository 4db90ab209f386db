#pragma once

// tav::SolidTube: a tube closed by end caps (kind 9). So far its record only (AxisSection).

#include "Scene/Elements/Tube.h"

namespace tav {

class SolidTube : public Tube {
public:
    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;

    bool endCaps = true;
};

} // namespace tav
