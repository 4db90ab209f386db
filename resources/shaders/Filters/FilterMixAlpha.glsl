// Image1's colour over Image0 by Image1's alpha; Image0's alpha is kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image0;
uniform sampler2D Image1;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec4 under = texture(Image0, vUV);
    vec4 over = texture(Image1, vUV);
    FragColor = vec4(mix(under.rgb, over.rgb, over.a), under.a);
}
