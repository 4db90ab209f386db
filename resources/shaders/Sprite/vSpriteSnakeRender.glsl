// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
#ifndef RENDER_FAST
uniform mat3 NormalMatrix;
out vec3 vNormal;
#endif
uniform mat4x3 ItemMatrix[2];
out vec2 vUV;
flat out ivec3 vComponentPatchFace;
void main() {
    vUV = vec2(gl_VertexID >> 1, gl_VertexID & 1);
    vComponentPatchFace = ivec3(0);
#ifndef RENDER_FAST
    vNormal = NormalMatrix * vec3(0.0, 0.0, 1.0);
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(ItemMatrix[gl_InstanceID & 1] * vec4(vUV * 2.0 - 1.0, 0.0, 1.0), 1.0);
}
