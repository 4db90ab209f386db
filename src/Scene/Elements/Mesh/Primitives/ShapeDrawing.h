#pragma once

// Immediate shapes: spheres, capsules, pairs of spheres joined by their tangent cone, bones, cones,
// cylinders and their rounded forms, flat rings, boxes and box outlines drawn without buffers of
// their own. The revolving shapes hand a 2-D profile (ShapeProfiles.h) to a revolution program
// ("Mesh/vRevolution"), the boxes a size to a box program ("Mesh/vBox"); the programs make the
// vertices from the vertex and instance numbers, and each shape is one instanced draw. The rounded
// box draws the shared rounded-box template through its own object shader (BoxRounded in
// SharedMeshes.h), which places the template's pieces by the box size.
//
// The caller has enabled the program; every uniform goes to the current program, and one a variant
// lacks is skipped, so the same calls serve the plain, physically based, depth-only and fast
// variants. The camera comes from viewMatrices, the fast option from the render settings.
//
// Common parameters, in order: the pass, the shape-to-world transform T, the shape's own sizes,
// the four ids (object, two items, element; an id0 with a bit of OVERLAY_ID_BITS marks a
// handle or pivot), the material and the shape tag written into the render flags (0 plain,
// 1 curve, 2 bone, 3 static and 4 dynamic rigid body; handles pass 0). The shape's own z axis is its
// axis of revolution. Culling is left as the draw set it.
//
// Sources: ShapeProfiles.cpp (profiles), ShapeDrawing.cpp (uniforms, revolving shapes, bones,
// boxes), MeshPrimitivesRoundedBoxProgram.cpp (the rounded box and its program).

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/Material.h"
#include "Scene/Base/TRenderState.h"

#include <cstdint>

namespace tav {

class ShapeProfile;

// An id0 with the handle or pivot bit (ObjectIdFlags.h) marks an overlay draw: it sends its ids as
// "iObjectItemsElement" and no render flags, normal matrix or material.
constexpr int32_t OVERLAY_ID_BITS = HANDLE_ID | PIVOT_ID;

// Angular step of the revolution programs (pi / 16) and the vertices of one profile segment: 34
// steps, so that each ring closes with one step of overlap.
constexpr float REVOLUTION_STEP_ANGLE = 0.19634955f;
constexpr int REVOLUTION_SEGMENT_VERTICES = 68;

// "points", "normals" (each when the list is not empty) and "split_normals", then the shape
// uniforms. Draws nothing.
void drawRevolvedProfile(const ShapeProfile& profile, const TRenderState& state, const mat34& T, const InstanceIds& ids,
                         const Material& material, int shapeTag);
// The per-object uniforms and the culling state of one shape draw.
void bindShapeUniforms(const TRenderState& state, const mat34& T, const InstanceIds& ids, const Material& material,
                       int shapeTag);

void drawSphere(const TRenderState& state, const mat34& T, float radius, const InstanceIds& ids,
                const Material& material, int shapeTag);
// Along z, the straight part from -halfHeight to +halfHeight.
void drawCapsule(const TRenderState& state, const mat34& T, float radius, float halfHeight, const InstanceIds& ids,
                 const Material& material, int shapeTag);
// Spheres of radius a at z = +h and b at z = -h joined by their tangent cone; true when drawn so.
// When one sphere holds the other (or h is 0) only the larger is drawn, about its own centre, and
// the answer is false.
bool drawMultiSphere(const TRenderState& state, const mat34& T, float a, float b, float h, const InstanceIds& ids,
                     const Material& material, int shapeTag);
// A bone between two end transforms, each end a sphere of half its uniform scale: one sphere when
// the ends are equal or the larger holds the smaller (1.01 times larger for the bone tag 2; the
// answer false), else the two-sphere form with the larger end at +z (drawMultiSphere's answer).
bool drawBone(const TRenderState& state, const mat34& A, const mat34& B, const InstanceIds& ids,
              const Material& material, int shapeTag);
// Apex at +halfHeight, base disc at -halfHeight.
void drawCone(const TRenderState& state, const mat34& T, float radius, float halfHeight, const InstanceIds& ids,
              const Material& material, int shapeTag);
void drawRoundedConeShape(const TRenderState& state, const mat34& T, float radius, float halfHeight, float rounding,
                          const InstanceIds& ids, const Material& material, int shapeTag);
void drawCylinder(const TRenderState& state, const mat34& T, float radius, float halfHeight, const InstanceIds& ids,
                  const Material& material, int shapeTag);
void drawRoundedCylinder(const TRenderState& state, const mat34& T, float radius, float halfHeight, float rounding,
                         const InstanceIds& ids, const Material& material, int shapeTag);
// The ring between the radii in the plane z = 0, facing +z.
void drawAnnulus(const TRenderState& state, const mat34& T, float r1, float r2, const InstanceIds& ids,
                 const Material& material, int shapeTag);
// The closed box -halfExtents .. +halfExtents.
void drawBox(const TRenderState& state, const mat34& T, const vec3& halfExtents, const InstanceIds& ids,
             const Material& material, int shapeTag);
// The box of halfExtents with edges and corners rounded by `rounding`: it spans halfExtents +
// rounding. Draws through the rounded-box program (BoxRounded::enableShader), which the caller has
// enabled; nothing when the template cannot begin rendering.
void drawRoundedBox(const TRenderState& state, const mat34& T, const vec3& halfExtents, float rounding,
                    const InstanceIds& ids, const Material& material, int shapeTag);
// The twelve edges of the box about `centre` as lines, with the render flags of a plain curve. Only
// the pass kind is read; sets no normal matrix, material or culling.
void drawBoxOverlay(const TRenderState& state, const mat34& T, const vec3& centre, const vec3& halfExtents,
                    const InstanceIds& ids);

} // namespace tav
