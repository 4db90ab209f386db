#pragma once

// tav::Array: the tool item that repeats its item along its axis curve (type 3), and the undo
// command of the placement mode that arrays and snakes share. So far its record: the tool item's,
// then the alternate matrix applied to every second copy and the kind.

#include "Scene/History/ValueCommand.h"
#include "Scene/Tools/Array/ToolItem.h"

#include <string>

namespace tav {

class Array : public ToolItem {
public:
    // An array along the axis curve `element` repeating the item itemTool (may be null) at itemPivot; the
    // kind sets the alternate matrix (alternateMatrixOfKind, `custom` for kind 4); a copy per
    // segment.
    Array(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, uint8_t kind, const mat34& custom,
          const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words);
    // Built from its record: the tool item defaults, then the record read in the default layout.
    explicit Array(FileInput& in);

    int32_t type() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    // Files before 20160915 store nothing an array reads (the reader skips the record).
    void read(FileInput& in, int32_t payloadSize) override;

    mat34 alternateMatrix;
    uint8_t kind = 0;          // 0 plain, 1 chain, 2 zipper, 3 mirror of local Z, 4 custom
    uint8_t placementMode = 1; // 1 a copy per segment, 0 a copy per point; not stored

private:
    // 20160915 to 20181220: item and second counts (both 1), the item index, an unused word, the
    // kind and the alternate matrix as 16 floats, right after the base body.
    void readMiddleLayout(FileInput& in, int32_t payloadSize);
};

// The transform every second copy takes for a kind: identity for 0 (and above 4), a quarter turn
// about the item's local Z for 1 (X to -Y, Y to X), the mirror of local Y for 2 and of local Z for
// 3, `custom` for 4.
mat34 alternateMatrixOfKind(uint8_t kind, const mat34& custom);

// Toggles the placement mode of an Array or a Snake between a copy per segment and a copy per
// point (0 becomes 1, any other value 0): at construction, then at every undo and redo. Other
// tools are left as they are.
class CommandArrayEdgeVert : public ValueCommand {
public:
    static constexpr int32_t Kind = 0;

    explicit CommandArrayEdgeVert(Tool* tool);
    // The toggle.
    void swapValues() override;
    std::string name() const override;

    Tool* tool;
};

} // namespace tav
