#pragma once

// tav::SDFTool: a shape drawn by ray marching its signed distance function (type 13). SDF tools
// that hang under one another with an operation form an SDF group, evaluated in priority order
// with nested priority groups marked by brackets (SDFPriority.h).
//
// Contents
//   - construction, copies and the scene-stream record   (SDFTool.cpp)
//   - priorities of the group                             (SDFPriority.cpp)
//   - the frame's group lists: members and instanced copies (SDFTool.cpp)

#include "Memory/Shared.h"
#include "OpenGL/Device/UBO.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFInstance.h"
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

    // ---- the frame's group lists ----------------------------------------------------------
    // Before the base evaluation: clears instancedElsewhere, takes the group root of the parent
    // when a member (else becomes its own root, its member list started anew) and enters the root's
    // memberList with its display matrix and the row the evaluation is about to give it.
    void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra) override;
    // An instanced copy of this tool placed under the SDF tool `parent`: it joins the group root of
    // parent for this frame in the root's extraList (as an extra, with the instance's priority and
    // brackets), and the tool becomes instancedElsewhere; the first copy of the frame also goes to
    // firstSDFInstance. Nothing when the root already lists the tool as a member: it draws as itself.
    void addInstanceToRoot(const SDFInstance& instance, SDFTool* parent);

    SDFPrimitive primitive;

    // The root of the group the tool belonged to in the latest frame.
    SDFTool* groupRoot = this;
    // On a group root, for one frame: the members met by the walk, the instanced copies; what the
    // draw takes of them, and the copies kept for the shadow pass. Kept vectors, so that a steady
    // frame allocates nothing.
    std::vector<SDFInstance> memberList;
    std::vector<SDFInstance> extraList;
    std::vector<SDFInstance> drawList;
    std::vector<SDFInstance> keptExtraList;
    // Registered this frame only as an instanced copy: the tool itself draws nothing.
    bool instancedElsewhere = false;

    // The data block that SDF groups too large for plain uniform arrays draw from, one for every
    // group; the view's teardown lets it go with the context current.
    inline static Shared<UBO> sharedData;

private:
    // The copies of a frame before are dropped when the first of this frame comes or the root is
    // visited, so that the list holds one frame's copies, however many evaluations the frame runs.
    void startExtraListFrame();

    int32_t extraListFrame = -1;
};

} // namespace tav
