// The vertex stage of the decal programs: the unit cube's positions (attribute 0) placed by
// ProjectionModelViewMatrix. The simple programs (neither RENDER_PBR nor RENDER_FAST) also carry
// the cube's packed normals (attribute 1) into view space.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;
#if !defined(RENDER_PBR) && !defined(RENDER_FAST)
uniform mat3 NormalMatrix;
layout(location = 1) in vec3 Normal;
out vec3 vNormal;
#endif

void main()
{
#if !defined(RENDER_PBR) && !defined(RENDER_FAST)
    vNormal = NormalMatrix * Normal;
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0);
}
