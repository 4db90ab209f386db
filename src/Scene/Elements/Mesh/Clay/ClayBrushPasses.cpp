// The clay's local brushes: every pass clears "Deformations", enables its program with the vertex
// records and the current positions, sets its uniforms once, then draws once per symmetric copy
// with additive blending, so the copies' contributions add up per vertex.

#include "Math/DirectionFrames.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tav {

namespace {

// PassInput takes the texture names by address, so they must be objects that outlive the pass, not
// temporaries.
const std::string BRUSH_VERTS_INFO = "VertsInfo", BRUSH_POSITIONS = "Positions", BRUSH_ALPHA = "Alpha",
                  BRUSH_EDGES_HFE = "EdgesHFE", BRUSH_EDGES_VE = "EdgesVE", BRUSH_PARAMETERS = "PARAMETERS",
                  BRUSH_CENTER = "center", BRUSH_NORMAL = "normal", BRUSH_FRAME = "frame",
                  BRUSH_DISPLACEMENT = "displacement", BRUSH_DIRECTION = "direction", BRUSH_AXIS = "axis",
                  BRUSH_STRENGTH = "strength", BRUSH_MAX_VALENCE = "MaxValence";

ShaderManager& brushPrograms() { return ShaderManager::instance(); }

// Works on its own copy of the frame, so the caller's stays unscaled.
mat3 scaledFrame(mat3 frame, float factor)
{
    for (float& v : frame.m)
        v *= factor;
    return frame;
}

void sendFrame(const mat3& frame) { Shader::setUniformMatrix3(BRUSH_FRAME, frame.m); }

// The frame keeping the normal: rows (direction made perpendicular, normal x direction, normal).
mat3 frameKeepingNormal(vec3 direction, vec3 normal, bool negateMiddle)
{
    return frameFromTwoAxes(direction, normal, false, negateMiddle);
}

// The frame keeping the direction: rows (direction, normal x direction, normal made perpendicular).
mat3 frameKeepingDirection(vec3 direction, vec3 normal, bool negateMiddle)
{
    return frameFromTwoAxesKeepFirst(direction, normal, false, negateMiddle);
}

} // namespace

// Clearing a vector keeps its capacity, so refilling the inputs at the next event need not
// allocate again.
void ClayBrushInputs::clear()
{
    centres.clear();
    seconds.clear();
    normals.clear();
    frames.clear();
    mirrorMask = 0;
}

namespace {

// The common frame of the local brushes around the caller's uniforms; `extra` inputs follow the
// vertex records and positions (or, for the stamp, `first` comes before them).
template <class Once, class PerCopy>
void runBrushPass(Clay& clay, Shader* program, size_t copies, Once&& once, PerCopy&& perCopy,
                  std::initializer_list<PassInput> extra = {}, PassInput first = {nullptr, nullptr})
{
    // The clear comes before any draw and does not depend on the copies, so a pass with no copies
    // still leaves zeros behind.
    selectDrawBuffer(clay.deformations);
    const GLfloat zero[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, zero);
    // Room for the optional first input, the two common ones and two extras. A caller with a first
    // input and three extras would need a larger array.
    PassInput inputs[5];
    size_t n = 0;
    if (first.texture)
        inputs[n++] = first;
    inputs[n++] = {&BRUSH_VERTS_INFO, clay.vertsInfo.get()};
    inputs[n++] = {&BRUSH_POSITIONS, clay.positions[size_t(clay.positionsIndex.current)]};
    for (const PassInput& input : extra)
        inputs[n++] = input;
    beginPass(program, clay.deformations, inputs, n);
    // The setUniform calls name no program, so both callbacks must run after beginPass has enabled
    // the right one.
    once();
    OpenGLManager& cache = OpenGLManager::instance();
    cache.enable(GL_BLEND);
    // Factors of one add each draw to the target unscaled: copies that move a vertex by 0.2 and
    // 0.1 leave 0.3.
    cache.blendFunc(GL_ONE, GL_ONE);
    cache.blendEquation(GL_FUNC_ADD);
    for (size_t k = 0; k < copies; ++k) {
        perCopy(k);
        drawFullScreenQuad();
    }
    // Left on, blending would add a later pass's output to its target instead of replacing it.
    cache.disable(GL_BLEND);
    endPass();
}

} // namespace

