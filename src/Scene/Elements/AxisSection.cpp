#include "Scene/Elements/AxisSection.h"

#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/SubElementReference.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/File/Records/SceneStream.h"

#include <memory>

namespace tav {

namespace {

constexpr int32_t RECORD_SIZE = 128;
constexpr int32_t NORMALISATION_FROM = 20190731;
constexpr int32_t SECTION_TRANSFORM_FROM = 20210211;
constexpr float FULL_TURN = 6.2831855f;

// A nested record, kept when it is a curve (a damaged file may hold anything there).
Shared<Curve> readNestedCurve(FileInput& in)
{
    std::unique_ptr<Element> element(readElement(in));
    if (!element || !isCurveKind(element->Type()))
        return Shared<Curve>();
    return Shared<Curve>(static_cast<Curve*>(element.release()));
}

} // namespace

AxisSection::AxisSection(const mat34& sectionTransform) : MeshVBO(0), sectionTransform(sectionTransform) {}

bool AxisSection::hasMeshGeometry() const { return true; }

int32_t AxisSection::recordSize() const { return RECORD_SIZE; }

void AxisSection::save(std::ostream& out, const ElementIndexMap& elements) const
{
    writeUInt32(out, chunkTag());
    writeInt32(out, RECORD_SIZE);
    writeVec3(out, normOffset);
    writeFloat(out, normScale);
    writeInt32(out, elementIndexIn(elements, axis.object));
    writeInt32(out, elementIndexIn(elements, section.object));
    writeMat34(out, sectionTransform);
}

void AxisSection::load(FileInput& in)
{
    const int32_t version = sceneFileVersion;
    const bool nested = version == 0 && headerlessLayoutSwitch;
    if (version >= NORMALISATION_FROM || nested)
        in >> normOffset >> normScale;
    if (nested)
        readNestedCurves(in);
    else
        in >> axisIndex >> sectionIndex;
    if (elementErrorFlag)
        return;
    if (storesSectionTransform(version))
        in >> sectionTransform;
    else
        sectionTransform = impliedSectionTransform();
}

void AxisSection::readNestedCurves(FileInput& in)
{
    if (olderRevolutionRecordFlag && Type() == ElementKindRevoluton) {
        int32_t sides = 0;
        in >> sides;
        section = Shared<Curve>(makeRegularPolygonCurve(sides, false, 0.0f, FULL_TURN));
        axis = readNestedCurve(in);
        return;
    }
    axis = readNestedCurve(in);
    if (!elementErrorFlag)
        section = readNestedCurve(in);
}

void AxisSection::collectElements(std::vector<Element*>& elements)
{
    MeshVBO::collectElements(elements);
    if (axis)
        axis->collectElements(elements);
    if (section)
        section->collectElements(elements);
}

void AxisSection::updateSubElements(const std::vector<Shared<Element>>& elements)
{
    resolveCurveReference(*this, elements, axisIndex, axis);
    resolveCurveReference(*this, elements, sectionIndex, section);
}

mat34 AxisSection::impliedSectionTransform() const { return mat34(); }

bool AxisSection::storesSectionTransform(int32_t version) const { return version >= SECTION_TRANSFORM_FROM; }

} // namespace tav
