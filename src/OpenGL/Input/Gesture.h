#pragma once

// The gesture classes: what the mouse did during one interaction. tav::AStroke is one stroke of the
// view's gesture, the picks sampled along it; tav::Assemblor is the view's gesture, its strokes and
// the picks clicked on it directly; tav::Sculptor is one sculpting or editing stroke (one per
// symmetric copy of the picked point) handed to an object's stroke operation, which reads its phase
// to tell the first, middle and last step.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "OpenGL/Input/PathPoint.h"
#include "OpenGL/Input/ViewPick.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

class Gesture {
public:
    // Phases of an interaction.
    static constexpr int32_t IDLE = 0;
    static constexpr int32_t BEGIN = 1; // the first sample
    static constexpr int32_t MOVE = 2;  // a further sample while the button is held
    static constexpr int32_t END = 3;   // the closing sample

    virtual ~Gesture() = default;
    virtual void reset(bool all);
    // reset, then BEGIN.
    virtual void begin();
    virtual void move();
    virtual void end();
    virtual bool isBegin() const;
    virtual bool isMove() const;
    virtual bool isEnd() const;

    int32_t phase = IDLE;
};

class AStroke : public Gesture {
public:
    // Also empties the picks.
    void reset(bool all) override;

    std::vector<ViewPick> picks; // oldest first
};

class Assemblor : public Gesture {
public:
    // A new stroke, begun on a copy of the pick, after the others; counts as a sample. The gesture's
    // own phase is the caller's.
    void beginStroke(const ViewPick& pick);
    // Back to idle without strokes or samples, and with clearPicks without the clicked picks; then
    // the spline mode as given.
    void clear(bool splineMode, bool clearPicks);
    // The picks over all strokes (the clicked ones not counted).
    size_t totalStrokePicks() const;
    bool hasNoStrokes() const { return strokes.empty(); }
    // Appends a path point for every pick of the strokes, in stroke and pick order, in the model
    // space of M: the pick's point (toPathPoint) with its position through M's inverse, its normal
    // through the inverse's 3x3 part and its radius times the inverse's uniform scale. With exactly
    // two clicked picks the appended positions are re-expressed in the axis frame from the first
    // clicked point towards the second (basisFromAxis, at the first point), which `frame` becomes;
    // otherwise `frame` is the identity. Answers `frame`; the clicked picks are not points.
    const mat34& collectPathPoints(mat34& frame, std::vector<PathPoint>& points, const mat34& M) const;
    // The path a drawn object is built from, appended to positions, radii and sharp (parallel) in
    // the model space of M, shaped by the points' tags (StrokeGeometry.cpp): runs of arc points
    // (tag 1) become circular arcs of 20 segments per point, smooth points (tag 2) cubic Béziers of
    // 20, corners (tag 0) stay and are flagged sharp, free points (3) stay; a closed path of two
    // points becomes a circle or a lens of 64 points or the five points there and back, with one
    // normal per point. A spline drawing (splineMode) gives collectPathArrays unshaped, normals
    // included. `frame`, which it answers, is the frame collectPathPoints writes. closed tells that
    // the path is a loop.
    const mat34& buildPathGeometry(mat34& frame, std::vector<vec3>& positions, std::vector<vec3>& normals,
                                   std::vector<float>& radii, std::vector<bool>& sharp, bool closed,
                                   const mat34& M) const;
    // collectPathPoints split into parallel arrays appended to: positions, normals, radii, and one
    // flag per point, set for tag 0. `closed` is accepted for the callers' symmetry and not used.
    const mat34& collectPathArrays(mat34& frame, std::vector<vec3>& positions, std::vector<vec3>& normals,
                                   std::vector<float>& radii, std::vector<bool>& flags, bool closed,
                                   const mat34& M) const;

    uint8_t splineMode = 0;       // the gesture began in the spline drawing mode
    int32_t sampleCount = 0;      // samples since the last clear
    std::vector<ViewPick> picks;  // picked on the gesture itself (the spline drawing mode)
    std::vector<AStroke> strokes; // in the order they began
};

class Sculptor : public Gesture {
public:
    // Also empties the samples.
    void reset(bool all) override;
    // Ends the gesture, then appends the sample.
    void appendPathPoint(const PathPoint& point);

    int32_t action = 0;            // the action code the stroke applies
    int32_t option = 0;            // a second action value
    std::vector<PathPoint> points; // the samples, oldest first
    vec3 viewDirection;            // unit direction of view at the stroke
    uint8_t pickFlags = 0;         // the pick's flag byte (ViewPick::pickFlags)
    int8_t sign = 1;               // the pick's mirror sign: -1 for a mirrored symmetric copy
    uint8_t strokeSetting = 0;     // the low byte of the view's stroke setting
};

} // namespace tav
