#pragma once

// tav::SDFMapTool: an SDF shape given by user code (type 14). So far its record: the base body
// without element (its object shader without code, the code being generated), then the code, the
// clip corners and the scale.

#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFMapParameters.h"

#include <string>

namespace tav {

class SDFMapTool : public Tool {
public:
    // Clears the "Features" material flag and switches the object shader on: the map function is
    // drawn through it.
    SDFMapTool(std::string code, const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial);
    // Built from its record: the tool and map defaults, then the record read in the default
    // layout.
    explicit SDFMapTool(FileInput& in);

    int32_t type() const override;
    // Never a group: the shape is drawn on the shared unit cube, not by children.
    bool isGroup() const override;
    // A new map tool of this code and parameters with the given placement and this tool's
    // material, then copyAttributesTo with linking on.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // SDF map tools carry no stored element.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;

    // Repairs the three clip ranges after an edit (SDFMapParameters::orderClipRanges).
    void orderClipRanges() { parameters.orderClipRanges(); }

    std::string code;
    SDFMapParameters parameters;
};

} // namespace tav
