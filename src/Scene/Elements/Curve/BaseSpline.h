#pragma once

// tav::BaseSpline: the control points of a spline and the smooth polyline through them, shared by
// tav::Spline and tav::USpline (Spline.h).
//
// The polyline is interpolating and local. Every run of up to four consecutive control points
// (a corner point ends a run) gets a Bezier piece through them at chord-length parameters: cubic
// through four, quadratic through three, straight through two. Each interval between two control
// points is the blend of the pieces covering it, weighted 1 - cos(2 pi s) by each piece's own
// parameter s, so it passes through every control point and has corners only at corner points.
// A piece with coincident consecutive control points (a chord of length 0) is fitted straight.
//
// Control-point codes, the pick ids the view hands back: (index + 1) * 256; below 256 names none.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Scene/Base/Element.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace tav {

struct SplineControlPoint {
    static constexpr int32_t CORNER = 0x1;
    static constexpr int32_t ALWAYS_SET = 0x2;
    // Temporary: the point belongs to a piece already built.
    static constexpr int32_t COVERED = 0x4;

    vec3 position;
    float scale = 1.0f;
    int32_t flags = ALWAYS_SET;

    bool corner() const { return (flags & CORNER) != 0; }
    bool covered() const { return (flags & COVERED) != 0; }
};

// One Bezier piece through control points first..last (two to four of them).
struct SplinePiece {
    int32_t first = 0;
    int32_t last = 0;
    // Bezier points as (x, y, z, scale); P[0] and P[last - first] are the first and last control
    // points.
    std::array<dvec4, 4> P{};
    // Interior knots: the piece meets control point first + 1 at t1 and first + 2 at t2.
    double t1 = 0.0;
    double t2 = 0.0;

    int pointCount() const { return last - first + 1; }
    // The piece's own parameter at local t in [0, 1] of interval k (first <= k < last).
    double parameter(int k, double t) const;
    // The point at the piece's own parameter s, all four components alike.
    dvec4 evaluate(double s) const;
};

class BaseSpline {
public:
    static constexpr int SAMPLES_PER_INTERVAL = 32;
    static constexpr int CONTROL_POINT_CODE_STEP = 256;

    // Replaces the control points: scale scales[i] (1 for an empty list), a corner where the bit
    // list says so. The closed flag goes to the generated curve; the evaluation does not wrap.
    void setControlPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                          const std::vector<bool>& corners, bool closedFlag);
    void setControlPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners, bool closedFlag);

    // Appends 32 samples per interval and one more at the end, 32 (n - 1) + 1 for n control points;
    // nothing for fewer than two.
    void evaluate(std::vector<vec3>& positions, std::vector<float>& scales);

    // The index a control-point code names, or -1 (below 256, or past the control points).
    int controlPointIndex(int code) const;
    // The named point's position transformed by M; false, nothing changed, for a code naming none.
    bool moveControlPoint(int code, const mat34& M);
    // The named point's scale times factor; false for a code naming none.
    bool scaleControlPoint(int code, float factor);
    // A white sphere of 12 times the handle scale (in pixels of the draw's scale, divided by the
    // matrix's uniform scale) at every control point, through the hint overlay's sphere program,
    // each with its code as the fourth pick id.
    void drawControlPoints(const mat34& matrix, const ControlPointDraw& draw) const;

    // The pieces of the current control points, fitted.
    void buildPieces();
    // The control points of the piece starting at `start`, marked covered; empty when it would
    // only repeat points an earlier piece covers.
    std::vector<int> pieceSpan(int start);

    int32_t closed = 0;
    std::deque<SplineControlPoint> controlPoints;
    // Derived: rebuilt at every evaluation.
    std::deque<SplinePiece> pieces;
    // The control points changed since the polyline was last generated from them.
    bool controlPointsChanged = true;

private:
    void fitPiece(SplinePiece& piece) const;
};

} // namespace tav
