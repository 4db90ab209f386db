// The fragment stage of the curve render programs: ids at 0, component/patch/segment at 1 and, at
// 2, no normal but the render flags in w; with RENDER_PBR the object's material at 3 to 5.
#define FRAGMENT_SHADER
uniform ivec4 ObjectItemsElement;
uniform vec2 RenderFlags;
flat in ivec3 vComponentPatchFace;
layout(location = 0) out ivec4 oObjectItemsElement;
layout(location = 1) out ivec3 oComponentPatchFace;
layout(location = 2) out vec4 oNormal;
#ifdef RENDER_PBR
uniform vec4 ObjectColorAlpha;
uniform vec4 ObjectLightThick;
uniform vec2 ObjectRoughMetal;
layout(location = 3) out vec2 oRoughMetal;
layout(location = 4) out vec4 oColorAlpha;
layout(location = 5) out vec4 oLightThick;
#endif

void main()
{
    oObjectItemsElement = ObjectItemsElement;
    oComponentPatchFace = vComponentPatchFace;
    oNormal = vec4(0.0, 0.0, 0.0, RenderFlags.x);
#ifdef RENDER_PBR
    oRoughMetal = ObjectRoughMetal;
    oColorAlpha = ObjectColorAlpha;
    oLightThick = ObjectLightThick;
#endif
}
