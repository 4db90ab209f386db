#pragma once

// tav::Ender: the tool item that places a copy of its item at every open end of its axis curve
// (type 5). Its record is the tool item's.

#include "Scene/Tools/Array/ToolItem.h"

namespace tav {

class Ender : public ToolItem {
public:
    // An ender along the axis curve `element` placing the item itemTool (may be null) held at itemPivot.
    Ender(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, const mat34& toolTransform,
          const mat34& toolPivot, const MaterialWords& words);
    // Built from its record: the tool item defaults, then the record read in the default layout.
    explicit Ender(FileInput& in);

    int32_t type() const override;
    // Files before 20181221 store nothing an ender reads (the reader skips the record).
    void read(FileInput& in, int32_t payloadSize) override;
};

} // namespace tav
