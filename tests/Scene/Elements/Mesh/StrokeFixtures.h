#pragma once

// A mesh with a test brush, and a driver that runs the steps of a stroke on it.

#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Input/Gesture.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <deque>
#include <vector>

namespace tav::test {

// The known brush of the test elements, over the `count` working positions (pad 3) and weights
// (pad 2): a sculpt step lifts every position within the newest sample's radius (measured in the
// xy-plane) by `lift` along z; a paint step gives those entries `weight` and every other one 0.
inline void applyDiscBrush(const std::deque<Sculptor*>& strokes, int sampleIndex, size_t count, float weight,
                           float lift)
{
    const PathPoint& sample = strokes.front()->points.at(size_t(sampleIndex));
    const bool paint = ActStruct::instance().isAction32Or40To48(strokes.front()->action);
    vec3* positions = ScratchPad3::instance().array<vec3>(count);
    float* weights = ScratchPad2::instance().array<float>(count);
    for (size_t i = 0; i < count; ++i) {
        const vec3 d = positions[i] - sample.position;
        const bool inside = d.x * d.x + d.y * d.y <= sample.radius * sample.radius;
        if (paint)
            weights[i] = inside ? weight : 0.0f;
        else if (inside)
            positions[i].z += lift;
    }
}

// A mesh with the test brush (applyDiscBrush) over its vertices; it records the phases it ran with.
class BrushedMesh : public Mesh {
public:
    using Mesh::Mesh;

    bool brushStroke(const std::deque<Sculptor*>& strokes, int sampleIndex, int phase) override
    {
        phases.push_back(phase);
        applyDiscBrush(strokes, sampleIndex, verts.size(), weight, lift);
        return true;
    }

    std::vector<int> phases;
    float weight = 1.0f;
    float lift = 0.5f;
};

// One stroke copy on any element, stepped by hand: begin, move and end each append the sample and
// run a step.
class StrokeDriver {
public:
    StrokeDriver(Element& element, int code) : element(element) { sculptor.action = code; }

    void begin(const PathPoint& sample)
    {
        sculptor.begin();
        sculptor.points.push_back(sample);
        step();
    }
    void move(const PathPoint& sample)
    {
        sculptor.move();
        sculptor.points.push_back(sample);
        step();
    }
    void end(const PathPoint& sample)
    {
        sculptor.appendPathPoint(sample);
        step();
    }
    void step() { element.stroke({&sculptor}); }

    Sculptor sculptor;

private:
    Element& element;
};

inline PathPoint sampleAt(const vec3& position, float radius)
{
    PathPoint p;
    p.position = position;
    p.radius = radius;
    return p;
}

} // namespace tav::test
