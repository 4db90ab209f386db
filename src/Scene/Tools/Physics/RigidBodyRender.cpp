// Drawing of tav::RigidBody: its shape drawn by code with the immediate shapes (ShapeDrawing.h),
// through the box programs for boxes, the revolution programs for the round shapes and the
// rounded-box object shader for a rounded box.

#include "Scene/Tools/Physics/RigidBody.h"

#include "Assert.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"

namespace tav {

namespace {

// The shape tag of the render flags: static and dynamic rigid bodies.
constexpr int STATIC_BODY_TAG = 3;
constexpr int DYNAMIC_BODY_TAG = 4;
// Round shapes draw their rounded forms above this radius.
constexpr float ROUNDING_DRAWN = 0.001f;

// One family's programs: with materials, plain, fast, depth only.
struct ShapePrograms {
    Shader* materials;
    Shader* plain;
    Shader* fast;
    Shader* depthOnly;
};

Shader* programForPass(const ShapePrograms& family, int passKind)
{
    switch (passKind) {
    case rtOPAQUE:
    case rtTRANSPARENT: return family.materials;
    case rtSIMPLE: return Rendering::instance().RenderFast ? family.fast : family.plain;
    case rtSHADOW: return family.depthOnly;
    default: TAV_ASSERT(false && "no rigid body shader"); return nullptr;
    }
}

} // namespace

Shader* RigidBody::selectShader(Element*, const TRenderState& pass)
{
    // Added and emissive materials go to the colour-only overlay, which has no shape program: the
    // body is left out of that pass.
    if (pass.kind == rtOVERLAY)
        return nullptr;
    if (isRoundedBox())
        return BoxRounded::instance().enableShader();
    const ShaderManager& programs = ShaderManager::instance();
    const ShapePrograms box{programs.ShaderBoxRenderPBR, programs.ShaderBoxRender, programs.ShaderBoxRenderFast,
                            programs.ShaderBoxRenderDepthOnly};
    const ShapePrograms revolved{programs.ShaderRevolutionRenderPBR, programs.ShaderRevolutionRender,
                                 programs.ShaderRevolutionRenderFast, programs.ShaderRevolutionRenderDepthOnly};
    return programForPass(shape == ShapeBox ? box : revolved, pass.kind);
}

void RigidBody::render(Element*, const TRenderState& pass, const mat34& A, const mat34& B, const InstanceIds& ids)
{
    const mat34 T = composeTransforms(A, B);
    const vec4 e = effectiveDimensions();
    const int tag = isStatic ? STATIC_BODY_TAG : DYNAMIC_BODY_TAG;
    switch (shape) {
    case ShapeBox:
        if (isRoundedBox())
            drawRoundedBox(pass, T, vec3(e.x, e.y, e.z), e.w, ids, material, tag);
        else
            drawBox(pass, T, vec3(e.x, e.y, e.z), ids, material, tag);
        break;
    case ShapeSphere: drawSphere(pass, T, e.x, ids, material, tag); break;
    case ShapeCapsule: drawCapsule(pass, T, e.x, e.y, ids, material, tag); break;
    case ShapeTwoSpheres: drawMultiSphere(pass, T, e.x, e.z, e.y, ids, material, tag); break;
    case ShapeCylinder:
        if (e.w > ROUNDING_DRAWN)
            drawRoundedCylinder(pass, T, e.x, e.y, e.w, ids, material, tag);
        else
            drawCylinder(pass, T, e.x, e.y, ids, material, tag);
        break;
    case ShapeCone:
        if (e.w > ROUNDING_DRAWN)
            drawRoundedConeShape(pass, T, e.x, e.y, e.w, ids, material, tag);
        else
            drawCone(pass, T, e.x, e.y, ids, material, tag);
        break;
    default: break;
    }
}

} // namespace tav
