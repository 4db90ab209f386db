#pragma once

// tav::BiToolSimple: one end of a pair of tools bound to each other (type 6). So far its record:
// the base body, the partner's stream index and the primary mark. Binding the partners is left
// to the pair's own operations, so a loaded end keeps the stored index and writes no partner.

#include "Scene/ToolTree/Tool.h"

namespace tav {

class BiToolSimple : public Tool {
public:
    // Built from its record: the tool defaults, then the record.
    BiToolSimple(FileInput& in, int32_t payloadSize);

    int32_t type() const override;
    bool isBiTool() const override;
    bool isGroup() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    // Stream index of the partner in the loaded record; -1 without partner.
    int32_t targetIndex = -1;
    bool primary = false;

protected:
    // For kinds that read the record themselves.
    BiToolSimple();
};

} // namespace tav
