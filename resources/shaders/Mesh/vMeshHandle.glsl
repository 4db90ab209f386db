// The vertex stage of the mesh handle program: an element's positions (attribute 0) through
// "ProjectionModelViewMatrix"; the handle fragment stage needs nothing else.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;

void main() { gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0); }
