// A mesh in one colour: positions through ProjectionModelViewMatrix, every fragment "Color" at 0.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;

void main() { gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0); }

#define FRAGMENT_SHADER
uniform vec4 Color;
layout(location = 0) out vec4 oColor;

void main() { oColor = Color; }
