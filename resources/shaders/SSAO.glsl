// Screen-space ambient occlusion: the colour darkened by how much of the hemisphere over the
// pixel's normal the surrounding depth covers, tapped on a spiral (Include/ScreenSpiral.h). Taps
// on the pixel's own tangent plane do not occlude; PARAMETERS.z is the strength per tap.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/Hashes.h"
#include ":/shaders/Include/ScreenSpiral.h"
uniform sampler2D Image;
uniform sampler2D Normal;
in vec2 vUV;
out vec4 FragColor;

// Taps this little above the tangent plane do not occlude: it hides the depth image's steps.
const float TANGENT_BIAS = 0.1;

void main()
{
    vec4 colour = texture(Image, vUV);
    float depth = texture(Depth, vUV).r;
    vec3 normal = texture(Normal, vUV).xyz;
    if (isBackground(depth) || dot(normal, normal) < 1e-10) {
        FragColor = colour;
        return;
    }
    normal = normalize(normal);
    if (dot(normal, towardEye(vUV)) < 0.0)
        normal = -normal;
    vec3 centre = viewPosition(vUV, depth);
    float radius2 = spiralRadius() * spiralRadius();
    float turn = spiralTurn(gl_FragCoord.xy);
    float occlusion = 0.0;
    for (int i = 1; i <= spiralSamples(); ++i) {
        vec2 tap;
        vec3 toTap;
        if (!spiralTapFrom(vUV, centre, i, turn, tap, toTap))
            continue;
        float distance2 = dot(toTap, toTap);
        if (distance2 < 1e-12)
            continue;
        float cosine = dot(normal, toTap) * inversesqrt(distance2);
        occlusion += max(cosine - TANGENT_BIAS, 0.0) / (1.0 + distance2 / radius2);
    }
    FragColor = vec4(colour.rgb * clamp(1.0 - PARAMETERS.z * occlusion, 0.0, 1.0), colour.a);
}
