#pragma once

// The per-object uniforms and the culling that every element pass sets the same way: the element
// buffer passes (ElementVBODraw.cpp) and the sprite and decal passes (SpriteDraw.cpp, DecalDraw.cpp).
// Uniforms go to the program in use; a name the program lacks is skipped.
//
// `sign` is the sign of the drawn transform's determinant: it turns the normals of mirrored
// objects round and picks the culled face.

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"
#include "Scene/Base/Element.h"

#include <string>

namespace tav {

// The per-object uniform names that several draws set (the element passes, the shapes, the
// instance lists' boxes), named once: a name made from a literal at every draw would allocate.
inline const std::string U_PROJECTION_MODEL_VIEW = "ProjectionModelViewMatrix", U_NORMAL_MATRIX = "NormalMatrix";
inline const std::string U_OBJECT_ITEMS_ELEMENT = "ObjectItemsElement", U_RENDER_FLAGS = "RenderFlags";
// The ids of the overlay draws and of the instanced pass.
inline const std::string U_I_OBJECT_ITEMS_ELEMENT = "iObjectItemsElement";
inline const std::string U_OBJECT_COLOR_ALPHA = "ObjectColorAlpha", U_OBJECT_LIGHT_THICK = "ObjectLightThick",
                         U_OBJECT_ROUGH_METAL = "ObjectRoughMetal";

// -1 for a mirroring transform, else +1; +1 whenever fast two-sided drawing shows both sides alike.
double determinantSign(const mat34& transform, const TRenderState& state);

// The inverse transpose of the 3x3 part, scaled to determinant magnitude 1.
dmat3 unitNormalMatrix(const dmat3& linear);

// Normals of the transform into view space: its unit normal matrix, then the camera rotation, times
// the sign and the view's handedness.
mat3 viewNormalMatrix(const mat34& transform, double sign);

// The transform followed by the view-projection, as floats.
void sendProjection(const std::string& uniform, const mat34& transform, const Matrix4& viewProjection);

// The four ids; a fourth below 0 stands for the element's own id.
void sendIds(const std::string& uniform, InstanceIds ids, int32_t elementId);

// The front and back render-flag words; they differ (in the flipped bit) only where the simple
// pass marks back faces of two-sided objects.
void sendRenderFlags(const std::string& uniform, const TRenderState& state, const Material& material, int shapeTag,
                     double sign);
// The two flag words as the bit patterns of a vec2's floats, as the programs read them.
void sendRenderFlagWords(const std::string& uniform, uint32_t front, uint32_t back);

void sendMaterial(const std::string& colour, const std::string& light, const std::string& roughMetal,
                  const Material& material, bool relative);

// The uniforms that place one plain draw, `placed` being the element's normalisation followed by
// the tool's transform: "ProjectionModelViewMatrix"; except in the colour and shadow passes also
// "ObjectItemsElement", "RenderFlags" and, unless drawing fast, "NormalMatrix". Answers the
// determinant sign of `placed`.
double sendPlacement(const TRenderState& state, const mat34& placed, const InstanceIds& ids, int32_t elementId,
                     const Material& material, int shapeTag);

// The same for the item pass of snakes: each instance places the element with item matrix A (the
// normalisation, then itemA) or B (A, then itemB when twoItems, else A) before `transform`;
// "ItemMatrix" and, unless drawing fast, "ItemNormalMatrix" hold both, "NormalMatrix" is that of
// `transform`. Answers the determinant sign of A followed by `transform`.
double sendItemPlacement(const TRenderState& state, const mat34& transform, const mat34& normalization,
                         const mat34& itemA, bool twoItems, const mat34& itemB, const InstanceIds& ids,
                         int32_t elementId, const Material& material, int shapeTag);

// Two-sided: no culling; otherwise the back faces, or the front ones when exactly one of mirrored
// and flipped holds. Through the GL state cache.
void setCulling(const TRenderState& state, double sign);

} // namespace tav
