// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform vec4 rect;
out vec2 vUV;
void main() {
vUV = vec2(gl_VertexID >> 1, gl_VertexID & 1);
gl_Position = vec4(mix(rect.xy, rect.zw, vUV), 0.0, 1.0);
}
#define FRAGMENT_SHADER
uniform sampler2D Image;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = texture(Image, vUV); }
