/*
 * Implements what the swept surfaces share: their two curves, the ownership of the edit curve, the
 * size limits and the scene record. Loading takes two stages: load reads the curves' indices, or
 * the curves themselves in the nested layout, and updateSubElements later turns indices into
 * handles. Replacing or subdividing a curve ends in touch, which marks the buffers dirty, since
 * the surface is derived from the curves. The curves are shared handles, so a change made to one
 * shows in every element that holds it.
 */
#include "Scene/Elements/AxisSection.h"

#include "Communicate.h"
#include "Scene/Base/FrameNumber.h"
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

// The tag, size, offset, scale and two indices take 4 + 4 + 12 + 4 + 8 = 32 bytes, which leaves 96
// for the transform.
constexpr int32_t RECORD_SIZE = 128;
constexpr int32_t NORMALISATION_FROM = 20190731;
constexpr int32_t SECTION_TRANSFORM_FROM = 20210211;
constexpr float FULL_TURN = 6.2831855f;
// Side counts of the section circle that old revolution records store: fewer sides make no ring,
// more would build an unbounded curve from one damaged word.
constexpr int32_t MIN_STORED_SIDES = 2;
constexpr int32_t MAX_STORED_SIDES = 65536;

// A nested record, kept when it is a curve (a damaged file may hold anything there).
Shared<Curve> readNestedCurve(FileInput& in)
{
    // The unique_ptr deletes an element of another kind; only a curve is released into the shared
    // handle.
    std::unique_ptr<Element> element(readElement(in));
    if (!element || !isCurveKind(element->Type()))
        return Shared<Curve>();
    return Shared<Curve>(static_cast<Curve*>(element.release()));
}

} // namespace

Shared<Curve> curveHandleOf(const Shared<Element>& element)
{
    // The kind test has to come before the conversion, which would otherwise give a curve handle
    // to an element that is no curve.
    if (!element || !isCurveKind(element->Type()))
        return Shared<Curve>();
    return Shared<Curve>(element);
}

AxisSection::AxisSection(const Shared<Curve>& path, const Shared<Curve>& ring, const mat34& ringTransform,
                         int initialDataType)
    : MeshVBO(initialDataType), axis(path), section(ring), sectionTransform(ringTransform)
{
    createBuffers();
}

// oversizeWarned and keepsRecordNormalisation also start false in the copy, so its first changed
// call refits the normalisation even if the original was still keeping the one from its record.
AxisSection::AxisSection(const AxisSection& other)
    : MeshVBO(other), axis(other.axis), section(other.section), editSection(other.editSection),
      editFrame(other.editFrame), strokeTransform(other.strokeTransform), pickFrame(other.pickFrame),
      pickSection(other.pickSection), strokeScale(other.strokeScale), sectionTransform(other.sectionTransform),
      axisIndex(other.axisIndex), sectionIndex(other.sectionIndex)
{
}

// The destructor body runs before the members are destroyed, so axis and section still hold the
// curves that the ownership test compares with.
AxisSection::~AxisSection() { dropEditCurve(); }

bool AxisSection::editCurveIsTemporary() const
{
    if (!editCurve)
        return false;
    // No flag records ownership: a non-null edit curve that is neither the axis nor the section
    // curve counts as owned.
    const bool ofAxis = axis && editCurve == axis->curve();
    const bool ofSection = section && editCurve == section->curve();
    return !ofAxis && !ofSection;
}

void AxisSection::dropEditCurve()
{
    if (editCurveIsTemporary())
        delete editCurve;
    // Cleared for borrowed curves too, so a second call finds null and does nothing.
    editCurve = nullptr;
}

// ---- element slots -------------------------------------------------------------------------------

Box AxisSection::boundingBox(const mat34&) const { return axis ? axis->boundingBox(mat34()) : Box(); }

Shared<Element> AxisSection::axisCurve() const { return editSection ? section : axis; }

void AxisSection::changed(int mode)
{
    if (keepsRecordNormalisation)
        keepsRecordNormalisation = false;
    else
        updateBoundingSphere(mode);
    touch();
    deleteVertexArrays();
    createBuffers();
}

bool AxisSection::hasMeshGeometry() const { return true; }

void AxisSection::updateGeometry(int mode)
{
    if (axis)
        axis->updateGeometry(mode);
    if (section)
        section->updateGeometry(mode);
    touch();
}

bool AxisSection::releaseTemporary()
{
    dropEditCurve();
    return true;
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
    // Called only for its warning: an oversize surface is reported as soon as its curves are
    // resolved, and the element stays as it is.
    if (axis && section)
        surfaceFitsOrWarn();
}

bool AxisSection::surfaceFits() const
{
    if (!axis || !section)
        return false;
    // The work values are the section points, one ring per axis point and one normal per face.
    // With 101 axis points in 100 segments and 33 section points in 32 segments, that is 33 + 3333
    // + 3200 = 6566 values for 3200 faces. The face limit alone would not do, since points that
    // belong to no segment add ring vertices but no faces.
    const size_t A = axis->points.size(), S = section->points.size();
    const size_t faces = axis->segments.size() * section->segments.size();
    return faces <= MAX_SWEPT_FACES && S + A * S + faces <= MAX_SWEPT_WORK_VALUES;
}

