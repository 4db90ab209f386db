// Baking a tool, or a tool with its subtree, into one mesh.

#include "Scene/ToolTree/Tool.h"

#include "Scene/Base/Element.h"
#include "Scene/Elements/ElementMeshCache.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/SceneHistory.h"

#include <vector>

namespace tav {

namespace {

bool bakesItself(const Tool& tool) { return tool.isSDFTool() || tool.isSnake() || tool.isBone(); }

// Appends what a tool that bakes itself gives through its element transform·P. Answers the tool to
// remove from the scene once the bake is done, or null.
Tool* appendSelfBaked(Tool& tool, const mat34& P, Mesh& target)
{
    Mesh* own = nullptr;
    Tool* baked = tool.bakeChildren(false, false, own);
    if (baked && own)
        target.append(own, composeTransforms(baked->elementWorldTransform(), P));
    // A mesh the baked tool does not hold is the caller's to free.
    if (own && (!baked || baked->element() != own))
        delete own;
    return baked;
}

// A linked copy of the source with the given element.
Tool* linkedCopyWith(Tool& source, const Shared<Element>& element)
{
    Tool* copy = new Tool(element, source.transform, source.pivot, source.material);
    source.copyAttributesTo(source.isSelected(), *copy, true);
    return copy;
}

} // namespace

void removeBakedTool(Tool* baked)
{
    History& history = History::instance();
    history.openGroup("Delete Object", false);
    Tool* parent = baked->Parent;
    if (parent && !parent->isRoot() && parent->isPlainGroup() && parent->children.size() == 1)
        parent->remove();
    else
        baked->remove();
    history.closeGroup();
}

Tool* Tool::bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh)
{
    outMesh = nullptr;
    if (!(asGroup && isGroup()) && !(withChildren && !children.empty())) {
        if (!element() || !element()->hasMeshGeometry())
            return nullptr;
        if (element()->Type() == ElementKindMesh)
            return linkedCopyWith(*this, elementHandle);
        outMesh = convertToMesh(element());
        return isSimple() ? this : linkedCopyWith(*this, Shared<Element>(outMesh));
    }

    // Flattened under the inverse of this tool's element transform, every piece lands in the frame
    // of this tool's element, so the new tool with this tool's placement keeps world positions.
    const mat34 E = elementWorldTransform();
    if (!isInvertible(E.linear()))
        return nullptr;
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parentIndices, extras;
    mat34 frame = mat34Inverse(E);
    update(tools, matrices, parentIndices, extras, withChildren, frame, 0, -1);

    auto* mesh = new Mesh();
    ElementMeshCache cache;
    // Removed only after the walk: with the history off a removal destroys tools still listed.
    std::vector<Tool*> consumed;
    for (size_t i = tools.size(); i-- > 0;) {
        Tool& tool = *tools[i];
        mat34 P = matrices[i];
        if (!tool.isSDFTool() && !tool.isBone())
            P = composeTransforms(tool.elementWorldTransform(), P);
        if (!bakesItself(tool)) {
            if (!tool.isGroup() && tool.element())
                mesh->append(cache.meshOf(tool.element()), P);
        } else if (Tool* baked = appendSelfBaked(tool, P, *mesh)) {
            consumed.push_back(baked);
        }
    }
    if (element())
        mesh->copyNormalization(*element());
    outMesh = mesh;
    Tool* result = linkedCopyWith(*this, Shared<Element>(mesh));
    for (Tool* baked : consumed)
        deleteObjectWithHistory(baked);
    return result;
}

} // namespace tav
