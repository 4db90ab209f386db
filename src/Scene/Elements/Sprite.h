#pragma once

// tav::Sprite: an image placed in the scene as a textured rectangle (kind 11, 12 for a texture
// that is not two-dimensional). So far its record framing only: a loaded sprite keeps its
// defaults (the element factory skips the stored texture and clip ranges) and writes the record
// of a sprite without texture.

#include "Math/Vector.h"
#include "Scene/Element.h"

namespace tav {

class Sprite : public Element {
public:
    int Type() const override;
    Element* clone() override;
    Shader* shaderFor(const TRenderState& state) override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;

    // Repairs the x and then the y clip range after an edit, as orderClipRange does, with the
    // lower end kept at 0 or more.
    void orderClipRanges();

    vec2 clipMin = vec2(-1.0f, -1.0f);
    vec2 clipMax = vec2(1.0f, 1.0f);
};

} // namespace tav
