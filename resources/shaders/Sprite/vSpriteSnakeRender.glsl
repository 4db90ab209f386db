// The vertex stage of the sprite programs of snake items: each instance bends the clipped corner
// (SpriteVertex.h) along the snake's axis (SnakeCode.h) before the object's
// ProjectionModelViewMatrix, its normal before NormalMatrix.
#define VERTEX_SHADER
#include ":/shaders/Include/SpriteVertex.h"
#include ":/shaders/Include/SnakeUtils.h"
#include ":/shaders/Include/SnakeCode.h"

void main()
{
    vec2 corner = spriteCorner();
    vUV = corner;
    vComponentPatchFace = ivec3(0);
    vec3 position;
    vec3 normal;
    snakeSkin(vec3(corner, 0.0), SPRITE_FRONT_NORMAL, gl_InstanceID, position, normal);
#ifndef RENDER_FAST
    vNormal = NormalMatrix * normal;
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(position, 1.0);
}
