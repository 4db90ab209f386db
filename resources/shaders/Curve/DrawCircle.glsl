// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
uniform float delta_angle;
out vec2 vUV;
void main() {
float a = float(gl_VertexID) * delta_angle;
vUV = vec2(0.0);
gl_Position = ProjectionModelViewMatrix * vec4(cos(a), sin(a), 0.0, 1.0);
}
#define FRAGMENT_SHADER
uniform vec4 color;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = color; }
