// The rounded box: the shared rounded-box template (makeRoundedBoxMesh) drawn through an object
// shader whose vertex code places each of the template's 21 pieces by the box half extents and the
// rounding radius, the uniform b = (hx, hy, hz, c). One template serves every size, so resizing a
// rigid body never rebuilds geometry.

#include "Assert.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"

#include <cstdio>
#include <string>

namespace tav {

namespace {

// How component k of the template is placed: p scaled by `scale`, then `offset` added. Component 0
// holds the six faces of the cube [-1, 1]³, pushed out along their normals; 1 to 8 the octant patches
// of the unit sphere, moved to the box corners; 9 to 20 the quarter cylinders, stretched along their
// box edge and moved onto it.
struct PiecePlacement {
    const char* scale;
    const char* offset;
};

const PiecePlacement ROUNDED_BOX_PIECES[] = {
    {"b.xyz", "iNormal * b.w"},
    {"b.w", "vec3(b.x, b.y, b.z)"},
    {"b.w", "vec3(b.x, -b.y, b.z)"},
    {"b.w", "vec3(b.x, -b.y, -b.z)"},
    {"b.w", "vec3(b.x, b.y, -b.z)"},
    {"b.w", "vec3(-b.x, b.y, b.z)"},
    {"b.w", "vec3(-b.x, -b.y, b.z)"},
    {"b.w", "vec3(-b.x, -b.y, -b.z)"},
    {"b.w", "vec3(-b.x, b.y, -b.z)"},
    {"vec3(b.w, b.w, b.z)", "vec3(b.x, b.y, 0)"},
    {"vec3(b.w, b.y, b.w)", "vec3(b.x, 0, b.z)"},
    {"vec3(b.w, b.w, b.z)", "vec3(b.x, -b.y, 0)"},
    {"vec3(b.w, b.y, b.w)", "vec3(b.x, 0, -b.z)"},
    {"vec3(b.x, b.w, b.w)", "vec3(0, b.y, -b.z)"},
    {"vec3(b.x, b.w, b.w)", "vec3(0, b.y, b.z)"},
    {"vec3(b.x, b.w, b.w)", "vec3(0, -b.y, b.z)"},
    {"vec3(b.x, b.w, b.w)", "vec3(0, -b.y, -b.z)"},
    {"vec3(b.w, b.w, b.z)", "vec3(-b.x, b.y, 0)"},
    {"vec3(b.w, b.y, b.w)", "vec3(-b.x, 0, b.z)"},
    {"vec3(b.w, b.w, b.z)", "vec3(-b.x, -b.y, 0)"},
    {"vec3(b.w, b.y, b.w)", "vec3(-b.x, 0, -b.z)"},
};

const char* const ROUNDED_BOX_DECLARATIONS = "uniform vec4 b; \n";

// The vertex local code: one line per component case inside the switch on the component number.
std::string roundedBoxLocalCode()
{
    std::string code = "vec3 p = iMatrices[LOCAL] * vec4(iPosition, 1); \nivec3 k = iComponentPatchFace; \n"
                       "switch (k.x) \n{\n";
    int component = 0;
    for (const PiecePlacement& piece : ROUNDED_BOX_PIECES) {
        char line[128];
        std::snprintf(line, sizeof line, "case %2d: p *= %s; p += %s; break;\n", component++, piece.scale,
                      piece.offset);
        code += line;
    }
    code += "}\nlPosition = p; \nlNormal = iNormalMatrices[LOCAL] * iNormal; \nvComponentPatchFace = ivec3(0); \n";
    return code;
}

ObjectShader* newRoundedBoxShader()
{
    auto* shader = new ObjectShader();
    shader->enabled = true;
    // On even while object shaders are switched off: rigid bodies always draw their boxes.
    shader->markChanged();
    for (int i = 0; i < ObjectShader::SECTION_COUNT; ++i)
        shader->sections[size_t(i)] = objectShaderDefaultCode[size_t(i)];
    shader->sections[0] = ROUNDED_BOX_DECLARATIONS;
    shader->sections[1] = roundedBoxLocalCode();
    return shader;
}

} // namespace

Shader* BoxRounded::enableShader()
{
    if (!gCustomShaderBoxRoundedMesh)
        gCustomShaderBoxRoundedMesh = Shared<ObjectShader>(newRoundedBoxShader());
    const Mesh* m = mesh.object;
    // The assertion's text names the call; the code is fixed, so only a driver that cannot compile
    // it stops here.
    // clang-format off
    TAV_ASSERT(gCustomShaderBoxRoundedMesh->use(ShaderCodeKey(m->Type(),false,true,false,tav::Rendering::instance().RenderStyle,tav::Rendering::instance().RenderStylePBRorCOLOR() ? rtOPAQUE : rtSIMPLE,m->getDataType())));
    // clang-format on
    return gCustomShaderBoxRoundedMesh->programs[Rendering::instance().RenderStyle].object;
}

void drawRoundedBox(const TRenderState& state, const mat34& T, const vec3& halfExtents, float rounding,
                    const InstanceIds& ids, const Material& material, int shapeTag)
{
    // Held for the call: a release of the primitive meshes cannot take the template away mid-draw.
    const Shared<Mesh> box = BoxRounded::instance().mesh;
    if (!box || !box->beginRender(state, true))
        return;
    Shader::setUniform("b", vec4(halfExtents.x, halfExtents.y, halfExtents.z, rounding));
    box->renderInstanced(state, T, ids, material, shapeTag, 0.0f, 1);
    box->endRender(state, true);
}

} // namespace tav
