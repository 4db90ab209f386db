#include "OpenGL/Input/Gesture.h"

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