bool AxisSection::surfaceFitsOrWarn()
{
    if (surfaceFits()) {
        // Clearing the flag arms the warning again for a surface that shrinks and later outgrows
        // the bounds.
        oversizeWarned = false;
        return true;
    }
    if (!oversizeWarned && axis && section)
        Communicate::instance().log(QString("A swept shape of %1 by %2 segments (%3 by %4 points) is too large to "
                                            "draw or convert: at most %5 faces - its curves are kept.")
                                        .arg(axis->segments.size())
                                        .arg(section->segments.size())
                                        .arg(axis->points.size())
                                        .arg(section->points.size())
                                        .arg(MAX_SWEPT_FACES),
                                    Communicate::Warning);
    oversizeWarned = true;
    return false;
}

void AxisSection::touch()
{
    setBuffersDirty(true);
    changeStamp = gFrameNumber;
}

bool AxisSection::hasAxisCurve() const { return editCurve != nullptr; }

void AxisSection::invalidate()
{
    // Only the curve being edited is invalidated; the other one is left alone.
    if (const Shared<Element> target = axisCurve())
        target->invalidate();
}

int32_t AxisSection::recordSize() const { return RECORD_SIZE; }

bool AxisSection::isDataType1() const { return (axis && axis->isDataType1()) || (section && section->isDataType1()); }

// ---- swept-shape slots ---------------------------------------------------------------------------

void AxisSection::setAxisCurve(const Shared<Element>& curve)
{
    // A handle that holds no curve empties the slot, and the buffers are marked dirty in either
    // case.
    axis = curveHandleOf(curve);
    if (axis)
        axis->touch();
    touch();
}

void AxisSection::setSectionCurve(const Shared<Element>& curve)
{
    section = curveHandleOf(curve);
    if (section)
        section->touch();
    touch();
}

void AxisSection::prepareEditCurve()
{
    // The old edit curve goes first: overwriting the pointer would leak a temporary one. The new
    // one is borrowed from the axis and so is not deleted here later.
    dropEditCurve();
    editCurve = axis ? axis->curve() : nullptr;
}

bool AxisSection::needsAxisFrames() const { return true; }

void AxisSection::updateBoundingSphere(int mode)
{
    // Without an axis the previous normalisation stays in place.
    if (!axis)
        return;
    axis->computeBoundingSphere(mode);
    normOffset = axis->normOffset;
    normScale = axis->normScale;
}

mat34 AxisSection::getSectionTransform() const { return sectionTransform; }

vec3 AxisSection::sectionPoint(const vec3& p) const
{
    // Without a section the point skips the normalisation but is still placed by sectionTransform.
    // The placement is computed in double precision and narrowed at the end.
    const dvec3 normalised = section ? dvec3(section->normalizePoint(p)) : dvec3(p);
    return vec3(transformPoint(sectionTransform, normalised));
}

// ---- record --------------------------------------------------------------------------------------

void AxisSection::save(std::ostream& out, const ElementIndexMap& elements) const
{
    // The fields after tag and size must keep the order in which load reads them. A new or moved
    // field needs its own version test there, or existing files would be read out of step.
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
    // A version from NORMALISATION_FROM up to SECTION_TRANSFORM_FROM reads the normalisation and
    // the indices, and by the base rule takes the implied transform. An earlier one that is not
    // nested reads the indices alone. The nested layout applies only to version 0 with
    // headerlessLayoutSwitch set, and reads a normalisation as well.
    const int32_t version = sceneFileVersion;
    const bool nested = version == 0 && headerlessLayoutSwitch;
    if (version >= NORMALISATION_FROM || nested) {
        in >> normOffset >> normScale;
        keepsRecordNormalisation = true;
    }
    if (nested)
        readNestedCurves(in);
    else
        in >> axisIndex >> sectionIndex;
    // A rejected side count leaves the axis record unread, so a transform read here would take its
    // values from the wrong place.
    if (elementErrorFlag || invalid)
        return;
    if (storesSectionTransform(version))
        in >> sectionTransform;
    else
        sectionTransform = impliedSectionTransform();
}

void AxisSection::readNestedCurves(FileInput& in)
{
    // These records hold a side count in place of a section curve, followed by the axis alone, so
    // the section is generated before the axis is read.
    if (olderRevolutionRecordFlag && Type() == ElementKindRevoluton) {
        int32_t sides = 0;
        in >> sides;
        if (in.failed())
            return;
        // Both bounds are accepted: 2 and 65536 pass, while 1 and 65537 mark the element invalid,
        // which also ends load early.
        if (sides < MIN_STORED_SIDES || sides > MAX_STORED_SIDES) {
            invalid = true;
            Communicate::instance().log(QString("A damaged revolution was not loaded: its section has %1 sides, "
                                                "outside %2 to %3.")
                                            .arg(sides)
                                            .arg(MIN_STORED_SIDES)
                                            .arg(MAX_STORED_SIDES),
                                        Communicate::Error);
            return;
        }
        section = Shared<Curve>(makeRegularPolygonCurve(sides, false, 0.0f, FULL_TURN));
        axis = readNestedCurve(in);
        return;
    }
    axis = readNestedCurve(in);
    // Once reading the axis has raised the error flag, the section is not attempted and its handle
    // stays as it was.
    if (!elementErrorFlag)
        section = readNestedCurve(in);
}

// The identity leaves normalised section points where they are; a kind with another placement
// overrides this.
mat34 AxisSection::impliedSectionTransform() const { return mat34(); }

// Version 0, which the nested layout has, falls below the threshold, so by this rule those records
// get the implied transform.
bool AxisSection::storesSectionTransform(int32_t version) const { return version >= SECTION_TRANSFORM_FROM; }

} // namespace tav
