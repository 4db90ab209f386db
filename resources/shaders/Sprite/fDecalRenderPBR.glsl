// The fragment stage of the physically based decal programs: the image projected onto the surface
// already drawn under each pixel of the box.
//
// "DepthNormal" holds per pixel the depth-buffer value (x) and the view normal (yzw) of that
// surface, a zero normal where there is none. "InvTransform" maps screen space (x and y over the
// viewport, z the depth value, all 0..1) into the unit box; the image is sampled at the point's
// box x and y. Its alpha fades by the angle between the surface normal and the direction towards
// the projector (NormalMatrix times +z): full up to "limits".x, none below "limits".y (cosines).
// The surface keeps its normal; ids and material become the decal's.
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/SpriteImage.h"
uniform sampler2D DepthNormal;
uniform mat4 InvTransform;
uniform mat3 NormalMatrix;
uniform vec2 limits;
uniform ivec4 ObjectItemsElement;
uniform vec2 RenderFlags;
uniform vec4 ObjectColorAlpha;
uniform vec4 ObjectLightThick;
uniform vec2 ObjectRoughMetal;
#include ":/shaders/Include/RenderOutputs.h"

// smoothstep from `none` to `full`, also when the two are given the other way round.
float limitFade(float cosine) { return smoothCubic(linearstep(limits.y, limits.x, cosine)); }

void main()
{
    vec4 surface = texelFetch(DepthNormal, ivec2(gl_FragCoord.xy), 0);
    vec3 normal = surface.yzw;
    if (normal == vec3(0.0))
        discard;
    vec2 screen = gl_FragCoord.xy / vec2(textureSize(DepthNormal, 0));
    vec4 p = InvTransform * vec4(screen, surface.x, 1.0);
    vec3 box = p.xyz / p.w;
    if (any(lessThan(box, vec3(0.0))) || any(greaterThan(box, vec3(1.0))))
        discard;
    vec4 image = spriteImage(box.xy);
    if (image.a < SPRITE_ALPHA_CUTOFF)
        discard;
    image.a *= limitFade(dot(normalize(normal), normalize(NormalMatrix * vec3(0.0, 0.0, 1.0))));
    oObjectItemsElement = ObjectItemsElement;
    oComponentPatchFace = ivec3(0);
    oNormal = vec4(normal, RenderFlags.x);
    oRoughMetal = ObjectRoughMetal;
    oColorAlpha = ObjectColorAlpha * image;
    oLightThick = ObjectLightThick;
}
