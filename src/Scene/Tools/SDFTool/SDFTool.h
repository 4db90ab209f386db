#pragma once

// tav::SDFTool: a shape drawn by ray marching its signed distance function (type 13). So far its
// record: the base body without element and object shader, then its SDF primitive.

#include "Scene/Tool.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

namespace tav {

class SDFTool : public Tool {
public:
    // Built from its record: the tool and primitive defaults, then the record read in the
    // default layout.
    explicit SDFTool(FileInput& in);

    int32_t type() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // SDF tools carry no stored element.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;

    SDFPrimitive primitive;
};

} // namespace tav
