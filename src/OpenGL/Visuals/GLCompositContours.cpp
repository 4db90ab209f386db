// The contour and selection outlines of a composite: one program over a swap of the ping-pong
// images, reading the image just left and Layers' ids and render flags.

#include "OpenGL/Visuals/GLComposit.h"

#include "Assert.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/PassTrace.h"

#include <array>
#include <cstdint>
#include <string>

namespace tav {

namespace {

// Uniform names, made once: the outlines run every frame.
const std::string OUTLINE_INPUT = "Input", OUTLINE_OBJECT_IDS = "ObjectItemsElement",
                  OUTLINE_COMPONENT_IDS = "ComponentPatchFaces", OUTLINE_FLAGS = "NormalRenderFlags";
const std::string OUTLINE_CONTOUR = "Contour", OUTLINE_SELECTION = "Selection";
const std::string OUTLINE_OBJECT_MASK = "OIEMask", OUTLINE_OBJECT_REFERENCE = "OIEIds",
                  OUTLINE_COMPONENT_MASK = "CPFMask", OUTLINE_COMPONENT_REFERENCE = "CPFIds";

// The program with the outline inputs, drawn over a swap; `setUniforms` runs with it current.
template <class Uniforms>
void runOutlinePass(GLComposit& composite, Shader* program, Uniforms setUniforms)
{
    TAV_ASSERT(composite.enableDraw());
    Texture2D* input = composite.swapImages();
    const GLLayer& layers = *composite.Layers;
    const std::array<PassInput, 4> inputs{{{&OUTLINE_INPUT, input},
                                           {&OUTLINE_OBJECT_IDS, layers.ObjectItemsElement},
                                           {&OUTLINE_COMPONENT_IDS, layers.ComponentPatchFaces},
                                           {&OUTLINE_FLAGS, layers.Normal}}};
    beginPass(program, composite.currentImage(), inputs.data(), inputs.size());
    const Rendering& rendering = Rendering::instance();
    Shader::setUniform(OUTLINE_CONTOUR, rendering.styleColor(rendering.ContoursColor));
    setUniforms();
    drawFullScreenQuad();
    endPass();
}

// The reference without the bits the mask ignores, so those bits cannot spoil a match.
std::array<int32_t, 4> maskedReference(const std::array<int32_t, 4>& reference, const std::array<int32_t, 4>& mask)
{
    std::array<int32_t, 4> r;
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = reference[i] & mask[i];
    return r;
}

} // namespace

void GLComposit::contourPass()
{
    tracePass("Contour");
    const ShaderManager& programs = ShaderManager::instance();
    runOutlinePass(*this, Rendering::instance().SolidWire ? programs.ShaderContourWire : programs.ShaderContour, [] {});
}

void GLComposit::selectionPass(const IdMasks& masks)
{
    tracePass("Selection");
    const Rendering& rendering = Rendering::instance();
    const ShaderManager& programs = ShaderManager::instance();
    Shader* program = rendering.SolidWire ? programs.ShaderContourSelectionWire : programs.ShaderContourSelection;
    runOutlinePass(*this, program, [&] {
        const std::array<int32_t, 4> objects = maskedReference(masks.objectReference, masks.objectMask);
        const std::array<int32_t, 4> components = maskedReference(masks.componentReference, masks.componentMask);
        Shader::setUniform(OUTLINE_SELECTION, rendering.styleColor(rendering.SelectionColor));
        Shader::setUniformIVec4(OUTLINE_OBJECT_MASK, masks.objectMask.data());
        Shader::setUniformIVec4(OUTLINE_OBJECT_REFERENCE, objects.data());
        Shader::setUniformIVec4(OUTLINE_COMPONENT_MASK, masks.componentMask.data());
        Shader::setUniformIVec4(OUTLINE_COMPONENT_REFERENCE, components.data());
    });
}

} // namespace tav
