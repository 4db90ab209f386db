/*
 * Bends an item along an axis curve in one instanced draw, with the curve's point frames supplied
 * as a texture. update refreshes the axis frames; selectShader settles whether the snake's object
 * shader or the element's own program draws; bindShaderInputs begins the pass and uploads the
 * instance layout; render draws and ends the pass. objectShaderActive carries the choice from
 * selectShader to the later two, so these three must run in that order. skinFor packs the same
 * layout and the item matrices for bending on the CPU.
 */
#include "Scene/Tools/Array/Snake.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderCodeKey.h"
#include "Scene/Base/MaterialPass.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/ElementPassUniforms.h"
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
    // The constructor derives its matrix from the kind; this assignment keeps exactly the one held
    // here, such as a matrix read from a record.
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
    // Modes 0 and 1 ignore the stored count, so the derived one replaces it: an open axis of 5
    // points in mode 1 stores 4, and a later switch to another mode starts from 4.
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
    // The alternate matrix acts after the item's placement. While it is the identity both slots
    // hold the same matrix, so odd instances are placed like even ones.
    if (!mat34Equal(alternateMatrix, mat34()))
        second = composeTransforms(first, alternateMatrix);
    skin.itemMatrices[0] = toMat34f(first);
    skin.itemMatrices[1] = toMat34f(second);
    // Borrowed from the curve, not copied, so the skin is usable only while the curve and its
    // frames live. Without an axis it stays null, and skinSnakePoint needs it set.
    if (const Curve* curve = axis())
        skin.bones = &curve->pointFrames;
    return skin;
}

// Must agree with what writeBody adds: 96 bytes of matrix, one each for kind and placement mode,
// four for the count.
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
        // A stored 0 becomes 1, and 70000 becomes 65536.
        instanceCount = instanceCount < 1 ? 1 : MAX_SNAKE_INSTANCES;
    }
}

// ---- drawing: the item's element, drawn instanced by its snake program, which bends every instance
// along the axis from the bone texture (SnakeUtils.h, SnakeCode.h), or by the snake's object shader,
// whose skinning variant gives the user's code the same bone fetch and skin step

bool Snake::hasObjectShader() const
{
    // The flag is raised and settled by selectShader, so the answer depends on that call having
    // run for the frame.
    if (!objectShaderActive || !item || !item->element())
        return false;
    // Meshes and the swept surfaces (kinds 7 to 9): the geometry the object shader's programs read.
    const Element& drawn = *item->element();
    const int kind = drawn.Type();
    return drawn.isMesh() || (kind >= 7 && kind <= 9);
}

Shader* Snake::selectShader(Element* carried, const TRenderState& pass)
{
    // Set first, so that hasObjectShader can answer for this frame.
    objectShaderActive = true;
    if (hasObjectShader() && carried) {
        const Rendering& rendering = Rendering::instance();
        // The plain tool's key with the skinning byte set.
        const ShaderCodeKey key(carried->Type(), true, true, false, rendering.RenderStyle,
                                rendering.RenderStylePBRorCOLOR() ? rtOPAQUE : rtSIMPLE, carried->getDataType());
        // When no program can be used for this key, control falls through and clears the flag, so
        // bindShaderInputs and render take the element's own path too.
        if (objectShader.use(key))
            return objectShader.programs[rendering.RenderStyle].object;
    }
    objectShaderActive = false;
    return carried ? carried->passShader(passForMaterial(pass, material)) : nullptr;
}

bool Snake::bindShaderInputs(Element* carried, const TRenderState& widenedPass)
{
    Curve* curve = axis();
    if (!carried || !curve)
        return false;
    // The texture joins glObjects before beginRender, and its unit is asked for only afterwards.
    // If there is no texture, the layout is still uploaded and the sampler uniforms are not set.
    Texture2D* bones = curve->updateFrameTexture() ? curve->frameTexture.get() : nullptr;
    if (bones)
        carried->glObjects.add(bones);
    const bool withObjectShader = hasObjectShader();
    if (!carried->beginRender(widenedPass, withObjectShader)) {
        // render returns without endRender when this fails, so the pass objects are emptied here.
        carried->glObjects.clear();
        return false;
    }
    const SnakeInstances layout = deriveInstances();
    const int unit = bones ? bones->bindUnit() : -1;
    Shader::setUniform("BonesMax", layout.lastBone);
    Shader::setUniform("Closed", layout.closed ? 1 : 0);
    if (bones)
        Shader::setUniform("BonesMatrices", unit);
    Shader::setUniform("InstancesMul", layout.multiplier);
    Shader::setUniform("Detail", layout.detail);
    if (withObjectShader) {
        // The object shader's skinning variant names them with the i prefix.
        Shader::setUniform("iBonesMax", layout.lastBone);
        Shader::setUniform("iClosed", layout.closed ? 1 : 0);
        if (bones)
            Shader::setUniform("iBonesMatrices", unit);
        Shader::setUniform("iInstancesMul", layout.multiplier);
    }
    return true;
}

void Snake::render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B, const InstanceIds& ids)
{
    Curve* curve = axis();
    if (!carried || !item || !curve)
        return;
    const TRenderState widened = passForMaterial(pass, material);
    // From here the pass is open: each branch below closes it with endRender, given the same
    // widened state and the flag of the path taken.
    if (!bindShaderInputs(carried, widened))
        return;
    mat34 bones = curve->normalizationMatrix(1.0f);
    bones *= composeTransforms(A, B);
    const bool alternates = !mat34Equal(alternateMatrix, mat34());
    InstanceIds axisIds = ids;
    axisIds[3] = curve->id;
    const int drawn = deriveInstances().drawn;
    if (hasObjectShader()) {
        mat34 first = carried->normalizationMatrix(1.0f);
        first *= item->localMatrix();
        // Both slots are filled even without an alternate matrix, because the upload sends two
        // matrices either way.
        const mat34 second = alternates ? composeTransforms(first, alternateMatrix) : first;
        const mat34f items[2] = {toMat34f(first), toMat34f(second)};
        Shader::setUniformMatrix4x3("iItemMatrix", items[0].m, 2);
        // Normals get matrices of their own, since an uneven scale in the item matrix would tilt
        // them off the surface.
        const mat3 normals[2] = {toMat3(unitNormalMatrix(first.linear())), toMat3(unitNormalMatrix(second.linear()))};
        Shader::setUniformMatrix3("iItemNormalMatrix", normals[0].m, 2);
        carried->renderInstanced(widened, bones, axisIds, material, 0, float(localTime()), drawn);
        carried->endRender(widened, true);
        return;
    }
    carried->renderItems(widened, bones, item->localMatrix(), alternates, alternates ? alternateMatrix : mat34(),
                         axisIds, material, 0, float(localTime()), drawn);
    carried->endRender(widened, false);
}

void Snake::buildElement(Element* carried)
{
    // The texture depends on the axis alone, so it is refreshed even when carried is null.
    if (Curve* curve = axis())
        curve->updateFrameTexture();
    if (carried)
        carried->rebuildIfNeeded();
}

} // namespace tav
