// The vertex stage of placeholder programs that draw positions.
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;
out vec2 vUV;

void main()
{
    vUV = Position.xy;
    gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0);
}
