// The draw passes of the element layer: the plain pass of the built-in programs, the instanced pass
// of object shaders, the item pass of snakes and the curve lines (see ElementVBO.h).
//
// Matrices are composed in the order their transforms act (the element normalisation first) and
// sent untransposed as floats. `s` is the sign of the drawn transform's determinant: it turns the
// normals of mirrored objects round and picks the culled face.

#include "Math/Matrix4.h"
#include "OpenGL/OpenGLManager.h"
#include "OpenGL/Shader.h"
#include "OpenGL/ViewMatrices.h"
#include "Scene/Elements/ElementVBO.h"

#include <cmath>
#include <cstring>

namespace tav {

namespace {

// -1 for a mirroring transform, else +1; +1 whenever fast two-sided drawing shows both sides alike.
double determinantSign(const mat34& T, const TRenderState& state)
{
    if (ElementVBO::renderingFast() && state.twoSided)
        return 1.0;
    return dmat3Determinant(T.linear()) < 0.0 ? -1.0 : 1.0;
}

// The inverse transpose of the 3x3 part, scaled to determinant magnitude 1.
dmat3 unitNormalMatrix(const dmat3& linear)
{
    dmat3 n = dmat3Transpose(dmat3Inverse(linear));
    const double scale = std::cbrt(std::fabs(dmat3Determinant(n)));
    for (double& v : n.m)
        v = scale > 0.0 ? v / scale : v;
    return n;
}

dmat3 scaled(dmat3 m, double k)
{
    for (double& v : m.m)
        v *= k;
    return m;
}

// Normals of the transform into view space: its unit normal matrix, then the camera rotation.
mat3 viewNormalMatrix(const mat34& T, double sign)
{
    dmat3 n = unitNormalMatrix(T.linear());
    n *= viewMatrices.cameraRotation;
    return toMat3(scaled(n, sign * double(viewMatrices.handedness)));
}

void sendProjection(const char* uniform, const mat34& T, const Matrix4& viewProjection)
{
    Shader::setUniformMatrix4(uniform, toFloatMatrix4(transformTimesMatrix4(T, viewProjection)).data());
}

void sendIds(const char* uniform, InstanceIds ids, int32_t elementId)
{
    if (ids[3] < 0)
        ids[3] = elementId;
    Shader::setUniformIVec4(uniform, ids.data());
}

// The front and back render-flag words; they differ (in the flipped bit) only where the simple
// pass marks back faces of two-sided objects.
void sendRenderFlags(const char* uniform, const TRenderState& state, const Material& material, int shapeTag,
                     double sign)
{
    uint32_t words[2];
    if (state.kind == rtSIMPLE && state.twoSided && state.markBackFaces) {
        words[0] = material.renderFlags((sign < 0.0) != state.flipped, shapeTag);
        words[1] = words[0] ^ (1u << 4);
    } else {
        words[0] = words[1] = material.renderFlags(false, shapeTag);
    }
    float patterns[2];
    std::memcpy(patterns, words, sizeof patterns);
    Shader::setUniformVec2(uniform, patterns);
}

void sendMaterial(const char* colour, const char* light, const char* roughMetal, const Material& material,
                  bool relative)
{
    Shader::setUniform(colour, material.colorAlpha());
    Shader::setUniform(light, material.lightThick());
    Shader::setUniform(roughMetal, material.roughMetal(relative));
}

void setCulling(const TRenderState& state, double sign)
{
    OpenGLManager& cache = OpenGLManager::instance();
    if (state.twoSided) {
        cache.disable(GL_CULL_FACE);
        return;
    }
    cache.enable(GL_CULL_FACE);
    cache.cullFace((sign < 0.0) == state.flipped ? GL_BACK : GL_FRONT);
}

} // namespace

void ElementVBO::render(const TRenderState& state, const mat34& transform, const InstanceIds& ids,
                        const Material& material, int shapeTag, float)
{
    mat34 W = normalizationMatrix(1.0f);
    W *= transform;
    const double s = determinantSign(W, state);
    sendProjection("ProjectionModelViewMatrix", W, viewMatrices.viewProjection);
    if (state.kind != rtCOLOR && state.kind != rtSHADOW) {
        sendIds("ObjectItemsElement", ids, id);
        sendRenderFlags("RenderFlags", state, material, shapeTag, s);
        if (!renderingFast())
            Shader::setUniformMatrix3("NormalMatrix", viewNormalMatrix(W, s).m);
    }
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR && state.kind != rtSHADOW)
        sendMaterial("ObjectColorAlpha", "ObjectLightThick", "ObjectRoughMetal", material, isDataType1());
    setCulling(state, s);
    glDrawArrays(GL_TRIANGLES, 0, drawVertices);
}

