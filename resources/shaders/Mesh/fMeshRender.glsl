// The fragment stage of the mesh render programs (also of boxes, revolutions and clay). Outputs:
// 0 ids, 1 component/patch/face, 2 the view normal (negated on back faces) with the render flags
// in w, front faces taking RenderFlags.x and back faces RenderFlags.y; with RENDER_PBR also
// 3 roughness-metalness, 4 colour-alpha, 5 light-thickness. MESH_PBR combines the vertex material
// with the object's: colour multiplied, light and roughness-metalness added. RENDER_INKLUX writes
// colour-alpha alone, at 0.
#define FRAGMENT_SHADER
uniform ivec4 ObjectItemsElement;
uniform vec2 RenderFlags;
uniform vec4 ObjectColorAlpha;
uniform vec4 ObjectLightThick;
uniform vec2 ObjectRoughMetal;
flat in ivec3 vComponentPatchFace;
#ifndef RENDER_FAST
in vec3 vNormal;
#endif
#ifdef MESH_PBR
in vec4 vColorAlpha;
in vec4 vLightThick;
in vec2 vRoughMetal;
#endif

#ifdef RENDER_INKLUX
layout(location = 0) out vec4 oColorAlpha;
#else
#include ":/shaders/Include/RenderOutputs.h"
#endif

void main()
{
    vec4 colorAlpha = ObjectColorAlpha;
    vec4 lightThick = ObjectLightThick;
    vec2 roughMetal = ObjectRoughMetal;
#ifdef MESH_PBR
    colorAlpha *= vColorAlpha;
    lightThick += vLightThick;
    roughMetal += vRoughMetal;
#endif
#ifdef RENDER_INKLUX
    oColorAlpha = colorAlpha;
#else
    oObjectItemsElement = ObjectItemsElement;
    oComponentPatchFace = vComponentPatchFace;
    oNormal = FACE_NORMAL_OUTPUT(vNormal, RenderFlags);
#ifdef RENDER_PBR
    oRoughMetal = roughMetal;
    oColorAlpha = colorAlpha;
    oLightThick = lightThick;
#endif
#endif
}
