#include "Scene/Tools/Array/Snake.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/ToolTree/ToolRecord.h"

namespace tav {

Snake::Snake(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, uint8_t kind, uint8_t placementMode,
             const mat34& custom, const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words)
    : ToolItemAxis(element, itemTool, itemPivot, toolTransform, toolPivot, words), alternateMatrix(alternateMatrixOfKind(kind, custom)),
      kind(kind), placementMode(placementMode)
{
}

Snake::Snake(FileInput& in) : ToolItemAxis(FromRecord{})
{
    readDefaultVersion(in);
}

int32_t Snake::type() const { return TypeSnake; }

bool Snake::isGroup() const { return false; }

Tool* Snake::clone(bool select, const mat34& toolTransform, const mat34& toolPivot)
{
    auto* result = new Snake(elementHandle, nullptr, mat34(), kind, placementMode, alternateMatrix, toolTransform,
                             toolPivot, material.words);
    result->alternateMatrix = alternateMatrix;
    copyAttributesTo(select, *result, true);
    result->instanceCount = instanceCount;
    return result;
}

void Snake::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                   std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra)
{
    Curve* curve = axis();
    if (!curve || curve->segments.empty())
        return;
    curve->syncSubElements();
    curve->computeFrames(false);
    Tool::update(tools, matrices, parentIndices, extras, recurse, W, parentIndex, extra);
}

SnakeInstances Snake::deriveInstances()
{
    const Curve* curve = axis();
    if (!curve)
        return {};
    const SnakeInstances layout = snakeInstances(*curve, placementMode, instanceCount);
    if (placementMode == 0 || placementMode == 1)
        instanceCount = layout.count;
    return layout;
}

SnakeSkin Snake::skinFor(const mat34& itemElementMatrix)
{
    SnakeSkin skin;
    skin.instances = deriveInstances();
    mat34 first = itemElementMatrix;
    if (item)
        first *= item->localMatrix();
    mat34 second = first;
    if (!mat34Equal(alternateMatrix, mat34()))
        second = composeTransforms(first, alternateMatrix);
    skin.itemMatrices[0] = toMat34f(first);
    skin.itemMatrices[1] = toMat34f(second);
    if (const Curve* curve = axis())
        skin.bones = &curve->pointFrames;
    return skin;
}

int32_t Snake::streamSize() { return ToolItem::streamSize() + 102; }

void Snake::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    ToolItem::writeBody(out, elements);
    writeMat34(out, alternateMatrix);
    writeUInt8(out, kind);
    writeUInt8(out, placementMode);
    writeInt32(out, instanceCount);
}

void Snake::read(FileInput& in, int32_t payloadSize)
{
    ToolItem::read(in, payloadSize);
    in >> alternateMatrix >> kind >> placementMode >> instanceCount;
    // The count sizes the drawing and the bake: a stored one out of range is taken as the nearest.
    if (instanceCount < 1 || instanceCount > MAX_SNAKE_INSTANCES) {
        logLoadWarning("Snake instance count out of range - clamped.");
        instanceCount = instanceCount < 1 ? 1 : MAX_SNAKE_INSTANCES;
    }
}

} // namespace tav
