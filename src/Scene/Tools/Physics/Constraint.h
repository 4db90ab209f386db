#pragma once

// tav::Constraint: one end of a physics joint between two rigid bodies (type 11), a two-target
// tool. So far its record: the two-target body, the start transform and pivot, the joint kind
// and, at the reference end, the three motors and three limits.

#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/Physics/PhysObj.h"

#include <array>

namespace tav {

struct ConstraintMotor {
    bool on = false;
    bool secondFlag = false;
    float velocity = 0.0f;
    uint8_t controlInput = 0;
    float force = 0.0f;
    bool thirdFlag = false;
};

struct ConstraintLimit {
    bool on = false;
    float lower = 0.0f;
    float upper = 0.0f;
};

class Constraint : public BiToolSimple, public PhysObj {
public:
    // Built from its record: the two-target defaults, then the record read in the default layout.
    explicit Constraint(FileInput& in);

    int32_t type() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    // The joint parameters live at the reference end (the primary one).
    bool isReference() const { return primary; }

    // Makes the current placement the start placement (recorded); nothing while the start has
    // never been taken.
    void saveStartTransform();

    uint8_t kind = 0;
    std::array<ConstraintMotor, 3> motors;
    std::array<ConstraintLimit, 3> limits;

private:
    void readJointParameters(FileInput& in);
};

} // namespace tav
