// The fragment stage of placeholder sprite and decal programs.
uniform ivec4 ObjectItemsElement;
uniform vec2 RenderFlags;
#ifdef RENDER_PBR
uniform vec4 ObjectColorAlpha;
uniform vec4 ObjectLightThick;
uniform vec2 ObjectRoughMetal;
#endif
#ifdef ANIMATED
uniform sampler3D Sprite;
uniform float Time;
#else
uniform sampler2D Sprite;
#endif
in vec2 vUV;
flat in ivec3 vComponentPatchFace;
#ifndef RENDER_FAST
in vec3 vNormal;
#endif
#ifdef RENDER_INKLUX
layout(location = 0) out vec4 oColorAlpha;
#else
layout(location = 0) out ivec4 oObjectItemsElement;
layout(location = 1) out ivec3 oComponentPatchFace;
layout(location = 2) out vec4 oNormal;
#ifdef RENDER_PBR
layout(location = 3) out vec2 oRoughMetal;
layout(location = 4) out vec4 oColorAlpha;
layout(location = 5) out vec4 oLightThick;
#endif
#endif
// With ANIMATED, Time is the third texture coordinate, so it picks the depth within the 3D
// texture; both variants share vUV for the other two.
vec4 spriteColour() {
#ifdef ANIMATED
    return texture(Sprite, vec3(vUV, Time));
#else
    return texture(Sprite, vUV);
#endif
}
void main() {
#ifdef RENDER_INKLUX
    oColorAlpha = ObjectColorAlpha * spriteColour();
#else
    // The comparison becomes 0 or 1 in all four components, so the ids pass unchanged while alpha
    // is not negative. Without RENDER_PBR this is the only read of Sprite in this branch, and so
    // what keeps the sampler and vUV in use.
    oObjectItemsElement = ObjectItemsElement + ivec4(spriteColour().a < 0.0);
    oComponentPatchFace = vComponentPatchFace;
#ifdef RENDER_FAST
    oNormal = vec4(0.0, 0.0, 0.0, RenderFlags.x);
#else
    // The sign and the flag word switch together, so the w tells later readers which side was
    // drawn.
    oNormal = gl_FrontFacing ? vec4(vNormal, RenderFlags.x) : vec4(-vNormal, RenderFlags.y);
#endif
#ifdef RENDER_PBR
    oRoughMetal = ObjectRoughMetal;
    oColorAlpha = ObjectColorAlpha * spriteColour();
    oLightThick = ObjectLightThick;
#endif
#endif
}
