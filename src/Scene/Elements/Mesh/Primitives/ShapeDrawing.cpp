// The uniforms of the immediate shapes, the revolving shapes, bones, boxes and box outlines (see
// ShapeDrawing.h).

#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"

#include "Math/DirectionFrames.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/ElementPassUniforms.h"
#include "Scene/Elements/Mesh/Primitives/ShapeProfiles.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tav {

namespace {

// One face per instance.
constexpr int BOX_FACES = 6;
// The strip of drawBox and the lines of drawBoxOverlay both take this count, so changing it alters
// solid boxes and outlines together.
constexpr int BOX_FACE_VERTICES = 4;
// The bone tag's single sphere is drawn a little larger, so that it shows over the joint it marks.
constexpr double BONE_SPHERE_GROWTH = 1.01;
constexpr int BONE_TAG = 2;
// An empty flag word with the curve tag: the render flags of box outlines.
constexpr uint32_t OUTLINE_FLAGS = (1u | 8u) << 26;
// The box programs' placement, which boxes and box outlines both set.
const std::string U_BOX_CENTER = "center", U_BOX_HALF_EXTENTS = "half_extents";

// The common end of the revolving shapes: the profile and object uniforms go first, then one
// instance is drawn per profile segment. A sphere's 17 points give 16 instances of 68 vertices
// each; a profile of fewer than two points gives 0 instances and so draws nothing.
void drawRevolved(const ShapeProfile& profile, const TRenderState& state, const mat34& T, const InstanceIds& ids,
                  const Material& material, int shapeTag)
{
    drawRevolvedProfile(profile, state, T, ids, material, shapeTag);
    Shader::setUniform("angle", REVOLUTION_STEP_ANGLE);
    // The vertices come from their numbers alone, but a core-profile context still needs a vertex
    // array bound for the draw call.
    bindAttributelessVertexArray();
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, REVOLUTION_SEGMENT_VERTICES, profile.segmentCount());
}

bool isOverlayDraw(const InstanceIds& ids) { return (ids[0] & OVERLAY_ID_BITS) != 0; }

mat34 translatedAlongZ(double z, const mat34& T)
{
    mat34 placed = diagonalTransform(1.0, dvec3(0, 0, z));
    placed *= T;
    return placed;
}

} // namespace

void drawRevolvedProfile(const ShapeProfile& profile, const TRenderState& state, const mat34& T, const InstanceIds& ids,
                         const Material& material, int shapeTag)
{
    // The vec2 array is handed over as consecutive floats starting at the first x. The count is
    // that of the entries in use, not the capacity of 40.
    if (profile.pointCount > 0)
        Shader::setUniformVec2Array("points", &profile.points[0].x, profile.pointCount);
    if (profile.normalCount > 0)
        Shader::setUniformVec2Array("normals", &profile.normals[0].x, profile.normalCount);
    // Sent on every draw because a program keeps its uniform values: after a cone (3 points, 4
    // normals, so 1) a sphere (17 of each) has to put it back to 0.
    Shader::setUniform("split_normals", profile.split() ? 1 : 0);
    bindShapeUniforms(state, T, ids, material, shapeTag);
}

void bindShapeUniforms(const TRenderState& state, const mat34& T, const InstanceIds& ids, const Material& material,
                       int shapeTag)
{
    if (isOverlayDraw(ids)) {
        sendProjection(U_PROJECTION_MODEL_VIEW, T, viewMatrices.viewProjection);
        Shader::setUniformIVec4(U_I_OBJECT_ITEMS_ELEMENT, ids.data());
        // This path skips sendPlacement, whose result gives the other path its sign, so the sign
        // of T's determinant is worked out here. A mirroring T turns the winding of the triangles
        // around, which culling has to follow.
        setCulling(state, determinantSign(T, state));
        return;
    }
    // A shape is no element: its ids go as given (a fourth id standing for itself).
    const double s = sendPlacement(state, T, ids, ids[3], material, shapeTag);
    // Simple, colour and shadow passes get the placement but no material.
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR && state.kind != rtSHADOW)
        sendMaterial(U_OBJECT_COLOR_ALPHA, U_OBJECT_LIGHT_THICK, U_OBJECT_ROUGH_METAL, material, false);
    setCulling(state, s);
}

void drawSphere(const TRenderState& state, const mat34& T, float radius, const InstanceIds& ids,
                const Material& material, int shapeTag)
{
    drawRevolved(sphereProfile(radius), state, T, ids, material, shapeTag);
}

void drawCapsule(const TRenderState& state, const mat34& T, float radius, float halfHeight, const InstanceIds& ids,
                 const Material& material, int shapeTag)
{
    drawRevolved(capsuleProfile(radius, halfHeight), state, T, ids, material, shapeTag);
}

bool drawMultiSphere(const TRenderState& state, const mat34& T, float a, float b, float h, const InstanceIds& ids,
                     const Material& material, int shapeTag)
{
    ShapeProfile profile;
    if (!twoSphereProfile(a, b, h, profile)) {
        // The larger sphere keeps the centre it has in the pair. With a = 1, b = 0.25 and h = 0.25
        // the test is 1 >= 0.75, so one sphere of radius 1 is drawn at z = +0.25. For equal radii
        // and h = 0 both signs give the same centre.
        const mat34 centred = translatedAlongZ(a > b ? h : -h, T);
        drawSphere(state, centred, std::max(a, b), ids, material, shapeTag);
        return false;
    }
    drawRevolved(profile, state, T, ids, material, shapeTag);
    return true;
}

