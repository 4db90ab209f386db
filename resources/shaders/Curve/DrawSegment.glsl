// The unit segment: vertex i at (i, 0, 0) in model space, from the vertex index alone.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;

void main() { gl_Position = ProjectionModelViewMatrix * vec4(float(gl_VertexID), 0.0, 0.0, 1.0); }
#define FRAGMENT_SHADER
uniform vec4 color;
out vec4 FragColor;

void main() { FragColor = color; }
