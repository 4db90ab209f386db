// Orthogonal fog: the fog colour mixed in by 0.95 times the fourth power of the depth, offset and
// scaled (depth_offset_scale) and clamped to 0..1, so the farthest depth still shows 5 % of the
// colour. The colour's alpha is kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iColor;
uniform sampler2D iDepth;
uniform vec2 depth_offset_scale;
uniform vec4 fog_color;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec4 c = texture(iColor, vUV);
    float d = clamp((texture(iDepth, vUV).r + depth_offset_scale.x) * depth_offset_scale.y, 0.0, 1.0);
    float fog = 0.95 * d * d * d * d;
    FragColor = vec4(mix(c.rgb, fog_color.rgb, fog), c.a);
}
