// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform vec3 Position;
uniform float size;
out vec2 vUV;
void main() {
vUV = vec2(0.0);
gl_PointSize = size;
gl_Position = vec4(Position, 1.0);
}
#define FRAGMENT_SHADER
uniform vec4 color;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = color; }
