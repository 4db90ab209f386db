// Drawing a curve: its line vertices (two per segment) and the plain and item passes of the curve
// programs, which write the ids and the curve's render flags into the G-buffer.

#include "Scene/Elements/Curve/Curve.h"

#include "Math/Matrix4.h"
#include "Memory/ScratchArray.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/ElementPassUniforms.h"

namespace tav {

namespace {

// VALUE_CURVE (1 << 26) with FLAG_NON_EMPTY (1 << 29) of the shader include RenderFlags: the
// compositing passes know curve pixels by it.
constexpr uint32_t CURVE_RENDER_FLAGS = 0x24000000u;

const std::string U_CURVE_ITEM_MATRIX = "ItemMatrix";

} // namespace

bool Curve::buildGeometry()
{
    if (invalid || isEmpty())
        return false;
    if (!buffersDirty())
        return true;
    const bool stroking = deforming && ScratchPad3::capacity<vec3>() >= points.size();
    if (stroking) {
        // During a stroke every second build uploads: the stroke's events outpace the frames.
        const bool upload = strokeDraws % 2 == 1;
        ++strokeDraws;
        if (!upload)
            return true;
    }
    const vec3* working = stroking ? ScratchPad3::instance().array<vec3>(points.size()) : nullptr;
    const auto at = [&](int p) { return working ? working[p] : points[size_t(p)].position; };
    const size_t count = 2 * segments.size();
    ScratchArray<vec3, ScratchPad0> vertices(count);
    for (size_t s = 0; s < segments.size(); ++s) {
        vertices[2 * s] = at(segments[s].a);
        vertices[2 * s + 1] = at(segments[s].b);
    }
    buffers.back()->upload(vertices.data(), int(count * sizeof(vec3)));
    setBuffersDirty(false);
    setDrawVertexCount(int(count));
    arraysReady = false;
    return true;
}

void Curve::render(const TRenderState&, const mat34& transform, const InstanceIds& ids, const Material&, int, float)
{
    mat34 W = normalizationMatrix(1.0f);
    W *= transform;
    sendProjection(U_PROJECTION_MODEL_VIEW, W, viewMatrices.viewProjection);
    sendIds(U_OBJECT_ITEMS_ELEMENT, ids, id);
    sendRenderFlagWords(U_RENDER_FLAGS, CURVE_RENDER_FLAGS, CURVE_RENDER_FLAGS);
    glDrawArrays(GL_LINES, 0, drawVertexCount());
}

void Curve::renderItems(const TRenderState&, const mat34& transform, const mat34& itemA, bool twoItems,
                        const mat34& itemB, const InstanceIds& ids, const Material&, int, float, int instances)
{
    sendProjection(U_PROJECTION_MODEL_VIEW, transform, viewMatrices.viewProjection);
    mat34 A = normalizationMatrix(1.0f);
    A *= itemA;
    mat34 B = A;
    if (twoItems)
        B *= itemB;
    const mat34f items[2] = {toMat34f(A), toMat34f(B)};
    Shader::setUniformMatrix4x3(U_CURVE_ITEM_MATRIX, items[0].m, 2);
    sendIds(U_OBJECT_ITEMS_ELEMENT, ids, id);
    sendRenderFlagWords(U_RENDER_FLAGS, CURVE_RENDER_FLAGS, CURVE_RENDER_FLAGS);
    glDrawArraysInstanced(GL_LINES, 0, drawVertexCount(), instances);
}

} // namespace tav
