#pragma once

// tav::Sprite: an image placed in the scene as a flat textured rectangle (kind 11, 12 for an
// animated image, whose frames are the depth layers of a 3-D texture). tav::Decal (Decal.h)
// projects the same image into a box. The rectangle has no vertex buffers: its programs make the
// corners from the vertex index.
//
// Index of the sources:
//   Sprite.cpp     - kind, sizes, clone, programs, texture and record
//   SpriteDraw.cpp - the plain and item passes, the animation frame
//
// Sizes are in the units of aspect(), so the longer side of an image is never longer than 1. The
// rectangle is the unit square 0..1 in the plane z = 0, its front side facing -z as the unit
// quad's does, centred on the element's origin by normalizationMatrix.
//
// Without a texture (a new sprite, or a record whose presence byte was 0) a sprite answers and
// draws with the texture cache's missing-texture image and is written again without texture.

#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "OpenGL/Device/Texture.h"
#include "Scene/Base/Element.h"

#include <string>

namespace tav {

class ShaderManager;

class Sprite : public Element {
public:
    // Scene versions from which the record holds the texture presence byte, and the clip ranges
    // (with the decal's limit angles).
    static constexpr int32_t TEXTURE_PRESENCE_VERSION = 20241217;
    static constexpr int32_t CLIP_RANGES_VERSION = 20250120;

    int Type() const override;
    // Centred on the normalisation offset: the rectangle, min(w, h) / 10 deep.
    Box normalizedBoundingBox() const override;
    // The unit square to the centred rectangle w k by h k (depth scale k).
    mat34 normalizationMatrix(float k) const override;
    // Shares the texture.
    Element* clone() override;
    Shader* shaderFor(const TRenderState& state) override;
    // The snake programs of the item pass (decals draw there as sprites too).
    Shader* passShader(const TRenderState& state) override;
    void bindTextures(const TRenderState& state) override;
    void render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                int shapeTag, float time) override;
    void renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                     const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag, float time,
                     int instances) override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // The record body after tag and size. A texture path whose length does not fit the record fails
    // the input, so the element factory discards the element.
    void load(FileInput& in) override;
    // The texture of an image file from the texture cache; the element is invalid when it could not
    // be read. Answers that failure.
    bool loadTexture(const std::string& path) override;

    // (w, h): the shown image's width and height divided by their length (unchanged when both are
    // about 0).
    virtual vec2 aspect() const;

    // Repairs the x and then the y clip range after an edit, as orderClipRange does, with the
    // lower end kept within the field's own range, -1 or more, so that it stays below the upper.
    void orderClipRanges();

    // The image drawn: `texture`, else the missing-texture image; null only when neither exists.
    Texture* shownTexture() const;
    // Whether the shown image is animated (its texture is not two-dimensional).
    bool isAnimated() const;

    Shared<Texture> texture;
    vec2 clipMin = vec2(-1.0f, -1.0f); // the shown part of the image, in -1..1 image coordinates
    vec2 clipMax = vec2(1.0f, 1.0f);

protected:
    // The programs of one family by pass kind: the physically based pair (animated, still image)
    // for the opaque, transparent and paint passes, the simple pair (plain, fast) for the simple one.
    struct ProgramFamily {
        Shader* ShaderManager::*animatedPBR;
        Shader* ShaderManager::*pbr;
        Shader* ShaderManager::*simple;
        Shader* ShaderManager::*fast;
    };
    // The family's program of the pass; null for passes without one.
    Shader* programOf(const ProgramFamily& family, const TRenderState& state) const;
    // Scales the unit square or cube by `size` and takes its point `centre` (in units of the unit
    // shape) to the origin.
    static mat34 centredScaling(const dvec3& size, const dvec3& centre);
    // The box of the image's width and height and the given depth around the normalisation offset.
    Box centredBox(double depth) const;
    // "Sprite", the material and, for an animated image, "Time": the uniforms of every textured
    // sprite and decal pass.
    void sendImage(const Material& material, float time) const;
    // The clip range as 0..1 texture coordinates, "clip0" and "clip1".
    void sendClipRange() const;

private:
    mutable Shared<Texture> missingImage; // fetched when first needed
};

// The depth coordinate that shows the frame of an animation at `time`: the centre of frame
// round(time / delay) modulo `frames`, the delay at least the shortest frame delay of animated
// images; 0 when there are no frames.
float animationFrameDepth(float time, float frameDelay, int frames);

} // namespace tav