void Clay::addSubPass(const ClayBrushInputs& in, float r, float a, float strength, float height, bool add)
{
    // The force is relative to the radius: strength 0.1 at radius 2 sends 0.2. The reciprocal
    // needs a radius other than zero, here and in the other passes that divide by r.
    runBrushPass(
        *this, brushPrograms().ShaderClayAddSub, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec4(1.0f / r, a, height, r * strength)); },
        [&](size_t k) {
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            Shader::setUniform(BRUSH_NORMAL, add ? in.normals[k] : -in.normals[k]);
        });
}

void Clay::addSubDirPass(const ClayBrushInputs& in, float r, float a, float strength, float elevation, bool add)
{
    runBrushPass(
        *this, brushPrograms().ShaderClayAddSubDir, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec2(a, elevation)); },
        [&](size_t k) {
            // The sign is applied before the frame is built, so the frame turns over together with
            // the displacement.
            const vec3 n = add ? in.normals[k] : -in.normals[k];
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            Shader::setUniform(BRUSH_NORMAL, n * (strength * r));
            // Dividing the frame by r carries the radius into it, which is why the parameters hold
            // only the falloff and the elevation.
            sendFrame(scaledFrame(frameKeepingNormal(in.seconds[k], n, false), 1.0f / r));
        });
}

void Clay::stampPass(const ClayBrushInputs& in, float strength, bool add, bool centred)
{
    Texture2D* alpha = Rendering::instance().Alpha;
    // Returning here or below also skips the clear, so "Deformations" keeps what it held before.
    if (!alpha || in.copies() == 0)
        return;
    const float g = length(in.seconds[0]);
    // Written as a negated comparison so that a length that is not a number is refused as well.
    if (!(g > 0.0f))
        return;
    // The longer side of the image gets the factor 0.707 and the shorter one proportionally more:
    // 200 by 100 pixels give 0.707 and 1.414. The first copy's drag length g sets the reach and
    // the depth for all copies.
    const float w = float(alpha->width()), h = float(alpha->height()), m = std::max(w, h);
    const float reach = float(1.4142 * double(g));
    runBrushPass(
        *this, brushPrograms().ShaderClayAddSubStamp, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec3(0.707f * m / w, 0.707f * m / h, 1.0f / reach)); },
        [&](size_t k) {
            // The shift binds tighter than the mask, so this reads bit k: a mask of 2 marks only
            // copy 1. Such a copy gets its middle row negated, which flips the stamp.
            const bool mirrored = (in.mirrorMask >> k & 1u) != 0;
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            Shader::setUniform(BRUSH_NORMAL, in.normals[k] * (strength * (add ? g : -g)));
            // A centred stamp keeps the normal exact and adjusts the drag to it; otherwise the
            // drag stays exact and the normal gives way.
            sendFrame(centred ? frameKeepingNormal(in.seconds[k], in.normals[k], mirrored)
                              : frameKeepingDirection(in.seconds[k], in.normals[k], mirrored));
        },
        {}, {&BRUSH_ALPHA, alpha});
}

void Clay::creasePass(const ClayBrushInputs& in, float r, float a, float strength, bool inward)
{
    runBrushPass(
        *this, brushPrograms().ShaderClayCrease, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec2(1.0f / r, a)); },
        [&](size_t k) {
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            // The direction is chosen by the sign of the depth, not by flipping the normal as in
            // addSubDirPass, so the frame is the same inward and outward.
            Shader::setUniform(BRUSH_NORMAL, in.normals[k] * (strength * (inward ? -r : r)));
            sendFrame(frameKeepingNormal(in.seconds[k], in.normals[k], false));
        });
}

void Clay::deformPass(const ClayBrushInputs& in, float r, float a)
{
    runBrushPass(
        *this, brushPrograms().ShaderClayDeform, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec2(1.0f / r, a)); },
        [&](size_t k) {
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            // The displacement goes out as gathered, with no strength applied, so any scaling must
            // already be in seconds.
            Shader::setUniform(BRUSH_DISPLACEMENT, in.seconds[k]);
        });
}

