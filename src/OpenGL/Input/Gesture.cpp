#include "OpenGL/Input/Gesture.h"

#include <utility>

namespace tav {

void Gesture::reset(bool) { phase = IDLE; }

void Gesture::begin()
{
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

const mat34& Assemblor::collectPathPoints(mat34& frame, std::vector<PathPoint>& points, const mat34& M) const
{
    const mat34 inverse = mat34Inverse(M);
    const float scale = float(matrixUniformScale(inverse.linear()));
    PathPoint point;
    for (const AStroke& stroke : strokes)
        for (const ViewPick& pick : stroke.picks) {
            pick.toPathPoint(point);
            point.position = vec3(transformPoint(inverse, pick.position));
            point.normal = vec3(transformDirection(inverse, pick.normal));
            point.radius = pick.radius * scale;
            points.push_back(point);
        }
    frame = mat34();
    return frame;
}

void Sculptor::reset(bool all)
{
    Gesture::reset(all);
    points.clear();
}

void Sculptor::appendPathPoint(const PathPoint& point)
{
    end();
    points.push_back(point);
}

} // namespace tav
