/*
 * Adds distance constraints between vertex pairs to a clay and stores them with the mesh. The
 * pairs index the mesh's vertices, so a geometry update discards them along with the cloth's
 * resources, and buildConstraints makes them anew. Saving writes the mesh, the simulate flag, the
 * pairs and the rest lengths; loading reads them in that order.
 */
#include "Scene/Elements/Mesh/Cloth/Cloth.h"

#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

namespace {

constexpr int32_t CONSTRAINTS_FROM = 20240809;

} // namespace

Cloth::Cloth(const Mesh& mesh) : Clay(mesh) {}

Cloth::~Cloth() { releaseCloth(); }

int Cloth::Type() const { return ElementKindCloth; }

Element* Cloth::clone()
{
    // The copy is built from the mesh arrays, which must first receive what the GPU holds.
    downloadFromGpu();
    Cloth* copy = new Cloth(static_cast<const Mesh&>(*this));
    copy->copyNormalization(*this);
    return copy;
}

void Cloth::updateGeometry(int mode)
{
    constraintPairs.clear();
    restLengths.clear();
    releaseCloth();
    Clay::updateGeometry(mode);
}

void Cloth::buildConstraints() { buildClothConstraints(*this, constraintPairs, restLengths); }

uint32_t Cloth::chunkTag() const { return ElementTagCloth; }

int32_t Cloth::recordSize() const
{
    // A pair takes 8 bytes and a length 4; the 9 are the flag's one byte and two 4-byte counts.
    // This must match save exactly.
    return Mesh::recordSize() + 8 * int32_t(constraintPairs.size()) + 4 * int32_t(restLengths.size()) + 9;
}

void Cloth::save(std::ostream& out, const ElementIndexMap&) const
{
    // The mesh part's size field is this element's recordSize, tail included.
    saveWithTag(out, chunkTag());
    writeBool(out, simulate);
    writeInt32(out, int32_t(constraintPairs.size()));
    for (const auto& pair : constraintPairs) {
        writeInt32(out, pair.first);
        writeInt32(out, pair.second);
    }
    writeInt32(out, int32_t(restLengths.size()));
    for (float length : restLengths)
        writeFloat(out, length);
}

void Cloth::load(FileInput& in)
{
    constraintPairs.clear();
    restLengths.clear();
    Mesh::load(in);
    in >> simulate;
    if (sceneFileVersion < CONSTRAINTS_FROM) {
        // Earlier files hold one array of 4-byte entries here, which is passed over, leaving no
        // constraints.
        in.skip(4 * int64_t(readCount(in, 4)));
        return;
    }
    constraintPairs.assign(size_t(readCount(in, 8)), {-1, -1});
    for (auto& pair : constraintPairs)
        in >> pair.first >> pair.second;
    restLengths.assign(size_t(readCount(in, 4)), 0.0f);
    for (float& length : restLengths)
        in >> length;
    for (const auto& pair : constraintPairs) {
        const bool exist = pair.first >= 0 && pair.second >= 0 && size_t(pair.first) < verts.size()
            && size_t(pair.second) < verts.size();
        // One index outside the vertices drops all constraints, since pairs and lengths belong
        // together.
        if (!exist) {
            constraintPairs.clear();
            restLengths.clear();
            return;
        }
    }
}

} // namespace tav
