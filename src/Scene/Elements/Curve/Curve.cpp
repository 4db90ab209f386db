#include "Scene/Elements/Curve/Curve.h"

#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

namespace {

// Header, normalisation, data type, oriented byte and the two counts.
constexpr int32_t EMPTY_RECORD_SIZE = 34;
constexpr int32_t LEADING_WORDS_BEFORE = 20180605;
constexpr int32_t CURRENT_FORM_FROM = 20200406;

} // namespace

Curve::Curve() : CurveVBO(0) {}

int Curve::Type() const { return ElementKindCurve; }

Element* Curve::clone()
{
    Curve* copy = new Curve(*this);
    copy->copyNormalization(*this);
    return copy;
}

uint32_t Curve::chunkTag() const { return ElementTagCurve; }

int32_t Curve::recordSize() const { return EMPTY_RECORD_SIZE; }

void Curve::save(std::ostream& out, const ElementIndexMap&) const
{
    writeUInt32(out, ElementTagCurve);
    writeInt32(out, recordSize());
    writeVec3(out, normOffset);
    writeFloat(out, normScale);
    writeUInt8(out, uint8_t(dataType));
    writeBool(out, oriented);
    writeInt32(out, 0);
    writeInt32(out, 0);
}

void Curve::load(FileInput& in)
{
    // Older records start with two unused words, except in a file without header read with the
    // nested layout.
    const int32_t version = sceneFileVersion;
    if (version < LEADING_WORDS_BEFORE && !(version == 0 && headerlessLayoutSwitch))
        in.skip(8);
    in >> normOffset >> normScale;
    if (version >= CURRENT_FORM_FROM) {
        uint8_t type = 0;
        in >> type >> oriented;
        if (type > 2)
            invalid = true;
        else
            setDataType(type);
    }
}

} // namespace tav