void ElementVBO::renderInstanced(const TRenderState& state, const mat34& transform, const InstanceIds& ids,
                                 const Material& material, int shapeTag, float time, int instances)
{
    const mat34 N = normalizationMatrix(1.0f);
    mat34 W = N;
    W *= transform;
    const double s = determinantSign(W, state);
    Shader::setUniform("iTime", time);
    Shader::setUniform("iInstances", instances);
    // A program without user code places and turns the element with the plain pass's matrices.
    sendProjection("iProjViewModelMatrix", W, viewMatrices.viewProjection);
    Shader::setUniformMatrix3("iNormalMatrix", viewNormalMatrix(W, s).m);
    const mat34f matrices[2] = {toMat34f(N), toMat34f(transform)};
    Shader::setUniformMatrix4x3("iMatrices", matrices[0].m, 2);
    Shader::setUniformMatrix4x3("iWorldToModelMatrix", toMat34f(mat34Inverse(transform)).m);
    Shader::setUniformMatrix4("iProjViewMatrix", toFloatMatrix4(viewMatrices.viewProjection).data());
    const mat3 normals[3] = {mat3(), toMat3(unitNormalMatrix(transform.linear())),
                             toMat3(scaled(viewMatrices.cameraRotation, double(viewMatrices.handedness) * s))};
    Shader::setUniformMatrix3("iNormalMatrices", normals[0].m, 3);
    if (state.kind != rtCOLOR && state.kind != rtSHADOW) {
        sendIds("iObjectItemsElement", ids, id);
        sendRenderFlags("iRenderFlags", state, material, shapeTag, s);
    }
    sendMaterial("iObjectColorAlpha", "iObjectLightThick", "iObjectRoughMetal", material, isDataType1());
    setCulling(state, s);
    glDrawArraysInstanced(GL_TRIANGLES, 0, drawVertices, instances);
}

void ElementVBO::renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                             const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag,
                             float time, int instances)
{
    mat34 A = normalizationMatrix(1.0f);
    A *= itemA;
    mat34 B = A;
    if (twoItems)
        B *= itemB;
    mat34 placed = A;
    placed *= transform;
    const double s = determinantSign(placed, state);
    Shader::setUniform("Time", time);
    sendProjection("ProjectionModelViewMatrix", transform, viewMatrices.viewProjection);
    const mat34f items[2] = {toMat34f(A), toMat34f(B)};
    Shader::setUniformMatrix4x3("ItemMatrix", items[0].m, 2);
    sendIds("ObjectItemsElement", ids, id);
    sendRenderFlags("RenderFlags", state, material, shapeTag, s);
    if (!renderingFast()) {
        Shader::setUniformMatrix3("NormalMatrix", viewNormalMatrix(transform, s).m);
        const double secondSign = twoItems ? determinantSign(itemB, state) : 1.0;
        const mat3 itemNormals[2] = {toMat3(unitNormalMatrix(A.linear())),
                                     toMat3(scaled(unitNormalMatrix(B.linear()), secondSign))};
        Shader::setUniformMatrix3("ItemNormalMatrix", itemNormals[0].m, 2);
    }
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR)
        sendMaterial("ObjectColorAlpha", "ObjectLightThick", "ObjectRoughMetal", material, isDataType1());
    setCulling(state, s);
    glDrawArraysInstanced(GL_TRIANGLES, 0, drawVertices, instances);
}

void CurveVBO::drawCurve(const mat34& transform, const ColourBytes& colour)
{
    syncSubElements();
    const TRenderState lines(rtLINES, true, false, false);
    if (!beginRender(lines, false))
        return;
    mat34 W = normalizationMatrix(1.0f);
    W *= transform;
    sendProjection("ProjectionModelViewMatrix", W, viewMatrices.offsetViewProjection);
    Shader::setUniform("Color", colourFromBytes(colour));
    glDrawArrays(GL_LINES, 0, drawVertexCount());
    endRender(lines, false);
}

} // namespace tav
