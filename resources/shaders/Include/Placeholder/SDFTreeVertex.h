// The vertex stage of the placeholder SDF tree programs: the group's proxy box.
layout(location = 0) in vec3 Position;
layout(location = 1) in ivec3 ComponentPatchFace;
layout(location = 2) in vec3 Normal;
uniform mat4x3 iMatrices[2];
uniform mat3 iNormalMatrices[3];
uniform mat4 iProjViewMatrix;
uniform mat4x3 iWorldToModelMatrix;
uniform vec3 iOBB_center;
uniform vec3 iOBB_half_size;
out vec3 lPosition;
out vec3 wPosition;
out vec3 lNormal;
out vec3 wNormal;
out vec3 vNormal;
flat out ivec3 vComponentPatchFace;
flat out mat4x3 ModelToWorldMatrix;
flat out mat4x3 WorldToModelMatrix;

void main()
{
    // Scales first, then shifts: on one axis, Position 1 with half size 3 and centre 2 gives 5,
    // and Position -1 gives -1.
    lPosition = iOBB_center + Position * iOBB_half_size;
    // The w of 1 lets the fourth column of the 4x3 matrix add its translation; the result is
    // already a vec3.
    wPosition = iMatrices[1] * vec4(lPosition, 1.0);
    lNormal = Normal;
    wNormal = iNormalMatrices[1] * Normal;
    vNormal = iNormalMatrices[2] * Normal;
    vComponentPatchFace = ComponentPatchFace;
    // Passed flat, as both matrices are the same for each vertex of a draw and need no
    // interpolation.
    ModelToWorldMatrix = iMatrices[1];
    WorldToModelMatrix = iWorldToModelMatrix;
    gl_Position = iProjViewMatrix * vec4(wPosition, 1.0);
}
