#pragma once

// tav::Gear: a gear built from six values (type 12). So far its record: the base body (a gear's
// mesh is never stored), then the tooth count and the five sizes.

#include "Scene/Tool.h"

namespace tav {

class Gear : public Tool {
public:
    // Built from its record: the tool defaults with the gear mark, then the record read in the
    // default layout.
    explicit Gear(FileInput& in);

    int32_t type() const override;
    bool isPrimitive() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    int32_t teeth = 2;
    float innerRadius = 0.0f;  // Ri
    float middleRadius = 0.0f; // Rm
    float outerRadius = 0.0f;  // Re
    float height = 0.0f;       // H
    float angle = 0.0f;        // A
};

} // namespace tav
