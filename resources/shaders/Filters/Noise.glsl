// Film noise: one channel of the 512-square noise texture, its pattern moved by 111 texels every
// fourth frame (frame_coord.x) and its channel chosen by frame_coord.y, added to red, green and blue.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform sampler2D Noise;
uniform ivec2 frame_coord;
uniform float amount;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    ivec2 at = (ivec2(gl_FragCoord.xy) + ivec2(111 * frame_coord.x)) & ivec2(511);
    float n = texelFetch(Noise, at, 0)[frame_coord.y & 3];
    vec4 c = texture(Image, vUV);
    FragColor = vec4(c.rgb + amount * n, c.a);
}
