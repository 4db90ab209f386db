// The vertex stage of the sprite programs: the clipped corner of the unit square (SpriteVertex.h)
// placed by ProjectionModelViewMatrix.
#define VERTEX_SHADER
#include ":/shaders/Include/SpriteVertex.h"

void main()
{
    vec2 corner = spriteCorner();
    vUV = corner;
    vComponentPatchFace = ivec3(0);
#ifndef RENDER_FAST
    vNormal = NormalMatrix * SPRITE_FRONT_NORMAL;
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(corner, 0.0, 1.0);
}
