#include "Scene/Tools/Tools.h"

#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/PassWithDisplayOptions.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/Physics/PhysObj.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <map>

namespace tav {

namespace {

// What a tool's row draws: its element, but for a snake its item's element, which the snake bends
// along its axis (none without item).
Element* drawnElement(const Tool& tool)
{
    if (!tool.isSnake())
        return tool.element();
    const Tool* item = tool.heldItem();
    return item ? item->element() : nullptr;
}

// Alpha (top 13 bits of the fourth word) below 8160 of 8191 draws as transparent.
constexpr uint32_t OPAQUE_ALPHA_WORD = 0xFF000000u;
constexpr uint32_t ALPHA_BITS = 0xFFF80000u;

struct Placement {
    int map;
    int passKind;
};

bool isTransparent(const Tool& tool, const Element* element)
{
    return (element && element->transparency != 0) || (tool.flags & Tool::FlagTransparent) != 0 ||
           (tool.material.words[3] & ALPHA_BITS) < OPAQUE_ALPHA_WORD;
}

// The map and pass of a drawn entry; decals are told apart only for element pieces.
Placement classify(const Tool& tool, bool transparent, bool colorOrPbr, bool pieceOfElement)
{
    if (!colorOrPbr)
        return {InstanceLists::Opaque, Rendering::instance().RenderStyle == Rendering::SHADOW ? rtSHADOW : rtSIMPLE};
    if (pieceOfElement && tool.isDecalObject())
        return {InstanceLists::Decals, rtOPAQUE};
    if (tool.material.hasFlag(Material::FlagAdd))
        return {InstanceLists::Added, rtOVERLAY};
    if (tool.material.hasFlag(Material::FlagEmissive))
        return {InstanceLists::Emissive, rtOVERLAY};
    if (transparent && !tool.isCurveObject())
        return {InstanceLists::Transparent, rtTRANSPARENT};
    return {InstanceLists::Opaque, rtOPAQUE};
}

// The physics object of a tool of a physics kind. The kind tests are cheap and come first; the cast
// then checks the object, since a tool may answer a kind by its type number alone.
PhysObj* physicsPart(Tool* tool)
{
    return tool->isRigidBody() || tool->isConstraint() ? dynamic_cast<PhysObj*>(tool) : nullptr;
}

// The physics object that takes a row's parent matrix: a rigid body's or constraint's own, or for
// another two-target tool that of its partner when the partner is a constraint.
PhysObj* parentMatrixReceiver(Tool* tool)
{
    if (PhysObj* own = physicsPart(tool))
        return own;
    auto* pairEnd = tool->isBiTool() ? dynamic_cast<BiToolSimple*>(tool) : nullptr;
    return pairEnd && pairEnd->target && pairEnd->target->isConstraint() ? physicsPart(pairEnd->target) : nullptr;
}

SDFTool* asSDFInstancer(Tool* tool) { return tool && tool->isSDFTool() ? static_cast<SDFTool*>(tool) : nullptr; }

// The SDF copies that one preview copy registers, and the running counts of the groups they join.
struct SDFCopyRegistration {
    // Group root to the number of its tools and of the copies registered into it so far.
    std::map<SDFTool*, int> groupCounts;
    // The priorities the copy's tools take in the picked tool's group.
    std::map<SDFTool*, SDFPriorityPair> entries;

