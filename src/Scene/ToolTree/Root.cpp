/*
 * Implements the top node of the scene tree, which passes each walk on to its children and adds no
 * entry of its own to the lists.
 */
#include "Scene/ToolTree/Root.h"

#include "Scene/Base/Element.h"

namespace tav {

Root::Root() : Tool(Shared<Element>(), mat34(), mat34(), Material()) {}

int32_t Root::type() const { return TypeRoot; }

bool Root::isSelected() const { return true; }

void Root::registerIds(std::unordered_map<int32_t, Tool*>& tools)
{
    for (Tool* child : children)
        child->registerIds(tools);
}

void Root::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                  std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t, int32_t)
{
    for (Tool* child : children) {
        // A child's update overwrites the matrix it is given, so without a fresh copy the next
        // sibling would inherit its placement.
        mat34 childFrame = W;
        // The current list size is the position the child is about to take: with 5 tools listed,
        // it gets parent index 5, its own.
        child->update(tools, matrices, parentIndices, extras, recurse, childFrame, int32_t(tools.size()), -1);
    }
}

void Root::assignIndices(std::vector<Tool*>& tools)
{
    for (Tool* child : children)
        child->assignIndices(tools);
}

} // namespace tav
