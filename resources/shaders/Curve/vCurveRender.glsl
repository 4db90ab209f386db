// The vertex stage of the curve render programs: segment end points (location 0) through
// ProjectionModelViewMatrix; each segment names itself in the face id.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;
flat out ivec3 vComponentPatchFace;

void main()
{
    vComponentPatchFace = ivec3(0, 0, gl_VertexID / 2);
    gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0);
}
