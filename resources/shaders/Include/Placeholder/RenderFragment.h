// The fragment stage of placeholder render programs; the outputs follow the variant defines.
uniform ivec4 ObjectItemsElement;
uniform vec2 RenderFlags;
#ifdef RENDER_PBR
// Declared only with RENDER_PBR, yet the RENDER_INKLUX branch of main() reads it too, so a
// RENDER_INKLUX variant compiles only when RENDER_PBR is defined as well.
uniform vec4 ObjectColorAlpha;
uniform vec4 ObjectLightThick;
uniform vec2 ObjectRoughMetal;
#endif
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
// The two integer outputs need integer colour attachments; the locations here match those in
// RenderOutputs.h.
layout(location = 0) out ivec4 oObjectItemsElement;
layout(location = 1) out ivec3 oComponentPatchFace;
layout(location = 2) out vec4 oNormal;
#ifdef RENDER_PBR
layout(location = 3) out vec2 oRoughMetal;
layout(location = 4) out vec4 oColorAlpha;
layout(location = 5) out vec4 oLightThick;
#endif
#endif
void main() {
#ifdef RENDER_INKLUX
    oColorAlpha = ObjectColorAlpha;
#else
    oObjectItemsElement = ObjectItemsElement;
    oComponentPatchFace = vComponentPatchFace;
#ifdef RENDER_FAST
    oNormal = vec4(0.0, 0.0, 0.0, RenderFlags.x);
#else
    // Back faces negate the normal and take the second flag word: a back face with vNormal (0, 0,
    // -1) writes (0, 0, 1, RenderFlags.y). The interpolated normal is not renormalised.
    oNormal = gl_FrontFacing ? vec4(vNormal, RenderFlags.x) : vec4(-vNormal, RenderFlags.y);
#endif
#ifdef RENDER_PBR
    oRoughMetal = ObjectRoughMetal;
    oColorAlpha = ObjectColorAlpha;
    oLightThick = ObjectLightThick;
#endif
#endif
}
