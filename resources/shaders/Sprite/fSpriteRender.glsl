// The fragment stage of the sprite programs. The physically based ones (RENDER_PBR) show the image
// times the object colour and leave out its transparent texels (SpriteImage.h); the simple ones
// draw the rectangle's ids and normal, front faces with RenderFlags.x, back faces with the normal
// turned round and RenderFlags.y.
#define FRAGMENT_SHADER
uniform ivec4 ObjectItemsElement;
uniform vec2 RenderFlags;
#ifdef RENDER_PBR
#include ":/shaders/Include/SpriteImage.h"
uniform vec4 ObjectColorAlpha;
uniform vec4 ObjectLightThick;
uniform vec2 ObjectRoughMetal;
#endif
in vec2 vUV;
flat in ivec3 vComponentPatchFace;
#ifndef RENDER_FAST
in vec3 vNormal;
#endif
#include ":/shaders/Include/RenderOutputs.h"

void main()
{
#ifdef RENDER_PBR
    vec4 image = spriteImage(vUV);
    if (image.a < SPRITE_ALPHA_CUTOFF)
        discard;
#endif
    oObjectItemsElement = ObjectItemsElement;
    oComponentPatchFace = vComponentPatchFace;
    oNormal = FACE_NORMAL_OUTPUT(vNormal, RenderFlags);
#ifdef RENDER_PBR
    oRoughMetal = ObjectRoughMetal;
    oColorAlpha = ObjectColorAlpha * image;
    oLightThick = ObjectLightThick;
#endif
}
