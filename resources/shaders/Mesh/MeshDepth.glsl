// A mesh into the depth buffer only.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;

void main() { gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0); }

#define FRAGMENT_SHADER
void main() {}
