#pragma once

// tav::Snake: the tool item that bends its item along its axis curve (type 4). So far its record:
// the tool item's, then the alternate matrix, the kind, the placement mode and the instance count.

#include "Scene/Tools/Array/ToolItem.h"

namespace tav {

class Snake : public ToolItem {
public:
    // A snake along the axis curve `element` bending the item itemTool (may be null) held at itemPivot; the
    // kind sets the alternate matrix as for arrays (alternateMatrixOfKind, `custom` for kind 4),
    // placementMode 1 a copy per segment, 0 per point.
    Snake(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, uint8_t kind, uint8_t placementMode,
          const mat34& custom, const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words);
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
