// The vertex stage of the curve programs of snake items: each instance places the curve with
// ItemMatrix[instance & 1] before the object's ProjectionModelViewMatrix.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
uniform mat4x3 ItemMatrix[2];
layout(location = 0) in vec3 Position;
flat out ivec3 vComponentPatchFace;

void main()
{
    vComponentPatchFace = ivec3(0, 0, gl_VertexID / 2);
    gl_Position = ProjectionModelViewMatrix * vec4(ItemMatrix[gl_InstanceID & 1] * vec4(Position, 1.0), 1.0);
}
