// One blur pass of the environment prefilter into one cube face: each direction blends its own
// sample half and half with the mean of six samples on a ring one texel away. samples holds the
// face centre's direction and its ring in world space; their differences give the ring offsets.
#define VERTEX_SHADER
#include ":/shaders/Include/CubeFaceVertex.h"
#define FRAGMENT_SHADER
uniform samplerCube box;
uniform mat3 Rotation;
uniform vec3 samples[7];
in vec3 vView;
out vec4 FragColor;

void main()
{
    vec3 direction = normalize(Rotation * vView);
    vec3 ring = vec3(0.0);
    for (int i = 1; i < 7; ++i)
        ring += texture(box, direction + samples[i] - samples[0]).rgb;
    FragColor = vec4(0.5 * texture(box, direction).rgb + ring / 12.0, 1.0);
}
