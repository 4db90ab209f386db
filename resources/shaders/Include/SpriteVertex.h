// The inputs and outputs of the sprite vertex stages. The corner of the unit square comes from the
// vertex index of the 4-vertex strip (0 (0, 0), 1 (0, 1), 2 (1, 0), 3 (1, 1)), clamped to the clip
// range clip0..clip1 (0..1 image coordinates); it is both the position in the plane z = 0 and the
// texture coordinate, so clipping crops the rectangle with its image. The front side faces -z.
uniform mat4 ProjectionModelViewMatrix;
uniform vec2 clip0;
uniform vec2 clip1;
out vec2 vUV;
flat out ivec3 vComponentPatchFace;
#ifndef RENDER_FAST
uniform mat3 NormalMatrix;
out vec3 vNormal;
#endif

const vec3 SPRITE_FRONT_NORMAL = vec3(0.0, 0.0, -1.0);

vec2 spriteCorner() { return max(min(vec2(gl_VertexID >> 1, gl_VertexID & 1), clip1), clip0); }
