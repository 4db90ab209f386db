// The GPU cloth: the cloth textures beside the clay's mirror, the stroke hooks that run the cloth
// step, and the step itself: per iteration an elongation pass (one fragment per constraint: the
// correction of the pair) and a simulation pass (one fragment per vertex: the sum of its pairs'
// corrections, gathered through its constraint list), committed onto the positions by the clay's
// apply pass.

#include "Assert.h"
#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"

#include <string>

namespace tav {

namespace {

constexpr int CLOTH_ITERATIONS = 10;
// The share of a pair's excess length each end moves per iteration.
constexpr float CLOTH_RELAXATION = 0.1f;

// The passes take the addresses of these names, so they are kept as constants that outlive every
// pass.
const std::string CLOTH_CONSTRAINTS = "iConstraints", CLOTH_LENGTHS = "iLengths", CLOTH_POSITIONS = "iPositions",
                  CLOTH_K = "K", CLOTH_VERTS_INFO = "iVertsInfo", CLOTH_STARTS = "iVertsStartConstraints",
                  CLOTH_ENTRIES = "iVertsConstraints", CLOTH_ELONGATIONS = "iElongations";

Texture2D* clothTexture(const ClayTextureSize& size, GLenum internalFormat, GLenum format, GLenum type)
{
    // Integer textures cannot be filtered, and blending neighbouring texels of the float tables
    // would mix unrelated pairs, hence GL_NEAREST. The caller takes ownership.
    return new Texture2D(size.width, size.height, internalFormat, format, type, GL_CLAMP_TO_EDGE, GL_NEAREST);
}

} // namespace

bool Cloth::buildGeometry()
{
    if (mirrored() && constraintTargets)
        return true;
    // The refusal stands until prepareGpuData clears it; without this test each call would repeat
    // the size check and the warning.
    if (clothRefused)
        return false;
    if (restLengths.empty() || restLengths.size() != constraintPairs.size())
        buildConstraints();
    // The vertex size comes from the clay's own layout, so that the stored vertex texels address
    // the clay's textures. The fit is tested before anything is allocated.
    clothLayout = ClothLayout(constraintPairs.size(), ClayLayout(*this).vertices);
    if (!clothTablesFit(clothLayout)) {
        clothRefused = true;
        Communicate::instance().log("The mesh is too large for a cloth.", Communicate::Warning);
        return false;
    }
    if (!Clay::buildGeometry())
        return false;
    // A failed upload takes the clay's mirror down too, so a half-built state never passes the
    // mirrored() test above. It also clears clothRefused, and a later call tries again.
    if (!uploadCloth()) {
        prepareGpuData();
        return false;
    }
    return true;
}

void Cloth::prepareGpuData()
{
    releaseCloth();
    clothRefused = false;
    Clay::prepareGpuData();
}

bool Cloth::uploadCloth()
{
    const ClayPassScope scope;
    const ClothLayout& L = clothLayout;
    constraintTargets = std::make_unique<FBO>(FBO::dsNone, L.constraints.width, L.constraints.height);
    // The framebuffer's shared handles own these two textures; the members are plain pointers that
    // hold only as long as constraintTargets does.
    elongations =
        constraintTargets->addTexture(Shared<Texture2D>(clothTexture(L.constraints, GL_RGB32F, GL_RGB, GL_FLOAT)))
            .object;
    lengths =
        constraintTargets->addTexture(Shared<Texture2D>(clothTexture(L.constraints, GL_R32F, GL_RED, GL_FLOAT))).object;
    constraintEnds.reset(clothTexture(L.constraints, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT));
    vertexListStarts.reset(clothTexture(L.vertices, GL_RG16I, GL_RG_INTEGER, GL_SHORT));
    vertexLists.reset(clothTexture(L.entries, GL_RG16I, GL_RG_INTEGER, GL_SHORT));

    // packClothLists fills both tables in one go, so they need separate pads. Pad 0 is used again
    // for the ends and then the rest lengths, each time after its previous contents have been
    // compiled into a texture.
    int16_t* starts = ScratchPad0::instance().array<int16_t>(L.vertices.texels() * 2);
    int16_t* entries = ScratchPad1::instance().array<int16_t>(L.entries.texels() * 2);
    packClothLists(constraintPairs, L, starts, entries);
    bool filled = vertexListStarts->compile(starts) && vertexLists->compile(entries);
    if (filled) {
        int16_t* ends = ScratchPad0::instance().array<int16_t>(L.constraints.texels() * 4);
        packClothConstraints(constraintPairs, L, ends);
        filled = constraintEnds->compile(ends);
    }
    if (filled) {
        float* rest = ScratchPad0::instance().array<float>(L.constraints.texels());
        packClothLengths(restLengths, L, rest);
        filled = lengths->compile(rest);
    }
    // OpenGL keeps an error flag until it is read, so an error raised before this upload and not
    // yet fetched also makes it fail.
    if (!filled || !constraintTargets->enableDraw() || glGetError() != GL_NO_ERROR) {
        releaseCloth();
        return false;
    }
    return true;
}

void Cloth::releaseCloth()
{
    constraintTargets.reset();
    // Both pointed into the framebuffer just released and would dangle.
    elongations = lengths = nullptr;
    constraintEnds.reset();
    vertexListStarts.reset();
    vertexLists.reset();
}

void Cloth::stroke(const std::deque<Sculptor*>& strokes)
{
    // The flag is set before the clay's stroke runs and drops to 0 on the sculptor's end event; an
    // empty list or a null first sculptor leaves it as it was.
    if (!strokes.empty() && strokes.front())
        sculptingActive = !strokes.front()->isEnd();
    Clay::stroke(strokes);
}

bool Cloth::brushStroke(const std::deque<Sculptor*>& strokes, int lastIndex, int phase)
{
    // The brush moves the surface first, so the relaxation works on the shape it leaves. The
    // clay's result is returned whether or not a cloth step follows.
    const bool done = Clay::brushStroke(strokes, lastIndex, phase);
    if (simulate && !strokes.empty() && !ActStruct::instance().isAction32Or40To48(strokes.front()->action))
        clothStep();
    return done;
}

void Cloth::clothStep()
{
    if (restartPositions || !mirrored() || !constraintTargets)
        return;
    const ClayPassScope scope;
    OpenGLManager& cache = OpenGLManager::instance();
    // Any of these tests, left on by earlier drawing, could discard fragments of the full-screen
    // quad and leave pairs or vertices without a result.
    for (GLenum test : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE})
        cache.disable(test);
    // The order is fixed: corrections are measured from the current positions, summed per vertex,
    // then applied. All vertices of an iteration thus move from the same positions, and the next
    // iteration measures the moved ones.
    for (int i = 0; i < CLOTH_ITERATIONS; ++i) {
        elongationPass();
        simulationPass();
        applyDeformationsPass();
    }
}

