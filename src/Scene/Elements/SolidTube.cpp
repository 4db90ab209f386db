#include "Scene/Elements/SolidTube.h"

#include "Scene/File/Records/ElementChunkTag.h"

namespace tav {

int SolidTube::Type() const { return ElementKindSolidTube; }

Element* SolidTube::clone()
{
    SolidTube* copy = new SolidTube(*this);
    copy->copyNormalization(*this);
    return copy;
}

uint32_t SolidTube::chunkTag() const { return ElementTagSolidTube; }

} // namespace tav