bool drawBone(const TRenderState& state, const mat34& A, const mat34& B, const InstanceIds& ids,
              const Material& material, int shapeTag)
{
    // The uniform scale of an end acts as its diameter: a scale of 2 gives a radius of 1.
    double r1 = 0.5 * matrixUniformScale(A.linear());
    double r2 = 0.5 * matrixUniformScale(B.linear());
    dvec3 p1 = A.translation();
    dvec3 p2 = B.translation();
    const double d = length(p1 - p2);
    // Radius and position are swapped together, so from here on r1 is the larger radius and p1 its
    // centre. The containment test and the +z end below both rely on this.
    if (r2 > r1) {
        std::swap(r1, r2);
        std::swap(p1, p2);
    }
    // Equal ends are covered too: their distance is 0 and their radii are equal.
    if (r1 >= d + r2) {
        // The rotation of the end is dropped, as a sphere looks the same in any orientation. For
        // radii 1 and 0.25 at distance 0.5 the test is 1 >= 0.75, and the bone tag then draws a
        // radius of 1.01.
        const mat34 frame = diagonalTransform(shapeTag == BONE_TAG ? BONE_SPHERE_GROWTH : 1.0, p1);
        drawSphere(state, frame, float(r1), ids, material, shapeTag);
        return false;
    }
    // Getting here means d > r1 - r2 >= 0, so the axis is never the zero vector. The origin lies
    // midway between the ends: p1 = (0, 0, 3) and p2 = (0, 0, 1) give a centre at z = 2 and a half
    // distance of 1.
    const mat34 frame = toMat34(basisFromAxis(p1 - p2), (p1 + p2) * 0.5);
    // The containment test is repeated there in single precision, so a near tie can still end as
    // one sphere; that is why its answer is returned instead of true.
    return drawMultiSphere(state, frame, float(r1), float(r2), float(d / 2.0), ids, material, shapeTag);
}

void drawCone(const TRenderState& state, const mat34& T, float radius, float halfHeight, const InstanceIds& ids,
              const Material& material, int shapeTag)
{
    drawRevolved(coneProfile(radius, halfHeight), state, T, ids, material, shapeTag);
}

void drawRoundedConeShape(const TRenderState& state, const mat34& T, float radius, float halfHeight, float rounding,
                          const InstanceIds& ids, const Material& material, int shapeTag)
{
    drawRevolved(roundedConeProfile(radius, halfHeight, rounding), state, T, ids, material, shapeTag);
}

// Four points make three instances: top disc, side wall and bottom disc. The six split normals
// keep both rims sharp.
void drawCylinder(const TRenderState& state, const mat34& T, float radius, float halfHeight, const InstanceIds& ids,
                  const Material& material, int shapeTag)
{
    drawRevolved(cylinderProfile(radius, halfHeight), state, T, ids, material, shapeTag);
}

void drawRoundedCylinder(const TRenderState& state, const mat34& T, float radius, float halfHeight, float rounding,
                         const InstanceIds& ids, const Material& material, int shapeTag)
{
    drawRevolved(roundedCylinderProfile(radius, halfHeight, rounding), state, T, ids, material, shapeTag);
}

// Two points make a single segment, so the whole ring is one instance.
void drawAnnulus(const TRenderState& state, const mat34& T, float r1, float r2, const InstanceIds& ids,
                 const Material& material, int shapeTag)
{
    drawRevolved(annulusProfile(r1, r2), state, T, ids, material, shapeTag);
}

void drawBox(const TRenderState& state, const mat34& T, const vec3& halfExtents, const InstanceIds& ids,
             const Material& material, int shapeTag)
{
    // An outline drawn before with the same program leaves its centre behind.
    Shader::setUniform(U_BOX_CENTER, vec3(0.0f));
    Shader::setUniform(U_BOX_HALF_EXTENTS, halfExtents);
    bindShapeUniforms(state, T, ids, material, shapeTag);
    bindAttributelessVertexArray();
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, BOX_FACE_VERTICES, BOX_FACES);
}

void drawBoxOverlay(const TRenderState& state, const mat34& T, const vec3& centre, const vec3& halfExtents,
                    const InstanceIds& ids)
{
    Shader::setUniform(U_BOX_CENTER, centre);
    Shader::setUniform(U_BOX_HALF_EXTENTS, halfExtents);
    // Needed in every pass, whereas the ids and flags below depend on the kind of draw: overlays
    // send ids only, colour and shadow passes send neither, and the rest send both.
    sendProjection(U_PROJECTION_MODEL_VIEW, T, viewMatrices.viewProjection);
    if (isOverlayDraw(ids)) {
        Shader::setUniformIVec4(U_I_OBJECT_ITEMS_ELEMENT, ids.data());
    } else if (state.kind != rtCOLOR && state.kind != rtSHADOW) {
        Shader::setUniformIVec4(U_OBJECT_ITEMS_ELEMENT, ids.data());
        sendRenderFlagWords(U_RENDER_FLAGS, OUTLINE_FLAGS, OUTLINE_FLAGS);
    }
    bindAttributelessVertexArray();
    // As separate lines the four vertices of a face make two edges, so 6 faces x 2 give the twelve
    // edges with none drawn twice.
    glDrawArraysInstanced(GL_LINES, 0, BOX_FACE_VERTICES, BOX_FACES);
}

} // namespace tav
