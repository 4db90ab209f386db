/*
 * Keeps the phase and the samples of mouse interactions and turns a gesture's picks into path
 * points. Assemblor::beginStroke opens an AStroke with its first pick; collectPathPoints later
 * maps the picks of all strokes into model space, and collectPathArrays splits that result into
 * parallel arrays. The phase methods only record what the caller reports and enforce no order.
 */
#include "OpenGL/Input/Gesture.h"

#include "Math/DirectionFrames.h"

#include <utility>

namespace tav {

void Gesture::reset(bool) { phase = IDLE; }

void Gesture::begin()
{
    // reset is virtual, so begin also empties an AStroke's picks or a Sculptor's points. The first
    // sample must therefore be added after begin, as beginStroke does.
    reset(true);
    phase = BEGIN;
}

void Gesture::move() { phase = MOVE; }

void Gesture::end() { phase = END; }

bool Gesture::isBegin() const { return phase == BEGIN; }

bool Gesture::isMove() const { return phase == MOVE; }

bool Gesture::isEnd() const { return phase == END; }

void AStroke::reset(bool all)
{
    Gesture::reset(all);
    picks.clear();
}

void Assemblor::beginStroke(const ViewPick& pick)
{
    AStroke stroke;
    stroke.begin();
    stroke.picks.push_back(pick);
    strokes.push_back(std::move(stroke));
    ++sampleCount;
}

void Assemblor::clear(bool newSplineMode, bool clearPicks)
{
    phase = IDLE;
    strokes.clear();
    sampleCount = 0;
    if (clearPicks)
        picks.clear();
    splineMode = newSplineMode;
}

size_t Assemblor::totalStrokePicks() const
{
    size_t total = 0;
    for (const AStroke& stroke : strokes)
        total += stroke.picks.size();
    return total;
}

namespace {

// A pick as a path point in the space that `inverse` maps into, `scale` its uniform scale.
PathPoint pathPointInModelSpace(const ViewPick& pick, const mat34& inverse, float scale)
{
    PathPoint point;
    pick.toPathPoint(point);
    point.position = vec3(transformPoint(inverse, dvec3(point.position)));
    point.normal = vec3(transformDirection(inverse, dvec3(point.normal)));
    // The radius is a length, so it takes the inverse's scale: if M doubles sizes, the scale is
    // 0.5 and a radius of 10 becomes 5.
    point.radius *= scale;
    return point;
}

} // namespace

const mat34& Assemblor::collectPathPoints(mat34& frame, std::vector<PathPoint>& points, const mat34& M) const
{
    const mat34 inverse = mat34Inverse(M);
    const float scale = float(matrixUniformScale(inverse.linear()));
    std::vector<PathPoint> clicked;
    clicked.reserve(picks.size());
    for (const ViewPick& pick : picks)
        clicked.push_back(pathPointInModelSpace(pick, inverse, scale));
    // Points already in the caller's vector lie before this index and are not moved into the new
    // frame.
    const size_t first = points.size();
    for (const AStroke& stroke : strokes)
        for (const ViewPick& pick : stroke.picks)
            points.push_back(pathPointInModelSpace(pick, inverse, scale));
    frame = mat34();
    if (clicked.size() == 2) {
        const dvec3 origin(clicked[0].position);
        frame = toMat34(basisFromAxis(dvec3(clicked[1].position) - origin), origin);
        const mat34 toFrame = mat34Inverse(frame);
        // Only positions change frame; normals and radii stay in model space. A point at the first
        // clicked position becomes (0, 0, 0).
        for (size_t i = first; i < points.size(); ++i)
            points[i].position = vec3(transformPoint(toFrame, dvec3(points[i].position)));
    }
    return frame;
}

const mat34& Assemblor::collectPathArrays(mat34& frame, std::vector<vec3>& positions, std::vector<vec3>& normals,
                                          std::vector<float>& radii, std::vector<bool>& flags, bool,
                                          const mat34& M) const
{
    std::vector<PathPoint> points;
    // The local vector starts empty, so the arrays gain only this call's points and keep what they
    // held.
    collectPathPoints(frame, points, M);
    for (const PathPoint& point : points) {
        positions.push_back(point.position);
        normals.push_back(point.normal);
        radii.push_back(point.radius);
        flags.push_back(point.tag == 0);
    }
    return frame;
}

void Sculptor::reset(bool all)
{
    Gesture::reset(all);
    points.clear();
}

void Sculptor::appendPathPoint(const PathPoint& point)
{
    // This overwrites a phase set earlier, so the caller sets another phase after appending; begin
    // would empty the points again.
    end();
    points.push_back(point);
}

} // namespace tav
