#include "Scene/Elements/Decal.h"

#include "Scene/ElementChunkTag.h"
#include "Scene/SceneStream.h"

namespace tav {

int Decal::Type() const { return ElementKindDecal; }

Element* Decal::clone() { return new Decal(*this); }

uint32_t Decal::chunkTag() const { return ElementTagDecal; }

int32_t Decal::recordSize() const { return Sprite::recordSize() + 8; }

void Decal::save(std::ostream& out, const ElementIndexMap& elements) const
{
    Sprite::save(out, elements);
    writeFloat(out, limitAngles.x);
    writeFloat(out, limitAngles.y);
}

} // namespace tav
