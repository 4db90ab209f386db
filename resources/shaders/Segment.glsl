// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform vec2 a;
uniform vec2 b;
out vec2 vUV;
void main() {
vUV = vec2(0.0);
gl_Position = vec4(gl_VertexID == 0 ? a : b, 0.0, 1.0);
}
#define FRAGMENT_SHADER
uniform vec4 color;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = color; }
