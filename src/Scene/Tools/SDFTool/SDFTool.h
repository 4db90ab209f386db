#pragma once

// tav::SDFTool: a shape drawn by ray marching its signed distance function (type 13). SDF tools
// that hang under one another with an operation form an SDF group, evaluated in priority order
// with nested priority groups marked by brackets (SDFPriority.h).
//
// Contents
//   - construction, copies and the scene-stream record   (SDFTool.cpp)
//   - priorities of the group                             (SDFPriority.cpp)

#include "Memory/Shared.h"
#include "OpenGL/Device/UBO.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <deque>

namespace tav {

class SDFTool : public Tool {
public:
    // The record is copied whole, priority and brackets included; the "Features" material flag
    // is cleared.
    SDFTool(const SDFPrimitive& primitive, const mat34& toolTransform, const mat34& toolPivot,
            const Material& toolMaterial);
    // Built from its record: the tool and primitive defaults, then the record read in the
    // default layout.
    explicit SDFTool(FileInput& in);

    int32_t type() const override;
    // Never a group: the shape is drawn on the shared unit cube, not by children.
    bool isGroup() const override;
    // A new SDF tool of this record with the given placement and this tool's material, then
    // copyAttributesTo with linking on. Until the group renumbers it, the copy has this tool's
    // priority and brackets.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // SDF tools carry no stored element.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;

    int16_t priority() const { return primitive.priority; }

    // Copies the parameters of the mask from the edited record (SDFPrimitive::copyMasked) and
    // pushes the record from before as a CommandSDFSave. It does not test whether anything changed.
    void saveParameters(const std::deque<uint8_t>& mask, const SDFPrimitive& edited);

    // ---- priorities (SDFPriority.cpp) -----------------------------------------------------------
    // For a group root: renumbers the group's priorities from 0 in priority order, drops unmatched
    // closing brackets and every bracket spanning the whole group. Nothing for a group member.
    void assignPriority();
    // Detaches the brackets that tie this tool's subtree to the rest of its group and answers them
    // as a signed priority list (+p an opening end at priority p, -p a closing one), for
    // setSDFPriority to re-apply when the subtree joins another group. Empty for a group root.
    std::deque<int16_t> updatePriorityGroup();

    SDFPrimitive primitive;

    // The data block that SDF groups too large for plain uniform arrays draw from, one for every
    // group; the view's teardown lets it go with the context current.
    inline static Shared<UBO> sharedData;
};

} // namespace tav
