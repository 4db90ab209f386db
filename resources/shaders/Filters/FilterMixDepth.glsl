// Input1 over Input0 by Input1's alpha; where Input0 lies in front (Depth0 < Depth1) only by the
// fraction t of that alpha. Input0's alpha is kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Input0;
uniform sampler2D Depth0;
uniform sampler2D Input1;
uniform sampler2D Depth1;
uniform float t;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec4 under = texture(Input0, vUV);
    vec4 over = texture(Input1, vUV);
    float weight = texture(Depth0, vUV).r < texture(Depth1, vUV).r ? t : 1.0;
    FragColor = vec4(mix(under.rgb, over.rgb, over.a * weight), under.a);
}
