#include "Scene/Tools/Array/Snake.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/MaterialPass.h"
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
    Curve* curve = framedAxis();
    if (!curve)
        return;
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

// ---- drawing: the item's element, drawn instanced by its snake program, which bends every instance
// along the axis from the bone texture (SnakeUtils.h, SnakeCode.h)

Shader* Snake::selectShader(Element* carried, const TRenderState& pass)
{
    // The object shader has no bending variant: the element's snake program draws.
    objectShaderActive = false;
    return carried ? carried->passShader(passForMaterial(pass, material)) : nullptr;
}

bool Snake::bindShaderInputs(Element* carried, const TRenderState& widenedPass)
{
    Curve* curve = axis();
    if (!carried || !curve)
        return false;
    Texture2D* bones = curve->updateFrameTexture() ? curve->frameTexture.get() : nullptr;
    if (bones)
        carried->glObjects.add(bones);
    if (!carried->beginRender(widenedPass, false)) {
        carried->glObjects.clear();
        return false;
    }
    const SnakeInstances layout = deriveInstances();
    Shader::setUniform("BonesMax", layout.lastBone);
    Shader::setUniform("Closed", layout.closed ? 1 : 0);
    if (bones)
        Shader::setUniform("BonesMatrices", bones->bindUnit());
    Shader::setUniform("InstancesMul", layout.multiplier);
    Shader::setUniform("Detail", layout.detail);
    return true;
}

void Snake::render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B, const InstanceIds& ids)
{
    Curve* curve = axis();
    if (!carried || !item || !curve)
        return;
    const TRenderState widened = passForMaterial(pass, material);
    if (!bindShaderInputs(carried, widened))
        return;
    mat34 bones = curve->normalizationMatrix(1.0f);
    bones *= composeTransforms(A, B);
    const bool alternates = !mat34Equal(alternateMatrix, mat34());
    InstanceIds axisIds = ids;
    axisIds[3] = curve->id;
    carried->renderItems(widened, bones, item->localMatrix(), alternates, alternates ? alternateMatrix : mat34(),
                         axisIds, material, 0, float(localTime()), deriveInstances().drawn);
    carried->endRender(widened, false);
}

void Snake::buildElement(Element* carried)
{
    if (Curve* curve = axis())
        curve->updateFrameTexture();
    if (carried)
        carried->rebuildIfNeeded();
}

} // namespace tav
