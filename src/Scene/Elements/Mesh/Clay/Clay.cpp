/*
 * Covers the GPU-sculpted mesh's construction, copying, conversion to a plain mesh, record and
 * invalidation. Cloning, conversion and subdivision first read the GPU state back, because brush
 * passes change the textures and leave the mesh's own lists behind.
 */
#include "Scene/Elements/Mesh/Clay/Clay.h"

#include "Scene/File/Records/ElementChunkTag.h"

namespace tav {

Clay::Clay(const Mesh& mesh) : Mesh(mesh) { copyNormalization(mesh); }

// The mirror's objects are the source's; copying their pointers would free them twice.
Clay::Clay(const Clay& other) : Mesh(other) {}

Clay::~Clay() { releaseMirror(); }

int Clay::Type() const { return ElementKindClay; }

Element* Clay::clone()
{
    downloadFromGpu();
    return cloneAs(*this);
}

Mesh* Clay::toMesh()
{
    downloadFromGpu();
    // The qualified call bypasses Clay's own clone, which would return another clay.
    Mesh* mesh = static_cast<Mesh*>(Mesh::clone());
    mesh->markDirty();
    return mesh;
}

void Clay::updateGeometry(int mode)
{
    downloadFromGpu();
    Mesh::updateGeometry(mode);
    prepareGpuData();
    upload();
}

uint32_t Clay::chunkTag() const { return ElementTagClay; }

void Clay::save(std::ostream& out, const ElementIndexMap&) const { saveWithTag(out, chunkTag()); }

void Clay::invalidate()
{
    Mesh::invalidate();
    if (dataTypeReset) {
        setDataType(0);
        dataTypeReset = 0;
    }
}

} // namespace tav
