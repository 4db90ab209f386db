// The record of a tool item in the scene stream: the base body and the item's stream index
// (-1 without item). assignIndices numbers the item after the tool item and its children, so a
// reader meets the item later in the file than its owner.

#include "Scene/Tools/Array/ToolItem.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/ToolTree/ToolRecord.h"

namespace tav {

namespace {

constexpr int32_t HALVED_ITEM_PIVOT_UP_TO = 20181221;

} // namespace

int32_t ToolItem::streamSize() { return Tool::streamSize() + 4; }

void ToolItem::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeInt32(out, streamIndexOf(item));
}

void ToolItem::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> itemIndex;
}

void ToolItem::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    const int32_t stored = itemIndex;
    itemIndex = -1;
    if (stored < 0)
        return;
    Tool* loaded = adoptableLoadedTool(*this, tools, stored);
    if (!loaded) {
        logLoadWarning(DROPPED_OBJECT_MESSAGE);
        return;
    }
    setItem(loaded);
    if (sceneFileVersion <= HALVED_ITEM_PIVOT_UP_TO)
        loaded->pivot = multiplyTransforms(diagonalTransform(0.5, dvec3()), loaded->pivot);
}

void ToolItem::assignIndices(std::vector<Tool*>& tools)
{
    Tool::assignIndices(tools);
    if (item)
        item->assignIndices(tools);
}

void ToolItem::registerIds(std::unordered_map<int32_t, Tool*>& tools)
{
    Tool::registerIds(tools);
    if (item)
        item->registerIds(tools);
}

void ToolItem::collectElements(std::set<Element*>& elements)
{
    Tool::collectElements(elements);
    if (item)
        item->collectElements(elements);
}

} // namespace tav
