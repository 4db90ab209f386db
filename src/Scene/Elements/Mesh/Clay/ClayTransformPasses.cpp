// The clay's transform brushes: one draw of the displacement of every vertex about the pivot into
// "Deformations", without blending. A step whose reference point gives no defined transform (a
// denominator of at most 1e-5, or not finite) leaves "Deformations" cleared.

#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"

#include <cmath>
#include <string>

namespace tav {

namespace {

const std::string TRANSFORM_VERTS_INFO = "VertsInfo", TRANSFORM_POSITIONS = "Positions", TRANSFORM_CENTER = "center",
                  TRANSFORM_ROTATION = "rotation", TRANSFORM_DELTA = "delta", TRANSFORM_AXIS = "axis",
                  TRANSFORM_MODIF = "modif", TRANSFORM_R = "R", TRANSFORM_ANGLE = "angle";

constexpr float TRANSFORM_TINY = 1e-5f;

// A denominator the transform may divide by.
bool usableDenominator(float d) { return std::isfinite(d) && std::fabs(d) > TRANSFORM_TINY; }

// The pair's (A, B): the moved and the lever axis; zero outside the table.
struct AxisPairVectors {
    vec3 A, B;
};
AxisPairVectors axisPairVectors(int pair)
{
    if (pair < 0 || pair >= SCULPT_AXIS_PAIR_COUNT)
        return {};
    return {unitAxis(sculptAxisPairs[pair].first), unitAxis(sculptAxisPairs[pair].second)};
}

// Clears "Deformations" and, when `draws`, runs the program once with the pivot set.
template <class SetUniforms>
void runTransformPass(Clay& clay, Shader* program, const vec3& c, bool draws, SetUniforms&& setUniforms)
{
    selectDrawBuffer(clay.deformations);
    const GLfloat zero[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, zero);
    if (!draws)
        return;
    const PassInput inputs[] = {{&TRANSFORM_VERTS_INFO, clay.vertsInfo.get()},
                                {&TRANSFORM_POSITIONS, clay.positions[size_t(clay.positionsIndex.current)]}};
    beginPass(program, clay.deformations, inputs, 2);
    Shader::setUniform(TRANSFORM_CENTER, c);
    setUniforms();
    drawFullScreenQuad();
    endPass();
}

// The right-handed rotation by t about coordinate axis `axis`, as a column-major 3x3 (a point
// times it, in the storage of the matrix types).
mat3 axisRotation(int axis, float t)
{
    mat3 R;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const float c = std::cos(t), s = std::sin(t);
    R.m[3 * i + i] = c;
    R.m[3 * i + j] = s;
    R.m[3 * j + i] = -s;
    R.m[3 * j + j] = c;
    return R;
}

ShaderManager& transformPrograms() { return ShaderManager::instance(); }

} // namespace

void Clay::rotatePass(const vec3& c, const vec3& axis, float h)
{
    // Rx first, then Ry, then Rz.
    mat3 R = axisRotation(0, h * axis.x);
    R *= axisRotation(1, h * axis.y);
    R *= axisRotation(2, h * axis.z);
    for (int k = 0; k < 3; ++k)
        R.m[4 * k] -= 1.0f;
    runTransformPass(*this, transformPrograms().ShaderClayRotate, c, true,
                     [&] { Shader::setUniformMatrix3(TRANSFORM_ROTATION, R.m); });
}

void Clay::scalePass(const vec3& c, float h)
{
    runTransformPass(*this, transformPrograms().ShaderClayScale, c, true,
                     [&] { Shader::setUniform(TRANSFORM_DELTA, vec3(h, h, h)); });
}

void Clay::scaleDirectionPass(const vec3& c, const ClayBrushInputs& in, const vec3& axis)
{
    const vec3 n = normalizedVec3f(axis);
    const float den = in.copies() == 0 ? 0.0f : dot(in.centres[0] - c, n);
    const bool draws = usableDenominator(den);
    const float g = draws ? dot(in.seconds[0] - c, n) / den - 1.0f : 0.0f;
    runTransformPass(*this, transformPrograms().ShaderClayScale, c, draws && std::isfinite(g),
                     [&] { Shader::setUniform(TRANSFORM_DELTA, n * g); });
}

void Clay::skewPass(const vec3& c, const ClayBrushInputs& in, int axisPair)
{
    const AxisPairVectors p = axisPairVectors(axisPair);
    const float den = in.copies() == 0 ? 0.0f : dot(in.centres[0] - c, p.B);
    const bool draws = usableDenominator(den);
    const float g = draws ? dot(in.seconds[0] - in.centres[0], p.A) / den : 0.0f;
    runTransformPass(*this, transformPrograms().ShaderClaySkew, c, draws && std::isfinite(g), [&] {
        Shader::setUniform(TRANSFORM_AXIS, p.A * g);
        Shader::setUniform(TRANSFORM_MODIF, p.B);
    });
}

void Clay::bendPass(const vec3& c, const ClayBrushInputs& in, int axisPair, float h)
{
    const AxisPairVectors p = axisPairVectors(axisPair);
    const bool bends = std::fabs(h) >= TRANSFORM_TINY && in.copies() != 0;
    const float R = bends ? dot(in.centres[0] - c, p.A) / h : 0.0f;
    runTransformPass(*this, transformPrograms().ShaderClayBend, c, bends && usableDenominator(R), [&] {
        Shader::setUniform(TRANSFORM_AXIS, p.A);
        Shader::setUniform(TRANSFORM_MODIF, p.B);
        Shader::setUniform(TRANSFORM_R, R);
    });
}

void Clay::taperPass(const vec3& c, int axisPair, float h)
{
    const AxisPairVectors p = axisPairVectors(axisPair);
    runTransformPass(*this, transformPrograms().ShaderClayTaper, c, true, [&] {
        Shader::setUniform(TRANSFORM_AXIS, p.A * -std::tan(h));
        Shader::setUniform(TRANSFORM_MODIF, p.B);
    });
}

void Clay::swirlPass(const vec3& c, int axisPair, float h)
{
    const ShaderManager& programs = transformPrograms();
    Shader* const variants[3] = {programs.ShaderClaySwirlX, programs.ShaderClaySwirlY, programs.ShaderClaySwirlZ};
    const int axis = ((axisPair % 3) + 3) % 3;
    runTransformPass(*this, variants[axis], c, true, [&] { Shader::setUniform(TRANSFORM_ANGLE, h); });
}

} // namespace tav
