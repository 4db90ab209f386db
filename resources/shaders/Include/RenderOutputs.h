// The outputs of the render programs: 0 ids, 1 component/patch/face, 2 the view normal with the
// render flags in w; with RENDER_PBR also 3 roughness-metalness, 4 colour-alpha, 5 light-thickness.
layout(location = 0) out ivec4 oObjectItemsElement;
layout(location = 1) out ivec3 oComponentPatchFace;
layout(location = 2) out vec4 oNormal;
#ifdef RENDER_PBR
layout(location = 3) out vec2 oRoughMetal;
layout(location = 4) out vec4 oColorAlpha;
layout(location = 5) out vec4 oLightThick;
#endif
