#pragma once

// tav::SDFMapTool: an SDF shape given by user code (type 14). So far its record: the base body
// without element (its object shader without code, the code being generated), then the code, the
// clip corners and the scale.

#include "Scene/Tool.h"

#include <string>

namespace tav {

class SDFMapTool : public Tool {
public:
    // Built from its record: the tool and map defaults, then the record read in the default
    // layout.
    explicit SDFMapTool(FileInput& in);

    int32_t type() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // SDF map tools carry no stored element.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;

    std::string code;
    vec3 clipMin = vec3(-1.0f, -1.0f, -1.0f);
    vec3 clipMax = vec3(1.0f, 1.0f, 1.0f);
    float scale = 1.0f;
};

} // namespace tav
