#include "Scene/Elements/Tube.h"

#include "Scene/File/Records/ElementChunkTag.h"

namespace tav {

Tube::Tube() : AxisSection(mat34()) {}

int Tube::Type() const { return ElementKindTube; }

Element* Tube::clone()
{
    Tube* copy = new Tube(*this);
    copy->copyNormalization(*this);
    return copy;
}

uint32_t Tube::chunkTag() const { return ElementTagTube; }

bool Tube::storesSectionTransform(int32_t version) const { return version >= 20210108; }

} // namespace tav
