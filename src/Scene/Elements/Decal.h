#pragma once

// tav::Decal: a sprite's image projected onto the scene geometry inside a box (kind 13, 14 for an
// animated image). The box is the shared unit cube, centred by normalizationMatrix with depth
// min(w, h); the image runs along the box's x and y and is projected along its -z, onto the
// surfaces a physically based pass has already drawn (the caller binds their depth and normals to
// "DepthNormal"). The simple pass draws the box itself. A decal keeps the clip ranges in its
// record but does not use them.
//
// Index of the sources:
//   Decal.cpp     - kind, sizes, clone, programs, buffers and record
//   DecalDraw.cpp - the plain pass
// The item pass of snakes is the sprite's (SpriteDraw.cpp).

#include "Scene/Elements/DecalVolumeArrays.h"
#include "Scene/Elements/Sprite.h"

namespace tav {

class Decal : public Sprite {
public:
    int Type() const override;
    // Centred on the normalisation offset: the box, min(w, h) deep.
    Box normalizedBoundingBox() const override;
    // The unit cube to the centred box w k by h k by min(w, h) k.
    mat34 normalizationMatrix(float k) const override;
    Element* clone() override;
    // Builds the unit cube's buffers and binds the decal's own vertex array over them.
    bool buildBuffers(const TRenderState& state, bool objectShader) override;
    Shader* shaderFor(const TRenderState& state) override;
    void render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                int shapeTag, float time) override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    void load(FileInput& in) override;

    // (cos a0, cos a1) of the limit angles, the second lowered by 0.01 when both are equal, so that
    // the fade between them never has zero width: the uniform "limits".
    vec2 limitCosines() const;

    // Full strength up to the first angle between a surface's normal and the direction towards the
    // projector, none beyond the second (radians).
    vec2 limitAngles = vec2(3.14159274f, 3.14159274f);

private:
    DecalVolumeArrays volumeArrays;
};

} // namespace tav
