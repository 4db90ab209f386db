// The clay's commits: a brush step's displacements onto the positions, and its weights onto the
// corner materials (painting and material smoothing). Each is one draw over one texture.

#include "Assert.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"

#include <string>

namespace tav {

namespace {

// The pass inputs hold the addresses of these strings, so they are named objects with static
// lifetime, not temporaries.
const std::string COMMIT_POSITIONS = "Positions", COMMIT_DEFORMATIONS = "Deformations", COMMIT_EDGES_VE = "iEdgesVE",
                  COMMIT_EDGES_HFEN = "iEdgesHFEN", COMMIT_MATERIALS = "iEdgesMaterial",
                  COMMIT_WEIGHTS = "iVerticesWeight", COMMIT_PARAMETERS = "PARAMETERS",
                  COMMIT_MAX_VALENCE = "MaxValence";

// Binds the edge framebuffer for drawing over its whole size.
void bindEdgeTargets(Clay& clay)
{
    FBO* fboE = clay.edgeTargets.get();
    glViewport(0, 0, fboE->Width, fboE->Height);
    TAV_ASSERT(fboE->enableDraw());
}

} // namespace

// Commits in one of two ways. With restartPositions, the current positions and the deformations
// are inputs and the previous texture is the target, so the current one stays unchanged as the
// base; the indices are not exchanged here. Otherwise the result accumulates in the current
// texture. Unlike the material passes, this method sets no viewport and binds no framebuffer
// itself.
void Clay::applyDeformationsPass()
{
    const ShaderManager& programs = ShaderManager::instance();
    Texture2D* current = positions[size_t(positionsIndex.current)];
    if (restartPositions) {
        const PassInput inputs[] = {{&COMMIT_DEFORMATIONS, deformations}, {&COMMIT_POSITIONS, current}};
        beginPass(programs.ShaderClayPosition, positions[size_t(positionsIndex.previous)], inputs, 2);
        drawFullScreenQuad();
        endPass();
        return;
    }
    // Additive blending stores shader output plus the texel already there: 0.5 drawn over 2.0
    // leaves 2.5. The target therefore need not be sampled while it is being drawn to.
    OpenGLManager& cache = OpenGLManager::instance();
    cache.enable(GL_BLEND);
    cache.blendFunc(GL_ONE, GL_ONE);
    cache.blendEquation(GL_FUNC_ADD);
    const PassInput inputs[] = {{&COMMIT_DEFORMATIONS, deformations}};
    beginPass(programs.ShaderClayPositionBlend, current, inputs, 1);
    drawFullScreenQuad();
    cache.disable(GL_BLEND);
    endPass();
}

// Reads the current materials and writes the previous texture, then exchanges the two indices so
// the result becomes current. With paintFromStart there is no exchange: the next step reads the
// same source again, and the result stays in the previous texture.
void Clay::materialPass(const std::array<vec4, 4>& parameters)
{
    bindEdgeTargets(*this);
    const PassInput inputs[] = {{&COMMIT_EDGES_VE, edgesVE.get()},
                                {&COMMIT_MATERIALS, materials[size_t(materialsIndex.current)]},
                                {&COMMIT_WEIGHTS, deformations}};
    beginPass(ShaderManager::instance().ShaderClayMaterial, materials[size_t(materialsIndex.previous)], inputs, 3);
    // The location is negative when the program has no such active uniform. The upload reads
    // sixteen consecutive floats, so the four vectors must lie without gaps.
    const int location = Shader::location(COMMIT_PARAMETERS);
    if (location >= 0)
        glUniform4fv(location, 4, &parameters[0].x);
    drawFullScreenQuad();
    endPass();
    if (!paintFromStart)
        materialsIndex.swapCurrentPrevious();
}

void Clay::smoothMaterialPass()
{
    bindEdgeTargets(*this);
    const PassInput inputs[] = {{&COMMIT_EDGES_VE, edgesVE.get()},
                                {&COMMIT_EDGES_HFEN, edgesHFE.get()},
                                {&COMMIT_MATERIALS, materials[size_t(materialsIndex.current)]},
                                {&COMMIT_WEIGHTS, deformations}};
    beginPass(ShaderManager::instance().ShaderClaySmoothMaterial, materials[size_t(materialsIndex.previous)], inputs,
              4);
    Shader::setUniform(COMMIT_MAX_VALENCE, walkBounds.valence);
    drawFullScreenQuad();
    endPass();
    // Exchanged after every call, so a repeated call smooths the result of the one before.
    materialsIndex.swapCurrentPrevious();
}

} // namespace tav
