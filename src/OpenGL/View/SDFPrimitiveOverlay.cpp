/*
 * Draws one SDF primitive as an overlay by stretching a shared cube over the shape's bounds and
 * letting the enabled program march the shape within them. The record is first put into its
 * evaluation form, and the bounds, the placement and the shape uniforms are all taken from that
 * form. Matrix products read left to right in the order in which they apply to a point. The
 * program has to be enabled before its uniforms are sent, and these have to be in place before the
 * draw call.
 */
#include "OpenGL/View/SDFPrimitiveOverlay.h"

#include "Math/Matrix4.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Tools/SDFTool/SDFGroupLayout.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <algorithm>
#include <array>
#include <string>

namespace tav {

namespace {

// The box is grown by this share of its smallest extent, so that no surface touches it.
constexpr double BOX_MARGIN = 0.02;
// The programs march a fixed number of steps.
constexpr int OVERLAY_ITERATIONS = 100;

const std::string U_M = "m", U_IDS_OUT = "iObjectItemsElement", U_SEGMENTS = "BEZIER_SEGMENTS",
                  U_ITERATIONS = "MAX_ITERATIONS", U_IDS = "ids", U_DIMS_R = "dims_r", U_THICKNESS = "THICKNESS",
                  U_STEP = "step", U_N = "nn", U_SECTION = "section", U_BEZIER = "bezier",
                  U_OBB_CENTER = "iOBB_center", U_OBB_HALF_SIZE = "iOBB_half_size", U_DEPTH_OFFSET = "depth_offset",
                  U_COLOR = "color", U_SCREEN_TO_MODEL = "iScreenToModel", U_MODEL_TO_SCREEN = "iModelToScreen",
                  U_RESOLUTION = "iResolution";

void sendMatrix(const std::string& name, const Matrix4& M)
{
    const std::array<float, 16> values = toFloatMatrix4(M);
    Shader::setUniformMatrix4(name, values.data());
}

} // namespace

void drawSDFPrimitive(SDFPrimitive record, const mat34& world, const InstanceIds& ids)
{
    const bool withIds = ids[0] != 0 || ids[1] != 0 || ids[2] != 0 || ids[3] != 0;
    // Changes only the by-value copy, so the caller's record stays as it was. It has to run before
    // the bounds, centerOffset and the packed uniforms are read, as they must all describe the
    // same form.
    record.evaluationForm();
    ShaderManager& shaders = ShaderManager::instance();
    if (!shaders.compileSDFShaders())
        return;
    Shader* program = withIds ? shaders.ShaderSimpleSDFIds : shaders.ShaderSimpleSDF;
    if (!program || !program->enable())
        return;
    const Shared<Mesh> cube = SimpleCube::instance().mesh;
    if (!cube)
        return;

    // Extents of 4, 2 and 1 give a margin of 0.02 * 1 = 0.02; taking the smallest extent keeps the
    // margin small on thin shapes.
    Box box = record.arrayBounds();
    const dvec3 extent = box.size();
    box.grow(BOX_MARGIN * std::min(extent.x, std::min(extent.y, extent.z)));
    // The program evaluates the shape about its own origin: a centre moved by the evaluation form
    // goes into the placement instead.
    const dvec3 offset(record.centerOffset);
    // With an offset of (0, 0, 3), a box spanning z 2 to 4 becomes -1 to 1, and the model matrix
    // moves it back by 3 before applying the world placement.
    box = Box(box.min - offset, box.max - offset);
    mat34 model;
    model.setTranslation(offset);
    model *= world;

    mat34 cubeToModel = cube->normalizationMatrix(1.0f);
    cubeToModel *= box.toMatrix();
    cubeToModel *= model;

    const Rendering& rendering = Rendering::instance();
    sendMatrix(U_M, transformTimesMatrix4(cubeToModel, viewMatrices.viewProjection));
    if (withIds)
        Shader::setUniformIVec4(U_IDS_OUT, ids.data());
    Shader::setUniform(U_SEGMENTS, rendering.SDFSegments);
    Shader::setUniform(U_ITERATIONS, OVERLAY_ITERATIONS);
    // Integer vectors go through the raw GL call, which needs the location. The array kind sits in
    // the top byte of the third component: kind 2 is sent as 0x02000000.
    if (const int at = Shader::location(U_IDS); at >= 0)
        glUniform3i(at, record.shape, record.shellMode, effectiveArrayKind(record) << 24);
    // Full sizes become half sizes, so dims of (4, 2, 6) arrive as (2, 1, 3), with the shape
    // parameter in w.
    Shader::setUniform(U_DIMS_R, vec4(record.dims.x / 2, record.dims.y / 2, record.dims.z / 2, record.shapeParam));
    Shader::setUniform(U_THICKNESS, record.shellThickness * 0.5f);
    float step[4];
    int32_t n[4];
    packSDFArray(record, step, n);
    Shader::setUniform(U_STEP, vec4(step[0], step[1], step[2], step[3]));
    Shader::setUniformIVec4(U_N, n);
    Shader::setUniform(U_SECTION, vec2(record.profile.x, record.profile.y));
    float bezier[16];
    packSDFBezier(record, bezier);
    Shader::setUniformMatrix4(U_BEZIER, bezier);
    Shader::setUniform(U_OBB_CENTER, vec3(box.center()));
    Shader::setUniform(U_OBB_HALF_SIZE, vec3(box.size() * 0.5));
    Shader::setUniform(U_DEPTH_OFFSET, -viewMatrices.depthOffset);
    Shader::setUniform(U_COLOR, rendering.SelectionColor);
    // Takes a point from screen to device, to world, to model space; the matrix sent after it is
    // the same chain reversed, so a change to one needs its counterpart in the other.
    sendMatrix(U_SCREEN_TO_MODEL,
               screenToDevice() * viewMatrices.inverseViewProjection * widenToMatrix4(mat34Inverse(model)));
    sendMatrix(U_MODEL_TO_SCREEN, widenToMatrix4(model) * viewMatrices.viewProjection * deviceToScreen());
    const std::array<int32_t, 2>& viewport = rendering.frameUniforms.viewport;
    Shader::setUniform(U_RESOLUTION, vec2(float(viewport[0]), float(viewport[1])));

    const TRenderState pass(rtTRANSPARENT, true, false, false);
    if (!cube->beginRender(pass, false))
        return;
    glDrawArrays(GL_TRIANGLES, 0, cube->drawVertexCount());
    cube->endRender(pass, false);
}

} // namespace tav
