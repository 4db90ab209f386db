#pragma once

// tav::Spline (kind 15) and tav::USpline (kind 16): curves defined by control points (BaseSpline.h).
// A spline takes the polyline through its control points as its own points; a derived spline
// writes it into its private source curve and resamples that evenly (UCurve.h). Point edits
// through the curve operations replace the control points.
//
// The polyline is generated again at the first touch after the control points changed, so edits of
// the generated points (a sculpt stroke) stay until the control points change. Both are stored as
// the records of the curves they derive from, so they load back as a plain curve and a plain
// derived curve: the control points are not stored.
//
// SplineControlPointsRecord keeps the control points a drag is about to move.

#include "Scene/Elements/Curve/BaseSpline.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/UCurve.h"

#include <deque>
#include <vector>

namespace tav {

// The control-point operations both spline kinds share over their curve part.
template <class CurvePart>
class SplineElement : public BaseSpline, public CurvePart {
public:
    using CurvePart::CurvePart;

    bool hasControlPoints(int index) const override;
    // The element's normalisation, then matrix.
    void drawControlPoints(const mat34& matrix, const ControlPointDraw& draw) override;
    // transform acts in the element's normalised space: normalise, transform, denormalise.
    bool moveControlPoint(int code, const mat34& transform) override;
    // Scales the named control point by the factor.
    bool setControlPointValue(int code, double factor) override;
    // Replace the control points.
    void setOrientedPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                           const std::vector<bool>& corners, bool closedFlag) override;
    void setPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners, bool closedFlag) override;
    // The closed flag is the control points' own.
    void close() override;
};

class Spline : public SplineElement<Curve> {
public:
    Spline() = default;
    Spline(const Spline& other) = default;

    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;
    // Regenerates when the control points changed, then as every curve.
    void touch() override;

    // The polyline through the control points as this curve's points (none for fewer than two).
    void regenerate();
};

class USpline : public SplineElement<UCurve> {
public:
    // Shares the source, or makes an empty one of its own for an empty handle.
    USpline(const Shared<Curve>& generating, float spacing);
    USpline(const USpline& other) = default;

    int Type() const override;
    // A derived spline on a clone of the source: the two are saved as two sources.
    Element* clone() override;
    uint32_t chunkTag() const override;
    // Regenerates, then as every curve.
    void touch() override;

    // When the control points changed, their polyline into the source (the detail back to its mean
    // segment length); then the source resampled into this curve.
    void regenerate();
};

// The spline element holding the control points a pick on this element moves: the element itself,
// or the spline its axisCurve slot answers (a swept shape's edited axis); empty for none.
Shared<Element> controlPointSpline(const Shared<Element>& element);

// The control points of a spline element as they were when the record was made: the grab of a
// control point keeps them in its undo step, whose undo and redo exchange them with the spline's.
class SplineControlPointsRecord {
public:
    // element must hold a spline (controlPointSpline).
    explicit SplineControlPointsRecord(const Shared<Element>& element);
    // Exchanges the kept control points with the spline's and regenerates it.
    void exchange();

private:
    Shared<Element> element;
    std::deque<SplineControlPoint> controlPoints;
    int32_t closed = 0;
};

} // namespace tav
