#pragma once

// tav::Ender: the tool item that places a copy of its item at every open end of its axis curve
// (type 5), facing outward: caps, arrow heads, end pieces of a stroke. Like an array's, its copies
// are instances of the frame, made objects by explode. Its record is the tool item's.

#include "Scene/Tools/Array/ItemEntries.h"
#include "Scene/Tools/Array/ToolItem.h"

#include <vector>

namespace tav {

// The transform of a copy at each open end of the axis (its end list current), in the end list's
// order: the end's frame scaled by the point's width, its Z row negated at the start of a segment
// so that the item faces away from the curve (mirrored there, not turned), followed by F.
void layEnderCopies(const Curve& axis, const mat34& F, std::vector<mat34>& copies);

class Ender : public ToolItemAxis {
public:
    // An ender along the axis curve `element` placing the item itemTool (may be null) held at itemPivot.
    Ender(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, const mat34& toolTransform,
          const mat34& toolPivot, const MaterialWords& words);
    // Built from its record: the tool item defaults, then the record read in the default layout.
    explicit Ender(FileInput& in);

    int32_t type() const override;
    // An ender on the same axis, without item.
    Tool* clone(bool select, const mat34& toolTransform, const mat34& toolPivot) override;
    // The base entries, then one run of the item subtree's entries per open end. Nothing at all
    // on an axis without segments.
    void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra) override;
    // One group at the ender's place holding the copies as objects and the ender's children.
    std::deque<Tool*> explode() override;
    // Files before 20181221 store nothing an ender reads (the reader skips the record).
    void read(FileInput& in, int32_t payloadSize) override;

private:
    // Reused from frame to frame: the item subtree's entries and the copies.
    ItemEntries itemEntries;
    std::vector<mat34> copies;
};

} // namespace tav
