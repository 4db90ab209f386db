// The vertex stage of placeholder render programs: the file defines PLACEHOLDER_POSITION and
// PLACEHOLDER_NORMAL; the outputs follow the variant defines.
uniform mat4 ProjectionModelViewMatrix;
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
uniform mat3 NormalMatrix;
#endif
flat out ivec3 vComponentPatchFace;
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
out vec3 vNormal;
#endif
#ifdef MESH_PBR
out vec4 vColorAlpha;
out vec4 vLightThick;
out vec2 vRoughMetal;
#endif

void main()
{
    vComponentPatchFace = ivec3(gl_VertexID, gl_InstanceID, 0);
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
    vNormal = NormalMatrix * (PLACEHOLDER_NORMAL);
#endif
#ifdef MESH_PBR
    vColorAlpha = vec4(1.0);
    vLightThick = vec4(0.0);
    vRoughMetal = vec2(0.0);
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(PLACEHOLDER_POSITION, 1.0);
}
