// DEPTH: grey 1 - clamp((depth + offset) * scale, 0, 1), so the nearest depth of the range is
// white and the farthest black.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Depth;
uniform vec2 offset_scale;
out vec4 FragColor;

void main()
{
    float depth = texelFetch(Depth, ivec2(gl_FragCoord.xy), 0).r;
    float grey = 1.0 - clamp((depth + offset_scale.x) * offset_scale.y, 0.0, 1.0);
    FragColor = vec4(vec3(grey), 1.0);
}
