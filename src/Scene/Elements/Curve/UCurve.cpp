/*
 * Keeps a curve as the resampled image of a source curve. Edits are forwarded to the source, and
 * touch then rebuilds this curve's points from it before the common Curve::touch, so changes made
 * directly to the derived points are lost at the next touch. A loaded curve has only a source
 * index until updateSubElements resolves it; with no source, regenerate leaves the curve empty.
 * Detail changes go through an undoable command that swaps the value and touches the curve.
 */
#include "Scene/Elements/Curve/UCurve.h"

#include "Scene/Elements/Curve/CurveResample.h"
#include "Scene/Elements/SubElementReference.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <memory>

namespace tav {

namespace {

// Counts the whole record, tag and size field included: 4 + 4 + 4 + 4 bytes.
constexpr int32_t UCURVE_RECORD_SIZE = 16;
constexpr int32_t EXTRA_WORD_BEFORE = 20181221;
// The resampling of derived curves: two passes, normal smoothing, vertices within 1 % count.
constexpr bool DERIVED_STRONG_SMOOTHING = false;
constexpr bool DERIVED_TWO_PASSES = true;
constexpr double DERIVED_TOLERANCE = double(0.01f);

} // namespace

UCurve::UCurve() = default;

// An empty handle is replaced by a new curve, so source is set from here on. The touch is UCurve's
// own even while a USpline is being built, since virtual calls in a constructor do not reach the
// derived class.
UCurve::UCurve(const Shared<Curve>& generating, float spacing)
    : source(generating ? generating : Shared<Curve>(new Curve())), detail(spacing)
{
    source->changed(0);
    normOffset = source->normOffset;
    normScale = source->normScale;
    touch();
}

int UCurve::Type() const { return ElementKindUCurve; }

void UCurve::changed(int mode)
{
    if (!source)
        return;
    source->changed(mode);
    normOffset = source->normOffset;
    normScale = source->normScale;
    touch();
}

Element* UCurve::clone()
{
    Shared<Curve> copy;
    if (source)
        copy = Shared<Curve>(static_cast<Curve*>(source->clone()));
    // The constructor takes the normalisation from the cloned source, so this element's own is
    // copied over it afterwards.
    UCurve* derived = new UCurve(copy, detail);
    derived->copyNormalization(*this);
    return derived;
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
    // Older records hold one more word between detail and index; unskipped, it would be read as
    // the index.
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

void UCurve::regenerate()
{
    if (source && !source->segments.empty()) {
        // The result is a new curve owned here. The call also fills segmentLengths and replaces a
        // detail of 0 or less by the spacing used.
        std::unique_ptr<Curve> q(resampleCurve(*source, detail, segmentLengths, DERIVED_STRONG_SMOOTHING,
                                               DERIVED_TWO_PASSES, DERIVED_TOLERANCE));
        oriented = q->oriented;
        assignGeometry(*q, false);
        return;
    }
    // With nothing to resample, the per-segment arrays are emptied together with the segments so
    // that no stale entries outlast them.
    segmentLengths.clear();
    points.clear();
    pointData.clear();
    segments.clear();
    segmentFrames.clear();
    segmentMaterials.clear();
    segmentValues.clear();
    chainCount = runCount = 0;
}

void UCurve::touch()
{
    regenerate();
    Curve::touch();
}

void UCurve::stroke(const std::deque<Sculptor*>& strokes)
{
    // The stroke must change the source, because touch overwrites this curve's own points.
    if (source)
        source->stroke(strokes);
    touch();
}

void UCurve::setOrientedPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                               const std::vector<bool>& corners, bool closed)
{
    if (source)
        source->setOrientedPoints(positions, scales, corners, closed);
    // The old spacing belonged to the old points. If the new ones have a mean segment length of
    // 0.2, touch leaves detail at 0.2.
    detail = 0.0f;
    touch();
}

void UCurve::setPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners, bool closed)
{
    if (source)
        source->setPoints(positions, corners, closed);
    detail = 0.0f;
    touch();
}

void UCurve::copyShape(Curve& other)
{
    // The lengths describe the old resampling; while they are empty, segmentGeometry keeps the
    // length computed by Curve. There is no touch here, so the derived points stay as they are
    // until the next one.
    segmentLengths.clear();
    if (source)
        source->copyShape(other);
    detail = other.Type() == ElementKindUCurve ? static_cast<UCurve&>(other).detail : 0.0f;
}

Curve* UCurve::curve() { return source ? source.object : this; }

SegmentGeometry UCurve::segmentGeometry(int s) const
{
    SegmentGeometry g = Curve::segmentGeometry(s);
    if (!segmentLengths.empty() && s >= 0 && size_t(s) < segmentLengths.size())
        g.length = segmentLengths[size_t(s)];
    return g;
}

void UCurve::close()
{
    if (source)
        source->close();
    touch();
}

void UCurve::setDetail(float x)
{
    if (x == detail)
        return;
    // Takes the old value before it is overwritten. The change is applied here, so the command is
    // marked done before it is pushed.
    auto* command = new CommandUCurveDetail(this, detail);
    detail = x;
    touch();
    command->done = true;
    History::instance().pushCommand(command);
}

CommandUCurveDetail::CommandUCurveDetail(UCurve* target, float value)
    : Command(Kind, true), curve(target), detail(value)
{
}

void CommandUCurveDetail::exchange()
{
    // After a change from 0.1 to 0.2 the command holds 0.1; undo swaps, leaving 0.1 in the curve
    // and 0.2 here for redo.
    std::swap(curve->detail, detail);
    curve->touch();
}

void CommandUCurveDetail::undo()
{
    exchange();
    done = false;
}

void CommandUCurveDetail::redo()
{
    exchange();
    done = true;
}

std::string CommandUCurveDetail::name() const { return "Curve Detail"; }

bool CommandUCurveDetail::sameTarget(Command* other)
{
    // The cast is unchecked: other must be a command of this Kind.
    return static_cast<CommandUCurveDetail*>(other)->curve == curve;
}

} // namespace tav
