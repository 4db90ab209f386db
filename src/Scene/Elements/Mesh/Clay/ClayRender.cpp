// The clay's draws: the corner buffer as the one vertex attribute, the mirror textures the vertex
// stage reads, and the uniforms of the mesh programs (ElementVBODraw.cpp) plus the samplers.

#include "Assert.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"

#include <string>

namespace tav {

namespace {

const std::string DRAW_POSITIONS = "Positions", DRAW_EDGES_HALF_FACE_START = "EdgesHalfFaceStart",
                  DRAW_FACES_EDGE_COMPONENT_PATCH = "FacesEdgeComponentPatch", DRAW_EDGES_NORMAL = "EdgesNormal",
                  DRAW_EDGES_MATERIAL = "EdgesMaterial";

// The programs of one family: plain draws or snake items.
struct ClayPrograms {
    Shader* pbr;
    Shader* meshPbr;
    Shader* plain;
    Shader* fast;
};

// Opaque and transparent draws choose by whether corner materials are in use and ignore fast mode;
// the paint and simple kinds choose by fast mode and ignore corner materials. Any other kind gives
// null, so a caller with a program for such a kind has to pick it before coming here, as shaderFor
// does for shadows.
Shader* programOf(const ClayPrograms& family, const TRenderState& state, bool cornerMaterials)
{
    switch (state.kind) {
    case rtOPAQUE:
    case rtTRANSPARENT: return cornerMaterials ? family.meshPbr : family.pbr;
    case rtPAINTOPAQUE:
    case rtPAINTTRANSPARENT:
    case rtSIMPLE: return ElementVBO::renderingFast() ? family.fast : family.plain;
    default: return nullptr;
    }
}

void setClaySampler(const std::string& uniform, Texture2D* texture)
{
    // A null texture leaves the uniform untouched.
    if (texture)
        Shader::setUniform(uniform, texture->unit());
}

// Reads renderedPositions and renderedMaterials, which bindTextures picks, so bindTextures has to
// run first for the same draw; otherwise the samplers would point at the textures of an earlier
// choice.
void sendClaySamplers(const Clay& clay, const TRenderState& state)
{
    setClaySampler(DRAW_POSITIONS, clay.positions[size_t(clay.renderedPositions)]);
    setClaySampler(DRAW_EDGES_HALF_FACE_START, clay.edgesHFE.get());
    setClaySampler(DRAW_FACES_EDGE_COMPONENT_PATCH, clay.facesEdgeComponentPatch.get());
    if (!ElementVBO::renderingFast())
        setClaySampler(DRAW_EDGES_NORMAL, clay.edgesNormal);
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR && clay.isDataType1())
        setClaySampler(DRAW_EDGES_MATERIAL, clay.materials[size_t(clay.renderedMaterials)]);
}

} // namespace

bool Clay::buildBuffers(const TRenderState& state, bool objectShader)
{
    if (!buildGeometry())
        return false;
    if (arraysReady)
        return true;
    // Zero is the one result that asks for the attribute to be described here; a positive one
    // counts as ready as it is, and a negative one leaves arraysReady false, so the next call
    // tries again.
    const int rc = bindVertexArray(state, objectShader);
    if (rc == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribIPointer(0, 2, GL_INT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    arraysReady = rc >= 0;
    return arraysReady;
}

Shader* Clay::shaderFor(const TRenderState& state)
{
    const ShaderManager& p = ShaderManager::instance();
    if (state.kind == rtSHADOW)
        return p.ShaderClayRenderDepthOnly;
    // Added and emissive materials draw in the overlay pass, which has no clay program: such a
    // clay is left out of it rather than stopping the program.
    if (state.kind == rtOVERLAY)
        return nullptr;
    Shader* program =
        programOf({p.ShaderClayRenderPBR, p.ShaderClayRenderMeshPBR, p.ShaderClayRender, p.ShaderClayRenderFast}, state,
                  isDataType1());
    // Kinds without a program stop here, whereas passShader returns null for them and leaves the
    // choice to its caller.
    TAV_ASSERT(program || (false && "no clay/cloth shader"));
    return program;
}

Shader* Clay::passShader(const TRenderState& state)
{
    const ShaderManager& p = ShaderManager::instance();
    return programOf({p.ShaderClaySnakeRenderPBR, p.ShaderClaySnakeRenderMeshPBR, p.ShaderClaySnakeRender,
                      p.ShaderClaySnakeRenderFast},
                     state, isDataType1());
}

void Clay::bindTextures(const TRenderState& state)
{
    if (!mirrored())
        return;
    // While a brush works from the stroke's start, its result lies in the previous texture and the
    // current one still holds the start. Drawing the previous one shows the stroke as it goes,
    // until endStroke swaps the two and clears the flag.
    renderedPositions = restartPositions ? positionsIndex.previous : positionsIndex.current;
    renderedMaterials = paintFromStart ? materialsIndex.previous : materialsIndex.current;
    glObjects.add(positions[size_t(renderedPositions)]);
    glObjects.add(edgesHFE.get());
    glObjects.add(facesEdgeComponentPatch.get());
    if (!renderingFast())
        glObjects.add(edgesNormal);
    if (state.kind != rtSIMPLE && isDataType1())
        glObjects.add(materials[size_t(renderedMaterials)]);
}

void Clay::render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                  int shapeTag, float time)
{
    // The samplers go out first because the base call issues the draw.
    sendClaySamplers(*this, state);
    ElementVBO::render(state, transform, ids, material, shapeTag, time);
}

void Clay::renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                       const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag, float time,
                       int instances)
{
    sendClaySamplers(*this, state);
    ElementVBO::renderItems(state, transform, itemA, twoItems, itemB, ids, material, shapeTag, time, instances);
}

} // namespace tav
