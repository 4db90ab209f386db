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

// The normal output of a face of view normal n: front faces take flags.x, back faces the normal
// turned round and flags.y. Without normals (RENDER_FAST) a zero normal with flags.x.
#ifdef RENDER_FAST
#define FACE_NORMAL_OUTPUT(n, flags) vec4(0.0, 0.0, 0.0, (flags).x)
#else
#define FACE_NORMAL_OUTPUT(n, flags) faceNormalOutput(n, flags)
vec4 faceNormalOutput(vec3 n, vec2 flags)
{
    n = normalize(n);
    return gl_FrontFacing ? vec4(n, flags.x) : vec4(-n, flags.y);
}
#endif