    int countOf(SDFTool* root)
    {
        const auto found = groupCounts.find(root);
        return found != groupCounts.end() ? found->second : (groupCounts[root] = countSDFGroup(root));
    }
    void countCopy(SDFTool* root)
    {
        const int count = countOf(root) + 1;
        groupCounts[root] = count;
    }
};

} // namespace

void InstanceLists::Batch::evaluate(Tool* tool)
{
    tools.clear();
    matrices.clear();
    parentIndices.clear();
    values.clear();
    mat34 frame;
    tool->update(tools, matrices, parentIndices, values, true, frame, 0, -1);
}

void InstanceLists::clear()
{
    for (Map& map : maps)
        map.clear();
    tools.clear();
    parentMatrices.clear();
    parentIndices.clear();
    values.clear();
}

void InstanceLists::appendBatch(const mat34* placement, int32_t firstParent)
{
    const int32_t first = size();
    for (size_t i = 0; i < batch.tools.size(); ++i) {
        Tool* tool = batch.tools[i];
        tools.push_back(ToolInstance{tool, drawnElement(*tool), -1});
        mat34 matrix = batch.matrices[i];
        if (placement)
            matrix *= *placement;
        parentMatrices.push_back(matrix);
        parentIndices.push_back(i == 0 && firstParent >= 0 ? firstParent : first + batch.parentIndices[i]);
        values.push_back(batch.values[i]);
    }
}

void InstanceLists::appendTool(Tool* tool, bool clearSDF)
{
    if (!tool)
        return;
    const bool selected = tool->isSelected();
    batch.evaluate(tool);
    const int32_t first = size();
    appendBatch(nullptr, -1);
    for (size_t i = 0; i < batch.tools.size(); ++i) {
        Tool* row = batch.tools[i];
        row->streamIndex = first + int32_t(i);
        if (!selected)
            continue;
        if (clearSDF && row->isSDFTool())
            static_cast<SDFTool*>(row)->extraList.clear();
        else if (batch.values[i] < 0)
            if (PhysObj* physics = parentMatrixReceiver(row))
                physics->setParentMatrix(parentMatrices[size_t(first) + i]);
    }
}

int32_t InstanceLists::linked(int32_t index) const
{
    const int32_t link = tools[size_t(index)].link;
    return isIndex(link) ? link : index;
}

const mat34& InstanceLists::parentMatrix(int32_t index) const { return parentMatrices[size_t(linked(index))]; }

int32_t InstanceLists::parentInstance(int32_t index) const
{
    const int32_t row = linked(index);
    const int32_t parent = parentIndices[size_t(row)];
    return isIndex(parent) ? parent : row;
}

int32_t InstanceLists::rootInstance(int32_t index) const
{
    int32_t row = linked(index);
    for (int32_t steps = 0; steps < size(); ++steps) {
        const int32_t parent = parentInstance(row);
        if (parent == row)
            break;
        row = parent;
    }
    return row;
}

void InstanceLists::rebuild(bool showCurves, bool showTransparent, bool showPhysics, bool* hasCurves)
{
    for (Map& map : maps)
        map.clear();
    if (hasCurves)
        *hasCurves = false;
    const Rendering& rendering = Rendering::instance();
    const bool colorOrPbr = rendering.RenderStylePBRorCOLOR();
    for (int32_t n = 0; n < size(); ++n) {
        const Tool& tool = *tools[size_t(n)].tool;
        if ((tool.flags & Tool::FlagVisible) == 0 && !rendering.ShowHidden)
            continue;
        if (hasCurves && showCurves && tool.isCurveObject())
            *hasCurves = true;
        addEntries(n, colorOrPbr, showCurves, showTransparent, showPhysics);
    }
    for (Map& map : maps)
        map.group();
}

void InstanceLists::runCallbacks()
{
    for (const ToolInstance& row : tools)
        row.tool->buildElement(row.element);
}

void InstanceLists::addEntries(int32_t index, bool colorOrPbr, bool showCurves, bool showTransparent, bool showPhysics)
{
    const ToolInstance& row = tools[size_t(index)];
    Tool* tool = row.tool;
    const bool transparent = isTransparent(*tool, row.element);
    const bool curve = tool->isCurveObject();
    if (tool->isGroup()) {
        const int map = colorOrPbr && !curve && transparent ? Transparent : Opaque;
        maps[map].emplace(nullptr, InstanceEntry{tool, ElementInstance(), index});
        return;
    }
    if ((curve && !showCurves) || (!curve && transparent && !showTransparent) || (tool->isRigidBody() && !showPhysics))
        return;
    if (tool->isBone() || tool->isRigidBody() || tool->isBiTool()) {
        const Placement placement = classify(*tool, transparent, colorOrPbr, false);
        ElementInstance piece;
        // Outside the material styles a rigid body that its object shader draws is the rounded box.
        if (!colorOrPbr && tool->isRigidBody() && tool->hasObjectShader())
            piece.element = &*BoxRounded::instance().mesh;
        Shader* program = tool->selectShader(piece.element, passWithDisplayOptions(placement.passKind));
        maps[placement.map].emplace(program, InstanceEntry{tool, piece, index});
        return;
    }
    Element* element = drawnElement(*tool);
    if (!element)
        return;
    const Placement placement = classify(*tool, transparent, colorOrPbr, true);
    pieces.clear();
    element->renderList(pieces);
    for (const ElementInstance& piece : pieces) {
        Shader* program = tool->selectShader(piece.element, passWithDisplayOptions(placement.passKind));
        maps[placement.map].emplace(program, InstanceEntry{tool, piece, index});
    }
}

void collectToolInstances(InstanceLists& lists, Tool* tool, const mat34& placement,
                          const std::vector<mat34>& transforms, const InstanceLists& mainLists, Tool* picked,
                          int32_t pickedIndex, bool allLinked)
{
    if (!tool)
        return;
    lists.batch.evaluate(tool);
    const bool hasTarget = picked && mainLists.isIndex(pickedIndex);
    // Copies of an SDF tool placed onto an SDF group take their priorities after the group's.
    SDFTool* sdfTool = hasTarget ? asSDFInstancer(tool) : nullptr;
    SDFCopyRegistration registration;

    // Every SDF row of the copy from `first` on that lands under an SDF tool (the first row under
    // firstParent) joins that tool's group root, and the root counts it.
    const auto registerSDFCopies = [&](int32_t first, Tool* firstParent) {
        const InstanceLists::Batch& batch = lists.batch;
        for (size_t i = 0; i < batch.tools.size(); ++i) {
            SDFTool* copy = asSDFInstancer(batch.tools[i]);
            SDFTool* parent = asSDFInstancer(i == 0 ? firstParent : batch.tools[size_t(batch.parentIndices[i])]);
            if (!copy || !parent || copy->primitive.operation == 0)
                continue;
            const int32_t row = first + int32_t(i);
            SDFInstance instance;
            instance.tool = copy;
            instance.matrix = copy->displayMatrix(lists.parentMatrices[size_t(row)]);
            instance.index = mainLists.size() + row;
            const auto entry = registration.entries.find(copy);
            const bool entered = entry != registration.entries.end();
            instance.priority = entered ? entry->second.priority : copy->primitive.priority;
            instance.groupCount = entered ? entry->second.groupCount : copy->primitive.groupCount;
            copy->addInstanceToRoot(instance, parent);
            registration.countCopy(sdfGroupRoot(parent));
        }
    };

    Tool* target = picked;
    int32_t targetIndex = pickedIndex;
    while (true) {
        const mat34 P = hasTarget ? target->displayMatrix(mainLists.parentMatrix(targetIndex)) : mat34();
        SDFTool* targetRoot = sdfTool ? sdfGroupRoot(target) : nullptr;
        for (const mat34& T : transforms) {
            registration.entries.clear();
            if (targetRoot && sdfTool->primitive.operation != 0)
                appendSDFGroupEntries(sdfTool, registration.entries, registration.countOf(targetRoot));
            mat34 S = placement;
            (S *= T) *= P;
            const int32_t first = lists.size();
            lists.appendBatch(&S, targetIndex);
            registerSDFCopies(first, hasTarget ? target : nullptr);
        }
        if (!allLinked || !hasTarget)
            return;
        // The next selected ring member that the main lists hold.
        do {
            target = target->linkNext;
            targetIndex = target->streamIndex;
        } while (target != picked
                 && !(target->isSelected() && mainLists.isIndex(targetIndex)
                      && mainLists.tools[size_t(targetIndex)].tool == target));
        if (target == picked)
            return;
    }
}

} // namespace tav
