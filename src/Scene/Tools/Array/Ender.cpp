/*
 * Builds enders from an element or from a record, and leaves the record's layout to the tool item
 * base.
 */
#include "Scene/Tools/Array/Ender.h"

#include "Scene/File/Records/SceneFileVersion.h"

namespace tav {

Ender::Ender(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, const mat34& toolTransform,
             const mat34& toolPivot, const MaterialWords& words)
    : ToolItemAxis(element, itemTool, itemPivot, toolTransform, toolPivot, words)
{
}

Ender::Ender(FileInput& in) : ToolItemAxis(FromRecord{})
{
    readDefaultVersion(in);
}

int32_t Ender::type() const { return TypeEnder; }

void Ender::read(FileInput& in, int32_t payloadSize)
{
    // On older files the FromRecord defaults, without element or item, are left as they are.
    if (sceneFileVersion >= 20181221)
        ToolItem::read(in, payloadSize);
}

} // namespace tav