void Clay::deformVolumePass(const ClayBrushInputs& in, float length, float r)
{
    // Sends the reciprocal of the squared radius, unlike the other passes: radius 2 gives 0.25.
    // The parameter length hides the vector function of that name inside this method.
    runBrushPass(
        *this, brushPrograms().ShaderClayDeformVolume, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec2(1.0f / (r * r), length)); },
        [&](size_t k) {
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            sendFrame(in.frames[k]);
        });
}

void Clay::smoothPass(const ClayBrushInputs& in, float amount, float r)
{
    runBrushPass(
        *this, brushPrograms().ShaderClaySmooth, in.copies(),
        [&] {
            Shader::setUniform(BRUSH_PARAMETERS, vec2(1.0f / r, amount));
            // The valence limit goes with the two half-edge textures bound below, so it must come
            // from the same mirror as they do.
            Shader::setUniform(BRUSH_MAX_VALENCE, walkBounds.valence);
        },
        [&](size_t k) { Shader::setUniform(BRUSH_CENTER, in.centres[k]); },
        {{&BRUSH_EDGES_HFE, edgesHFE.get()}, {&BRUSH_EDGES_VE, edgesVE.get()}});
}

void Clay::pinchPass(const ClayBrushInputs& in, float amount, float r)
{
    runBrushPass(
        *this, brushPrograms().ShaderClayPinch, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec2(1.0f / r, amount)); },
        [&](size_t k) { Shader::setUniform(BRUSH_CENTER, in.centres[k]); });
}

// The cosine is sent less one because the pass writes displacements, not rotated positions. No
// turn gives (0, 0) and moves nothing; a quarter turn gives (-1, 1).
void Clay::twistPass(const ClayBrushInputs& in, float cosine, float sine, float r)
{
    runBrushPass(
        *this, brushPrograms().ShaderClayTwist, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec3(1.0f / r, cosine - 1.0f, sine)); },
        [&](size_t k) {
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            Shader::setUniform(BRUSH_AXIS, in.normals[k]);
        });
}

void Clay::selectPaintPass(const ClayBrushInputs& in, float r, float a, float amount)
{
    runBrushPass(
        *this, brushPrograms().ShaderClaySelectPaint, in.copies(),
        [&] { Shader::setUniform(BRUSH_PARAMETERS, vec3(1.0f / r, a, amount)); },
        [&](size_t k) { Shader::setUniform(BRUSH_CENTER, in.centres[k]); });
}

void Clay::selectGradientPass(const ClayBrushInputs& in, float strength)
{
    const float squared = in.copies() == 0 ? 0.0f : dot(in.seconds[0], in.seconds[0]);
    // Compares squared lengths, so 1e-8 stands for a drag of 1e-4. A shorter drag passes zero
    // copies instead of returning early: the clear still runs and every weight becomes 0.
    const bool drags = squared >= 1e-8f;
    runBrushPass(
        *this, brushPrograms().ShaderClaySelectGradient, drags ? in.copies() : 0,
        [&] { Shader::setUniform(BRUSH_STRENGTH, strength); },
        [&](size_t k) {
            Shader::setUniform(BRUSH_CENTER, in.centres[k]);
            // Dividing by the squared length makes the dot product with an offset run from 0 at
            // the centre to 1 at the end of the drag. A drag of (2,0,0) sends (0.5,0,0), and the
            // offset (1,0,0) then gives 0.5.
            Shader::setUniform(BRUSH_DIRECTION, in.seconds[k] / squared);
        });
}

void Clay::fillDeformations(const vec3& value)
{
    // The clear acts on the draw buffer selected at that moment, so the selection must come first.
    // No program or draw is needed for a constant value.
    selectDrawBuffer(deformations);
    const GLfloat fill[4] = {value.x, value.y, value.z, 0.0f};
    glClearBufferfv(GL_COLOR, 0, fill);
}

} // namespace tav
