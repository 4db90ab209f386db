/*
 * Stands at the top of the tool tree: its two walks pass the caller's one container through the
 * children in order and add no entry for the node itself.
 */
#include "Scene/Root.h"

#include "Scene/Element.h"

namespace tav {

Root::Root()
    : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
}

int32_t Root::type() const
{
    return TypeRoot;
}

bool Root::isSelected() const
{
    return true;
}

void Root::registerIds(std::unordered_map<int32_t, Tool*>& tools)
{
    for (Tool* child : children)
        child->registerIds(tools);
}

void Root::assignIndices(std::vector<Tool*>& tools)
{
    for (Tool* child : children)
        child->assignIndices(tools);
}

} // namespace tav
