#pragma once

// tav::SDFTool: a shape drawn by ray marching its signed distance function (type 13). SDF tools
// that hang under one another with an operation form an SDF group, evaluated in priority order
// with nested priority groups marked by brackets (SDFPriority.h). The group root draws the whole
// group in one pass over its box, from the arrays of SDFGroupLayout.h.
//
// Contents
//   - construction, copies, the scene-stream record, control points, bake (SDFTool.cpp)
//   - priorities of the group                                       (SDFPriority.cpp)
//   - the frame's group lists: members and instanced copies         (SDFTool.cpp)
//   - drawing: program choice, draw list, upload of the group       (SDFToolDraw.cpp)

#include "Memory/Shared.h"
#include "OpenGL/Device/UBO.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFInstance.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <deque>
#include <string>
#include <vector>

namespace tav {

struct SDFGroupArrays;

class SDFTool : public Tool {
public:
    // The record is copied whole, priority and brackets included; the element is the shared unit
    // cube and the "Features" material flag is cleared.
    SDFTool(const SDFPrimitive& primitive, const mat34& toolTransform, const mat34& toolPivot,
            const Material& toolMaterial);
    // Built from its record: the tool and primitive defaults, then the record read in the
    // default layout.
    explicit SDFTool(FileInput& in);

    int32_t type() const override;
    // Never a group: the shape is drawn on the shared unit cube, not by children.
    bool isGroup() const override;
    // Always: the group programs draw the cube.
    bool hasObjectShader() const override;
    // A new SDF tool of this record with the given placement and this tool's material, then
    // copyAttributesTo with linking on. Until the group renumbers it, the copy has this tool's
    // priority and brackets.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    int32_t streamSize() override;
    // The base body without element, then the primitive record.
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // The base links, then the unit cube again as element: none is stored.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;
    // Strokes do not sculpt distance fields.
    void applyStroke(const std::deque<Sculptor*>& strokes) override;

    // Without wholeGroup the box of the primitive with its shell and arrays; with it, nothing for a
    // group member and the group's box (groupBounds, of the latest upload) for a root.
    Box boundingBox(bool wholeGroup = false) override;

    // Control points: the four curve points of a Bezier primitive, ids (k + 1) << 8 for point k
    // (the low byte ignored). Every operation answers false and changes nothing for other shapes
    // and for ids outside the four points.
    bool hasControlPoints(int index) override;
    // The point moved by M given in the tool's frame.
    bool moveControlPoint(int index, const mat34& M) override;
    // The point's radius weight scaled by the factor.
    bool setControlPointValue(int index, double factor) override;
    // A sphere of the point's radius at each curve point under the world matrix, with the pick
    // values given and the point's id.
    void drawControlPoints(const mat34& world, const ControlPointDraw& draw) override;

    // A group root answers one mesh of its group, a member nothing; with defer and children the
    // base bake runs instead.
    Tool* bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh) override;
    // On a group root: the group's field sliced on the GPU at the tool's voxel size over
    // groupBounds, with per-corner materials when the members' materials differ, smoothed; then the
    // root's object shader is switched off and the other members leave the scene through the
    // history (last first). Null, with the scene unchanged, when the grid cannot be made
    // (sliceFieldOnGpu).
    Mesh* voxelizeGroupToMesh();
    // On a group root: the GLSL text of a shader playground's "Common" tab for the group of the
    // latest draw list (SDFShadertoyText.h); empty for a group member.
    std::string exportShadertoyCommon();
    // The tool's tree runs without priority groups (evaluation mode 3), as its export needs.
    bool isFast() const { return groupRoot->evaluationMode == 3; }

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

    // ---- drawing (SDFToolDraw.cpp) ------------------------------------------------------------
    // Once the SDF programs are ready, a group root answers the group program of its evaluation
    // mode, the render style and its capacity (ShaderManager::sdfGroupProgram), after preparing its
    // draw list; a member, a tool instanced elsewhere and a root whose group exceeds gMaxSDFs
    // answer no program. Before that, and for every tool of a group too large for this GPU, the
    // cube's own program: the tool draws its box.
    Shader* selectShader(Element* carried, const TRenderState& pass) override;
    // The root uploads its group and draws its box once; while the programs compile (or the group
    // is too large) every tool draws its own box with its material.
    void render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                const InstanceIds& ids) override;
    // On a group root: drawList := the members, then the instanced copies (those kept from the main
    // pass in the shadow pass), and the evaluation mode and capacity they need. False for a member
    // or a tool instanced elsewhere.
    bool prepareDrawList(bool shadowPass);
    // On a group root: with update, lays the group of sdfs out into the arrays (kept in scratch pad
    // 0 until the next call), groupBounds and the uniform block, which it uploads; with set, sends
    // the arrays into the current program. pbr adds the material arrays. sdfs is reordered by
    // priority (and loses entries that are no members). False, with sdfs emptied, when update is
    // asked of a group member; false, with nothing uploaded, for a group larger than gMaxSDFs.
    bool uniforms(std::vector<SDFInstance>& sdfs, bool pbr, bool update, bool set);
    // The arrays of the latest computing call of uniforms.
    static const SDFGroupArrays& uploadedArrays();
    // More entries in this root's lists than one group program can hold on this GPU.
    bool groupExceedsLimit() const;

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
    // Slots the group's program must hold: the draw list's entries, at least 32.
    int sdfCapacity = 0;
    // Registered this frame only as an instanced copy: the tool itself draws nothing.
    bool instancedElsewhere = false;
    // The group's box in the root's model space, written by every computing upload.
    Box groupBounds;
    // 3 no priority groups; 2 groups, every primitive a sharp Add; 1 groups, every primitive an Add;
    // 0 anything else: the programs with an operation program.
    int evaluationMode = 3;

    // The data block that SDF groups too large for plain uniform arrays draw from, one for every
    // group, made by the first SDF tool; the view's teardown lets it go with the context current.
    inline static Shared<UBO> sharedData;

private:
    // The copies of a frame before are dropped when the first of this frame comes or the root is
    // visited, so that the list holds one frame's copies, however many evaluations the frame runs.
    void startExtraListFrame();
    // The primitive's box drawn with the cube's own program.
    void renderBox(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                   const InstanceIds& ids);
    void layOut(std::vector<SDFInstance>& sdfs, bool pbr, bool set);
    void sendUniforms(bool pbr, bool update);
    // The curve point of a control-point id; -1 when the id names none or the shape has none.
    int controlPointOf(int index) const;

    int32_t extraListFrame = -1;
    // The warning that the group is too large was given and not yet followed by a group that fits.
    bool limitWarned = false;
};

} // namespace tav
