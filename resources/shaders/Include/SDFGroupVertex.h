// The vertex stage of the SDF group programs: the normalised proxy cube stretched over the group
// box (iOBB_half_size holds its full extent, so the unit cube's half size times it is the box).
layout(location = 0) in vec3 iPosition;
layout(location = 1) in ivec3 iComponentPatchFace;
layout(location = 2) in vec3 iNormal;
uniform mat4x3 iMatrices[2];
uniform mat3 iNormalMatrices[3];
uniform mat4 iProjViewMatrix;
uniform mat4x3 iWorldToModelMatrix;
uniform vec3 iOBB_center;
uniform vec3 iOBB_half_size;
uniform float iTime;
uniform vec4 iRotationAxisMultiplier;
uniform ivec4 iObjectItemsElement;
uniform int iInstances;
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
    lPosition = iMatrices[0] * vec4(iPosition, 1.0);
    lPosition = lPosition * iOBB_half_size + iOBB_center;
    lNormal = iNormalMatrices[0] * iNormal;
    wPosition = iMatrices[1] * vec4(lPosition, 1.0);
    wNormal = iNormalMatrices[1] * lNormal;
    ModelToWorldMatrix = iMatrices[1];
    WorldToModelMatrix = iWorldToModelMatrix;
    gl_Position = iProjViewMatrix * vec4(wPosition, 1.0);
    vNormal = iNormalMatrices[2] * wNormal;
    vComponentPatchFace = iComponentPatchFace;
}
