#include "Scene/Elements/Sprite.h"

#include "Math/ClipRange.h"
#include "Scene/ElementChunkTag.h"
#include "Scene/SceneStream.h"

namespace tav {

namespace {

// Header, texture presence byte and the two clip ranges.
constexpr int32_t RECORD_SIZE_WITHOUT_TEXTURE = 25;

} // namespace

int Sprite::Type() const { return ElementKindSprite; }

Element* Sprite::clone() { return new Sprite(*this); }

Shader* Sprite::shaderFor(const TRenderState&) { return nullptr; }

void Sprite::orderClipRanges()
{
    orderClipRange(clipMin.x, clipMax.x, 0.0f);
    orderClipRange(clipMin.y, clipMax.y, 0.0f);
}

uint32_t Sprite::chunkTag() const { return ElementTagSprite; }

int32_t Sprite::recordSize() const { return RECORD_SIZE_WITHOUT_TEXTURE; }

void Sprite::save(std::ostream& out, const ElementIndexMap&) const
{
    writeUInt32(out, chunkTag());
    writeInt32(out, recordSize());
    writeBool(out, false);
    writeFloat(out, clipMin.x);
    writeFloat(out, clipMin.y);
    writeFloat(out, clipMax.x);
    writeFloat(out, clipMax.y);
}

} // namespace tav
