// The draw passes of the element layer: the plain pass of the built-in programs, the instanced pass
// of object shaders, the item pass of snakes and the curve lines (see ElementVBO.h).
//
// Matrices are composed in the order their transforms act (the element normalisation first) and
// sent untransposed as floats; `s` is the determinant sign of ElementPassUniforms.h.

#include "Math/Matrix4.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/ElementPassUniforms.h"
#include "Scene/Elements/ElementVBO.h"

namespace tav {

void ElementVBO::render(const TRenderState& state, const mat34& transform, const InstanceIds& ids,
                        const Material& material, int shapeTag, float)
{
    mat34 W = normalizationMatrix(1.0f);
    W *= transform;
    const double s = sendPlacement(state, W, ids, id, material, shapeTag);
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR && state.kind != rtSHADOW)
        sendMaterial(U_OBJECT_COLOR_ALPHA, U_OBJECT_LIGHT_THICK, U_OBJECT_ROUGH_METAL, material, isDataType1());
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
                             toMat3(scaledMatrix(viewMatrices.cameraRotation, double(viewMatrices.handedness) * s))};
    Shader::setUniformMatrix3("iNormalMatrices", normals[0].m, 3);
    if (state.kind != rtCOLOR && state.kind != rtSHADOW) {
        sendIds(U_I_OBJECT_ITEMS_ELEMENT, ids, id);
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
    Shader::setUniform("Time", time);
    const double s = sendItemPlacement(state, transform, normalizationMatrix(1.0f), itemA, twoItems, itemB, ids, id,
                                       material, shapeTag);
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR)
        sendMaterial(U_OBJECT_COLOR_ALPHA, U_OBJECT_LIGHT_THICK, U_OBJECT_ROUGH_METAL, material, isDataType1());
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
    sendProjection(U_PROJECTION_MODEL_VIEW, W, viewMatrices.offsetViewProjection);
    Shader::setUniform("Color", colourFromBytes(colour));
    glDrawArrays(GL_LINES, 0, drawVertexCount());
    endRender(lines, false);
}

} // namespace tav