void Cloth::elongationPass()
{
    FBO* fboC = constraintTargets.get();
    glViewport(0, 0, fboC->Width, fboC->Height);
    TAV_ASSERT(fboC->enableDraw());
    const PassInput inputs[] = {{&CLOTH_CONSTRAINTS, constraintEnds.get()},
                                {&CLOTH_LENGTHS, lengths},
                                {&CLOTH_POSITIONS, positions[size_t(positionsIndex.current)]}};
    beginPass(ShaderManager::instance().ShaderClothElongations, elongations, inputs, 3);
    Shader::setUniform(CLOTH_K, vec4(CLOTH_RELAXATION, CLOTH_RELAXATION, CLOTH_RELAXATION, CLOTH_RELAXATION));
    drawFullScreenQuad();
    endPass();
}

void Cloth::simulationPass()
{
    FBO* fboV = vertexTargets.get();
    // The viewport covers the vertex textures here, not the constraint textures as in
    // elongationPass, so that one fragment falls on each vertex texel.
    glViewport(0, 0, fboV->Width, fboV->Height);
    TAV_ASSERT(fboV->enableDraw());
    const PassInput inputs[] = {{&CLOTH_VERTS_INFO, vertsInfo.get()},
                                {&CLOTH_STARTS, vertexListStarts.get()},
                                {&CLOTH_ENTRIES, vertexLists.get()},
                                {&CLOTH_ELONGATIONS, elongations}};
    beginPass(ShaderManager::instance().ShaderClothSimulation, deformations, inputs, 4);
    const GLfloat zero[4] = {0, 0, 0, 0};
    // Texels the shader leaves unwritten then hold a zero movement instead of what an earlier pass
    // put into deformations.
    glClearBufferfv(GL_COLOR, 0, zero);
    drawFullScreenQuad();
    endPass();
}

} // namespace tav
