// The vertex stage of the sprite programs of snake items: each instance places the clipped corner
// (SpriteVertex.h) with ItemMatrix[instance & 1] before the object's ProjectionModelViewMatrix,
// its normal with the matching ItemNormalMatrix before NormalMatrix.
#define VERTEX_SHADER
#include ":/shaders/Include/SpriteVertex.h"
uniform mat4x3 ItemMatrix[2];
#ifndef RENDER_FAST
uniform mat3 ItemNormalMatrix[2];
#endif

void main()
{
    int item = gl_InstanceID & 1;
    vec2 corner = spriteCorner();
    vUV = corner;
    vComponentPatchFace = ivec3(0);
#ifndef RENDER_FAST
    vNormal = NormalMatrix * (ItemNormalMatrix[item] * SPRITE_FRONT_NORMAL);
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(ItemMatrix[item] * vec4(corner, 0.0, 1.0), 1.0);
}
