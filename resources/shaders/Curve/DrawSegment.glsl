// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
out vec2 vUV;
void main() {
vUV = vec2(0.0);
gl_Position = ProjectionModelViewMatrix * vec4(float(gl_VertexID), 0.0, 0.0, 1.0);
}
#define FRAGMENT_SHADER
uniform vec4 color;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = color; }
