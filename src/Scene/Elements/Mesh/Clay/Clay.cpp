#include "Scene/Elements/Mesh/Clay/Clay.h"

#include "Scene/File/Records/ElementChunkTag.h"

namespace tav {

Clay::Clay(const Mesh& mesh) : Mesh(mesh) { copyNormalization(mesh); }

int Clay::Type() const { return ElementKindClay; }

Element* Clay::clone() { return cloneAs(*this); }

Mesh* Clay::toMesh()
{
    downloadFromGpu();
    return static_cast<Mesh*>(Mesh::clone());
}

uint32_t Clay::chunkTag() const { return ElementTagClay; }

void Clay::save(std::ostream& out, const ElementIndexMap&) const { saveWithTag(out, chunkTag()); }

} // namespace tav
