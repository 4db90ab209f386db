/*
 * Turns edits of control points into curve points. SplineElement passes draws and edits to its
 * BaseSpline part and, after a change, calls the virtual touch of the concrete spline. That touch
 * runs regenerate, which evaluates the control points into a polyline while controlPointsChanged
 * is set, and then Curve::touch. A Spline writes the polyline into itself; a USpline writes it
 * into its source and resamples that. SplineControlPointsRecord swaps kept control points with the
 * current ones and goes through the same touch.
 */
#include "Scene/Elements/Curve/Spline.h"

#include "Assert.h"
#include "Scene/File/Records/ElementChunkTag.h"

#include <utility>

namespace tav {

namespace {

// The polyline through the control points into curve, through its own point operations: oriented
// with the sampled scales, emptied for fewer than two control points.
void writeSplinePolyline(BaseSpline& spline, Curve& curve)
{
    // The calls below name Curve:: to bypass virtual dispatch. On a Spline the override would take
    // the polyline as new control points and touch again.
    std::vector<vec3> positions;
    std::vector<float> scales;
    spline.evaluate(positions, scales);
    if (scales.empty())
        curve.Curve::setPoints(positions, {}, spline.closed != 0);
    else
        curve.Curve::setOrientedPoints(positions, scales, {}, spline.closed != 0);
}

// Casts to the concrete kind first, because Element and BaseSpline are separate bases and the
// compiler must adjust the pointer between them. Null and other kinds give null.
BaseSpline* controlPointsOf(Element* element)
{
    if (!element)
        return nullptr;
    if (element->Type() == ElementKindSpline)
        return static_cast<Spline*>(element);
    if (element->Type() == ElementKindUSpline)
        return static_cast<USpline*>(element);
    return nullptr;
}

} // namespace

// ---- control-point operations ----------------------------------------------------------------------

template <class CurvePart>
bool SplineElement<CurvePart>::hasControlPoints(int) const
{
    return !controlPoints.empty();
}

template <class CurvePart>
void SplineElement<CurvePart>::drawControlPoints(const mat34& matrix, const ControlPointDraw& draw)
{
    BaseSpline::drawControlPoints(composeTransforms(this->normalizationMatrix(1.0f), matrix), draw);
}

template <class CurvePart>
bool SplineElement<CurvePart>::moveControlPoint(int code, const mat34& transform)
{
    // The control points are stored unnormalised, so the move is wrapped in the normalisation and
    // its inverse. With a normalising scale of 0.5, a shift by 1 takes p to 0.5p, then 0.5p + 1,
    // then p + 2: a shift by 2 here.
    const mat34 inElementSpace =
        composeTransforms(composeTransforms(this->normalizationMatrix(1.0f), transform), this->denormalizationMatrix());
    if (!BaseSpline::moveControlPoint(code, inElementSpace))
        return false;
    this->touch();
    return true;
}

template <class CurvePart>
bool SplineElement<CurvePart>::setControlPointValue(int code, double factor)
{
    if (!scaleControlPoint(code, float(factor)))
        return false;
    this->touch();
    return true;
}

// In a USpline this replaces UCurve's forwarding to the source: the points become control points,
// and the source gets their polyline during touch.
template <class CurvePart>
void SplineElement<CurvePart>::setOrientedPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                                                 const std::vector<bool>& corners, bool closedFlag)
{
    setControlPoints(positions, scales, corners, closedFlag);
    this->touch();
}

template <class CurvePart>
void SplineElement<CurvePart>::setPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners,
                                         bool closedFlag)
{
    setControlPoints(positions, corners, closedFlag);
    this->touch();
}

// Does nothing, so that the generated curve or the source is not closed apart from the control
// points; writeSplinePolyline passes their closed flag on.
template <class CurvePart>
void SplineElement<CurvePart>::close()
{
}

// The member templates are defined in this file only, so another curve part needs its own
// instantiation here.
template class SplineElement<Curve>;
template class SplineElement<UCurve>;

// ---- Spline ----------------------------------------------------------------------------------------

int Spline::Type() const { return ElementKindSpline; }

Element* Spline::clone()
{
    Spline* copy = new Spline(*this);
    copy->copyNormalization(*this);
    return copy;
}

uint32_t Spline::chunkTag() const { return ElementTagSpline; }

void Spline::touch()
{
    // Comes first so that Curve::touch works on the new points.
    regenerate();
    Curve::touch();
}

void Spline::regenerate()
{
    if (!controlPointsChanged)
        return;
    // Cleared before the write, so a touch reached from within it would not generate again.
    controlPointsChanged = false;
    writeSplinePolyline(*this, *this);
}

// ---- USpline ---------------------------------------------------------------------------------------

USpline::USpline(const Shared<Curve>& generating, float spacing) : SplineElement<UCurve>(generating, spacing) {}

int USpline::Type() const { return ElementKindUSpline; }

Element* USpline::clone()
{
    Shared<Curve> ownSource;
    if (source)
        ownSource = Shared<Curve>(static_cast<Curve*>(source->clone()));
    // The constructor already resamples the cloned source. Copying the whole object instead would
    // share the source between both splines.
    USpline* copy = new USpline(ownSource, detail);
    static_cast<BaseSpline&>(*copy) = *this;
    // The cloned source holds the polyline already, with any edits made to it since.
    copy->controlPointsChanged = false;
    copy->copyNormalization(*this);
    return copy;
}

uint32_t USpline::chunkTag() const { return ElementTagUSpline; }

void USpline::touch()
{
    regenerate();
    Curve::touch();
}

void USpline::regenerate()
{
    // Without a source the flag stays set, so the polyline is still written once there is one.
    if (controlPointsChanged && source) {
        controlPointsChanged = false;
        writeSplinePolyline(*this, *source);
        // Zero makes the resampling below take the mean segment length of the new polyline as its
        // spacing.
        detail = 0.0f;
    }
    UCurve::regenerate();
}

// ---- control points of a pick and their record ------------------------------------------------

Shared<Element> controlPointSpline(const Shared<Element>& element)
{
    if (controlPointsOf(element.object))
        return element;
    // A null handle also fails the test above, so it must be caught before axisCurve is called.
    if (!element)
        return Shared<Element>();
    const Shared<Element> axis = element->axisCurve();
    return controlPointsOf(axis.object) ? axis : Shared<Element>();
}

SplineControlPointsRecord::SplineControlPointsRecord(const Shared<Element>& spline) : element(spline)
{
    const BaseSpline* points = controlPointsOf(element.object);
    TAV_ASSERT(points);
    controlPoints = points->controlPoints;
    closed = points->closed;
}

void SplineControlPointsRecord::exchange()
{
    BaseSpline& spline = *controlPointsOf(element.object);
    std::swap(spline.controlPoints, controlPoints);
    std::swap(spline.closed, closed);
    // Without the flag, touch would keep the polyline of the control points just swapped out. A
    // second exchange restores the first state, so one method serves undo and redo.
    spline.controlPointsChanged = true;
    element->touch();
}

} // namespace tav
