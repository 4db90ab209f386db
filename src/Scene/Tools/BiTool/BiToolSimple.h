#pragma once

// tav::BiToolSimple: one end of a pair of tools bound to each other (type 6): each end points at the
// other (`target`), one of them carries the primary mark. Its record: the base body, the partner's
// stream index (-1 for none, and for a partner the file does not hold) and the primary mark. A
// loaded end binds to the partner its index names when that is another loaded two-target tool.

#include "Scene/ToolTree/Tool.h"

namespace tav {

class BiToolSimple : public Tool {
public:
    // An end without partner, of default placement and material.
    BiToolSimple();
    // The partner, when it points back here, is left without partner.
    ~BiToolSimple() override;
    // Built from its record: the tool defaults, then the record.
    BiToolSimple(FileInput& in, int32_t payloadSize);

    int32_t type() const override;
    bool isBiTool() const override;
    bool isGroup() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // The base links, then the partner: bound when the stored index names another loaded
    // two-target tool whose own index names this one; otherwise unbound, with the loader's warning.
    // Of a bound pair without a primary mark, the end resolved first takes it.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;

    // The partner end; null without partner. Paired ends point at each other (setBiToolTargets).
    BiToolSimple* target = nullptr;
    // Stream index of the partner in the loaded record; -1 without partner.
    int32_t targetIndex = -1;
    bool primary = false;
};

} // namespace tav
