#include "Scene/Elements/Curve/UCurve.h"

#include "Scene/Elements/SubElementReference.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

namespace {

constexpr int32_t UCURVE_RECORD_SIZE = 16;
constexpr int32_t EXTRA_WORD_BEFORE = 20181221;

} // namespace

int UCurve::Type() const { return ElementKindUCurve; }

Element* UCurve::clone()
{
    UCurve* copy = new UCurve(*this);
    copy->copyNormalization(*this);
    return copy;
}

uint32_t UCurve::chunkTag() const { return ElementTagUCurve; }

int32_t UCurve::recordSize() const { return UCURVE_RECORD_SIZE; }

void UCurve::save(std::ostream& out, const ElementIndexMap& elements) const
{
    writeUInt32(out, ElementTagUCurve);
    writeInt32(out, UCURVE_RECORD_SIZE);
    writeFloat(out, detail);
    writeInt32(out, elementIndexIn(elements, source.object));
}

void UCurve::load(FileInput& in)
{
    in >> detail;
    if (sceneFileVersion < EXTRA_WORD_BEFORE)
        in.skip(4);
    in >> sourceIndex;
}

void UCurve::collectElements(std::vector<Element*>& elements)
{
    Curve::collectElements(elements);
    if (source)
        source->collectElements(elements);
}

void UCurve::updateSubElements(const std::vector<Shared<Element>>& elements)
{
    resolveCurveReference(*this, elements, sourceIndex, source);
}

} // namespace tav
