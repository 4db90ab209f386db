#pragma once

// tav::Decal: a sprite projected onto the geometry inside a box (kind 13, 14 for a texture that
// is not two-dimensional). So far its record framing only (see Sprite).

#include "Scene/Elements/Sprite.h"

namespace tav {

class Decal : public Sprite {
public:
    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;

    vec2 limitAngles = vec2(3.14159274f, 3.14159274f);
};

} // namespace tav
