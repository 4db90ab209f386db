#pragma once

// tav::Root: the top of the scene tree. It has no element, identity transforms and the default
// material. It counts as selected, so a tool that joins the scene becomes selected, and it passes
// numbering and registration on to its children without taking part itself.

#include "Scene/Tool.h"

namespace tav {

class Root : public Tool {
public:
    Root();

    int32_t type() const override;
    bool isSelected() const override;
    void registerIds(std::unordered_map<int32_t, Tool*>& tools) override;
    void assignIndices(std::vector<Tool*>& tools) override;
};

} // namespace tav
