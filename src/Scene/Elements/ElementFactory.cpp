// The element factory and its tag tables: which class each record tag builds, and which tags
// stand for records that are only skipped.

#include "Scene/Elements/ElementFactory.h"

#include "Communicate.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/Elements/Tube.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/File/Records/SceneStream.h"

#include <QString>

#include <algorithm>
#include <iterator>
#include <memory>

namespace tav {

namespace {

template <class Kind>
Element* construct()
{
    return new Kind();
}

// Obsolete curve and tube records stand for a straight curve.
Element* placeholderLine() { return makeLineCurve(16, 0); }

struct RecordKind {
    uint32_t tag;
    Element* (*create)();
    bool readsBody; // false: the body is skipped
};

// Every tag the factory builds an element for.
constexpr RecordKind RECORD_KINDS[] = {
    {ElementTagMesh, construct<Mesh>, true},
    {ElementTagClay, construct<Clay>, true},
    {ElementTagCloth, construct<Cloth>, true},
    {ElementTagSimCloth, construct<SimCloth>, true},
    {ElementTagCurve, construct<Curve>, true},
    {ElementTagCurveOlder, construct<Curve>, true},
    {ElementTagUCurve, construct<UCurve>, true},
    {ElementTagRevoluton, construct<Revoluton>, true},
    {ElementTagRevolutonOlder, construct<Revoluton>, true},
    {ElementTagTube, construct<Tube>, true},
    {ElementTagTubeOlder, construct<Tube>, true},
    {ElementTagSolidTube, construct<SolidTube>, true},
    {ElementTagSprite, construct<Sprite>, true},
    {ElementTagSpriteOlder, construct<Sprite>, true},
    {ElementTagDecal, construct<Decal>, true},
    {ElementTagObsoleteCurve, placeholderLine, false},
    {ElementTagObsoleteTube, placeholderLine, false},
};

// Recognised tags whose records are skipped without building anything.
constexpr uint32_t SKIPPED_TAGS[] = {0xE0000007u, 0xE0000008u, 0xE1000001u, 0xE1200002u, 0xEEEEEEEEu};

const RecordKind* findKind(uint32_t tag)
{
    const auto found = std::find_if(std::begin(RECORD_KINDS), std::end(RECORD_KINDS),
                                    [tag](const RecordKind& kind) { return kind.tag == tag; });
    return found == std::end(RECORD_KINDS) ? nullptr : found;
}

bool isSkippedTag(uint32_t tag)
{
    return std::find(std::begin(SKIPPED_TAGS), std::end(SKIPPED_TAGS), tag) != std::end(SKIPPED_TAGS);
}

// Builds the kind and reads its body inside the record. A body that does not fit the record, a
// read past it and an element its load marks invalid all discard the element.
Element* buildFromRecord(FileInput& in, const RecordKind& kind, int64_t bodyLength)
{
    RecordWindow window(in, bodyLength);
    std::unique_ptr<Element> element(kind.create());
    if (kind.readsBody)
        element->load(in);
    const bool usable = window.fits() && !in.failed() && !element->invalid;
    in.clearFailure();
    if (usable)
        return element.release();
    ++discardedElementCount;
    return nullptr;
}

} // namespace

Element* readElement(FileInput& in)
{
    uint32_t tag = 0;
    in >> tag;
    if (in.failed() || in.atEnd())
        return nullptr;
    elementErrorFlag = true;
    const RecordKind* kind = findKind(tag);
    if (!kind && !isSkippedTag(tag)) {
        Communicate::instance().log(QStringLiteral("Load element error: ") + QString::number(int32_t(tag)),
                                    Communicate::Information);
        return nullptr;
    }
    elementErrorFlag = false;
    int32_t size = 0;
    in >> size;
    const int64_t bodyLength = sceneFileVersion >= SIZES_COUNT_HEADER_VERSION ? int64_t(size) - 8 : size;
    olderRevolutionRecordFlag = tag == ElementTagRevolutonOlder;
    if (!kind) {
        RecordWindow skipped(in, bodyLength);
        in.clearFailure();
        return nullptr;
    }
    return buildFromRecord(in, *kind, bodyLength);
}

} // namespace tav
