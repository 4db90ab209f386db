#pragma once

// The gesture classes: what the mouse did during one interaction. tav::Sculptor is one sculpting or
// editing stroke (one per symmetric copy of the picked point) handed to an object's stroke
// operation, which reads its phase to tell the first, middle and last step.

#include "Math/Vector.h"
#include "OpenGL/Input/PathPoint.h"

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
    uint8_t pickFlags = 0;
    int8_t sign = 1; // the pick's mirror sign: -1 for a mirrored symmetric copy
    uint8_t strokeSetting = 0;
};

} // namespace tav
