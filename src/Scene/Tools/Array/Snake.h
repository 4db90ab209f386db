#pragma once

// tav::Snake: the tool item that bends its item along its axis curve (type 4). So far its record:
// the tool item's, then the alternate matrix, the kind, the placement mode and the instance count.

#include "Scene/Tools/Array/ToolItem.h"

namespace tav {

class Snake : public ToolItem {
public:
    // Built from its record: the tool item defaults, then the record read in the default layout.
    explicit Snake(FileInput& in);

    int32_t type() const override;
    bool isGroup() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    mat34 alternateMatrix;
    uint8_t kind = 0;
    uint8_t placementMode = 1;
    int32_t instanceCount = 1;
};

} // namespace tav
