#pragma once

// tav::Array: the tool item that repeats its item along its axis curve (type 3), and the undo
// command of the placement mode that arrays and snakes share. The copies are no objects: every
// frame they join the instance lists as further instances of the item's subtree (ArrayCopies.cpp);
// explode makes objects of them. The record: the tool item's, then the alternate matrix applied
// to every second copy and the kind.

#include "Scene/History/ValueCommand.h"
#include "Scene/Tools/Array/ItemEntries.h"
#include "Scene/Tools/Array/ToolItem.h"

#include <string>
#include <vector>

namespace tav {

// One copy of an array's item: its transform and the axis segment it belongs to.
struct ArrayCopy {
    mat34 transform;
    int32_t segment = -1;
};

// The copies along every chain of the axis, chain after chain (the curve and its frames current):
// a copy per segment (placementMode 1) or per point (0, with the corner stretch when asked), each
// preceded by the alternate matrix when it is odd in its chain and the kind is not plain, and
// followed by F. A ring whose odd count keeps a chain or zipper from closing up spreads the
// missing turn over its copies. chainEnds receives the end of each chain in `copies`. Both lists
// are refilled, so they stop allocating once grown.
void layArrayCopies(Curve& axis, uint8_t kind, const mat34& alternate, uint8_t placementMode, bool cornerStretch,
                    const mat34& F, std::vector<ArrayCopy>& copies, std::vector<size_t>& chainEnds);

class Array : public ToolItemAxis {
public:
    // An array along the axis curve `element` repeating the item itemTool (may be null) at itemPivot; the
    // kind sets the alternate matrix (alternateMatrixOfKind, `custom` for kind 4); a copy per
    // segment.
    Array(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, uint8_t kind, const mat34& custom,
          const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words);
    // Built from its record: the tool item defaults, then the record read in the default layout.
    explicit Array(FileInput& in);

    int32_t type() const override;
    // An array of this kind and alternate matrix on the same axis, without item, in edge mode.
    Tool* clone(bool select, const mat34& toolTransform, const mat34& toolPivot) override;
    // The base entries, then one run of the item subtree's entries per copy. Nothing at all on
    // an axis without segments.
    void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra) override;
    // One group at the array's place holding the copies as objects and the array's children.
    std::deque<Tool*> explode() override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    // Files before 20160915 store nothing an array reads (the reader skips the record).
    void read(FileInput& in, int32_t payloadSize) override;

    mat34 alternateMatrix;
    uint8_t kind = 0;          // 0 plain, 1 chain, 2 zipper, 3 mirror of local Z, 4 custom
    uint8_t placementMode = 1; // 1 a copy per segment, 0 a copy per point; not stored

private:
    // Reused from frame to frame: the item subtree's entries and the copies.
    ItemEntries itemEntries;
    std::vector<ArrayCopy> copies;
    std::vector<size_t> chainEnds;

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
