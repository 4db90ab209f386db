// One glyph of the font atlas: the unit quad placed at offset and scaled by scale (clip space),
// sampling the atlas cell at texoffset + corner * texscale. Coverage is the atlas's red channel
// times the colour's alpha.
#define VERTEX_SHADER
uniform vec2 offset;
uniform vec2 scale;
uniform vec2 texoffset;
uniform vec2 texscale;
out vec2 vUV;

void main()
{
    vec2 corner = vec2(gl_VertexID >> 1, gl_VertexID & 1);
    vUV = texoffset + corner * texscale;
    gl_Position = vec4(offset + corner * scale, 0.0, 1.0);
}
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform vec4 color;
in vec2 vUV;
out vec4 FragColor;

void main() { FragColor = vec4(color.rgb, color.a * texture(Image, vUV).r); }
