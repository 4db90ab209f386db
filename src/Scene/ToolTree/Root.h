#pragma once

// tav::Root: the top of the scene tree. It has no element, identity transforms and the default
// material. It counts as selected, so a tool that joins the scene becomes selected, and it passes
// numbering, registration and the per-frame evaluation on to its children without taking part
// itself.

#include "Scene/ToolTree/Tool.h"

namespace tav {

class Root : public Tool {
public:
    Root();

    int32_t type() const override;
    bool isSelected() const override;
    void registerIds(std::unordered_map<int32_t, Tool*>& tools) override;
    void assignIndices(std::vector<Tool*>& tools) override;
    // Each child is evaluated under a copy of W as its own parent: a top-level instance.
    void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra) override;
};

} // namespace tav
