/*
 * Sends the uniforms that place, identify and shade one draw, and sets the face culling to match.
 * sendPlacement and sendItemPlacement take the determinant sign of the whole placement, pass it
 * through the flag and normal helpers and answer it, so that the caller can hand the same sign to
 * setCulling. Transforms apply left to right: `A *= B` means A, then B. The camera comes from the
 * shared viewMatrices, which must already be those of the current view.
 */
#include "Scene/Elements/ElementPassUniforms.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/ElementVBO.h"

#include <cmath>
#include <cstring>
#include <string>

namespace tav {

namespace {

// The item pass's own, named once as those of ElementPassUniforms.h.
const std::string U_ITEM_MATRIX = "ItemMatrix", U_ITEM_NORMAL_MATRIX = "ItemNormalMatrix";

} // namespace

double determinantSign(const mat34& T, const TRenderState& state)
{
    if (ElementVBO::renderingFast() && state.twoSided)
        return 1.0;
    // A flattened transform, with determinant 0, counts as not mirrored.
    return dmat3Determinant(T.linear()) < 0.0 ? -1.0 : 1.0;
}

dmat3 unitNormalMatrix(const dmat3& linear)
{
    dmat3 n = dmat3Transpose(dmat3Inverse(linear));
    // Dividing a 3x3 matrix by s divides its determinant by s³, hence the cube root. Scaling by 2
    // gives an inverse transpose of 0.5 times the identity, determinant 0.125 and scale 0.5, so
    // the identity results. A scale of 0 leaves the entries undivided.
    const double scale = std::cbrt(std::fabs(dmat3Determinant(n)));
    for (double& v : n.m)
        v = scale > 0.0 ? v / scale : v;
    return n;
}

mat3 viewNormalMatrix(const mat34& T, double sign)
{
    dmat3 n = unitNormalMatrix(T.linear());
    n *= viewMatrices.cameraRotation;
    return toMat3(scaledMatrix(n, sign * double(viewMatrices.handedness)));
}

void sendProjection(const std::string& uniform, const mat34& T, const Matrix4& viewProjection)
{
    Shader::setUniformMatrix4(uniform, toFloatMatrix4(transformTimesMatrix4(T, viewProjection)).data());
}

void sendIds(const std::string& uniform, InstanceIds ids, int32_t elementId)
{
    if (ids[3] < 0)
        ids[3] = elementId;
    Shader::setUniformIVec4(uniform, ids.data());
}

void sendRenderFlags(const std::string& uniform, const TRenderState& state, const Material& material, int shapeTag,
                     double sign)
{
    if (state.kind == rtSIMPLE && state.twoSided && state.markBackFaces) {
        // Mirroring and flipping cancel out, so the flag is asked for when just one of them holds.
        const uint32_t front = material.renderFlags((sign < 0.0) != state.flipped, shapeTag);
        sendRenderFlagWords(uniform, front, front ^ (1u << 4));
    } else {
        const uint32_t both = material.renderFlags(false, shapeTag);
        sendRenderFlagWords(uniform, both, both);
    }
}

void sendRenderFlagWords(const std::string& uniform, uint32_t front, uint32_t back)
{
    const uint32_t words[2] = {front, back};
    float patterns[2];
    // The bits are copied, not converted: a numeric conversion would round large words and change
    // the pattern.
    std::memcpy(patterns, words, sizeof patterns);
    Shader::setUniformVec2(uniform, patterns);
}

void sendMaterial(const std::string& colour, const std::string& light, const std::string& roughMetal,
                  const Material& material, bool relative)
{
    Shader::setUniform(colour, material.colorAlpha());
    Shader::setUniform(light, material.lightThick());
    Shader::setUniform(roughMetal, material.roughMetal(relative));
}

double sendPlacement(const TRenderState& state, const mat34& placed, const InstanceIds& ids, int32_t elementId,
                     const Material& material, int shapeTag)
{
    const double s = determinantSign(placed, state);
    sendProjection(U_PROJECTION_MODEL_VIEW, placed, viewMatrices.viewProjection);
    if (state.kind != rtCOLOR && state.kind != rtSHADOW) {
        sendIds(U_OBJECT_ITEMS_ELEMENT, ids, elementId);
        sendRenderFlags(U_RENDER_FLAGS, state, material, shapeTag, s);
        if (!ElementVBO::renderingFast())
            Shader::setUniformMatrix3(U_NORMAL_MATRIX, viewNormalMatrix(placed, s).m);
    }
    return s;
}

double sendItemPlacement(const TRenderState& state, const mat34& transform, const mat34& normalization,
                         const mat34& itemA, bool twoItems, const mat34& itemB, const InstanceIds& ids,
                         int32_t elementId, const Material& material, int shapeTag)
{
    mat34 A = normalization;
    A *= itemA;
    mat34 B = A;
    if (twoItems)
        B *= itemB;
    mat34 placed = A;
    placed *= transform;
    const double s = determinantSign(placed, state);
    sendProjection(U_PROJECTION_MODEL_VIEW, transform, viewMatrices.viewProjection);
    const mat34f items[2] = {toMat34f(A), toMat34f(B)};
    Shader::setUniformMatrix4x3(U_ITEM_MATRIX, items[0].m, 2);
    sendIds(U_OBJECT_ITEMS_ELEMENT, ids, elementId);
    sendRenderFlags(U_RENDER_FLAGS, state, material, shapeTag, s);
    if (!ElementVBO::renderingFast()) {
        Shader::setUniformMatrix3(U_NORMAL_MATRIX, viewNormalMatrix(transform, s).m);
        // NormalMatrix already carries s, the sign of A followed by `transform`, so the second
        // item adds only itemB's own sign. With s = -1 and a mirroring itemB the product is +1, as
        // two mirrorings cancel.
        const double secondSign = twoItems ? determinantSign(itemB, state) : 1.0;
        const mat3 itemNormals[2] = {toMat3(unitNormalMatrix(A.linear())),
                                     toMat3(scaledMatrix(unitNormalMatrix(B.linear()), secondSign))};
        Shader::setUniformMatrix3(U_ITEM_NORMAL_MATRIX, itemNormals[0].m, 2);
    }
    return s;
}

void setCulling(const TRenderState& state, double sign)
{
    OpenGLManager& cache = OpenGLManager::instance();
    if (state.twoSided) {
        cache.disable(GL_CULL_FACE);
        return;
    }
    cache.enable(GL_CULL_FACE);
    // Mirrored but not flipped compares true with false and culls the front faces, because
    // mirroring reverses the winding; mirrored and flipped compares equal and culls the back ones.
    cache.cullFace((sign < 0.0) == state.flipped ? GL_BACK : GL_FRONT);
}

} // namespace tav
