// The rendering hooks of tav::Tool: which program draws the tool's element, the inputs it binds,
// the material modes, and the element's extra drawing and curve overlay.

#include "Scene/ToolTree/Tool.h"

#include "Assert.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/MaterialPass.h"

#include <array>
#include <string>
#include <utility>

namespace tav {

namespace {

// Element kinds an object shader can draw besides meshes and curves: surfaces of revolution (7),
// tubes (8) and solid tubes (9).
bool isSweptKind(int kind) { return kind >= 7 && kind <= 9; }

// The uniform names, made once: drawing allocates nothing.
const std::string& channelUniform(int channel)
{
    static const auto names = [] {
        std::array<std::string, ShaderCode::CHANNEL_COUNT> list;
        for (int i = 0; i < ShaderCode::CHANNEL_COUNT; ++i)
            list[size_t(i)] = "iTex" + std::to_string(i);
        return list;
    }();
    return names[size_t(channel)];
}

const std::string ROTATION_UNIFORM = "iRotationAxisMultiplier";

// The material as the colour modes draw it, in single precision: additive blends each colour c
// towards white by the alpha a, c ← (c − 1)·a + 1, and the alpha likewise; emissive adds the light
// channel times the glow value to each colour. Additive wins when both are set.
Material materialForColourMode(const Material& material)
{
    Material drawn = material;
    const vec4 colour = material.colorChannels();
    const vec4 light = material.lightChannels();
    if (material.hasFlag(Material::FlagAdd)) {
        const float a = colour.w;
        drawn.setColor(vec4((colour.x - 1.0f) * a + 1.0f, (colour.y - 1.0f) * a + 1.0f, (colour.z - 1.0f) * a + 1.0f,
                            (a - 1.0f) * a + 1.0f),
                       true);
    } else if (material.hasFlag(Material::FlagEmissive)) {
        const float glow = Rendering::instance().GlowValue;
        drawn.setColor(vec4(light.x * glow + colour.x, light.y * glow + colour.y, light.z * glow + colour.z, colour.w),
                       true);
    }
    return drawn;
}

} // namespace

bool Tool::hasObjectShader() const
{
    if (!objectShaderActive || !element())
        return false;
    if (!isSimple() && !isGear() && !isSDFTool() && !isSDFMapTool())
        return false;
    const int kind = element()->Type();
    return element()->isMesh() || isSweptKind(kind) || isCurveKind(kind);
}

Shader* Tool::selectShader(Element* carried, const TRenderState& pass)
{
    // Set first, so that hasObjectShader can answer for this frame.
    objectShaderActive = true;
    if (hasObjectShader() && carried) {
        const Rendering& rendering = Rendering::instance();
        const ShaderCodeKey key(carried->Type(), false, true, false, rendering.RenderStyle,
                                rendering.RenderStylePBRorCOLOR() ? rtOPAQUE : rtSIMPLE, carried->getDataType());
        if (objectShader.use(key))
            return objectShader.programs[rendering.RenderStyle].object;
    }
    objectShaderActive = false;
    if (!carried)
        return nullptr;
    return carried->shaderFor(passForMaterial(pass, material));
}

bool Tool::bindShaderInputs(Element* carried, const TRenderState& widenedPass)
{
    const bool withObjectShader = hasObjectShader();
    std::array<std::pair<int, Texture*>, ShaderCode::CHANNEL_COUNT> samplers;
    size_t samplerCount = 0;
    if (withObjectShader) {
        for (int i = 0; i < ShaderCode::CHANNEL_COUNT; ++i) {
            Texture* texture = objectShader.channels[size_t(i)].object;
            if (!texture)
                continue;
            const int location = Shader::location(channelUniform(i));
            if (location < 0)
                continue;
            carried->glObjects.add(texture);
            samplers[samplerCount++] = {location, texture};
        }
    }
    if (!carried->beginRender(widenedPass, withObjectShader)) {
        // The textures handed over must not pile up in the element's list, frame after frame.
        carried->glObjects.clear();
        return false;
    }
    for (size_t i = 0; i < samplerCount; ++i)
        glUniform1i(samplers[i].first, samplers[i].second->bindUnit());
    return true;
}

void Tool::render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B, const InstanceIds& ids)
{
    if (isGroup() || !carried)
        return;
    const TRenderState widened = passForMaterial(pass, material);
    if (!bindShaderInputs(carried, widened))
        return;
    const mat34 M = composeTransforms(A, B);
    const float time = float(localTime());
    const bool withObjectShader = hasObjectShader();
    if (withObjectShader) {
        Shader::setUniform(ROTATION_UNIFORM,
                           vec4(rotationConstraint.x, rotationConstraint.y, rotationConstraint.z, rotationMultiplier));
        carried->renderInstanced(widened, M, ids, material, 0, time, objectShader.instances);
    } else {
        carried->render(widened, M, ids, materialForColourMode(material), 0, time);
    }
    carried->endRender(widened, withObjectShader);
}

void Tool::buildElement(Element* carried)
{
    if (!isGroup() && carried)
        carried->rebuildIfNeeded();
}

void Tool::drawElementExtra(const mat34& parentMatrix, int value)
{
    if (!isGroup() && element())
        element()->drawExtra(displayMatrix(parentMatrix), value);
}

bool Tool::elementBufferQuery() const { return element() && element()->meshBufferQuery(); }

bool Tool::drawCurveOverlay(const mat34& parentMatrix, const ColourBytes& colour)
{
    if (isBiTool() || !element() || !element()->hasAxisCurve())
        return false;
    TAV_ASSERT(ShaderManager::instance().ShaderCurveColor->enable());
    element()->drawCurve(displayMatrix(parentMatrix), colour);
    return true;
}

bool Tool::hasCurveOverlay() const { return element() && element()->hasAxisCurve(); }

void Tool::resetElementTemporary() { releaseElementTemporary(); }

} // namespace tav
