// Normals rebuilt from depth: the view-space positions of the pixel and its neighbours (through
// iScreenToView, from (u, v, depth) in 0..1) give the surface's normal, normalise(dz/dx, dz/dy, 1)
// in camera depth. w of the old normal (the render flags) is kept, and so is the whole old normal
// on the background, where nothing was drawn.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iDepth;
uniform sampler2D iNormal;
uniform mat4 iScreenToView;
out vec4 FragColor;

vec3 viewPosition(ivec2 pixel)
{
    vec2 size = vec2(textureSize(iDepth, 0));
    vec4 p = iScreenToView * vec4((vec2(pixel) + 0.5) / size, texelFetch(iDepth, pixel, 0).r, 1.0);
    return p.xyz / p.w;
}

// The step to the next pixel along one axis: of the two one-sided differences the one across the
// smaller depth change, so a pixel on a silhouette keeps the slope of its own surface.
vec3 slope(ivec2 pixel, ivec2 step, vec3 centre)
{
    ivec2 last = textureSize(iDepth, 0) - 1;
    bool hasNext = all(lessThanEqual(pixel + step, last));
    bool hasPrevious = all(greaterThanEqual(pixel - step, ivec2(0)));
    vec3 forward = hasNext ? viewPosition(pixel + step) - centre : vec3(0.0);
    vec3 backward = hasPrevious ? centre - viewPosition(pixel - step) : vec3(0.0);
    if (!hasPrevious || (hasNext && abs(forward.z) < abs(backward.z)))
        return forward;
    return backward;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 previous = texelFetch(iNormal, pixel, 0);
    if (texelFetch(iDepth, pixel, 0).r >= 1.0) {
        FragColor = previous;
        return;
    }
    vec3 centre = viewPosition(pixel);
    vec3 n = cross(slope(pixel, ivec2(1, 0), centre), slope(pixel, ivec2(0, 1), centre));
    float length2 = dot(n, n);
    FragColor = length2 > 0.0 ? vec4(n * inversesqrt(length2), previous.w) : previous;
}
