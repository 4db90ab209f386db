// A painted mesh's materials: the packed vertex material (location 1) decoded and combined with the
// object's, colour-alpha at 0, light-thickness at 1 and roughness-metalness at 2.
#define VERTEX_SHADER
#include ":/shaders/Include/MaterialUtils.h"
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;
layout(location = 1) in uvec4 Material;
out vec4 vColorAlpha;
out vec4 vLightThick;
out vec2 vRoughMetal;

void main()
{
    DecodeMaterialNormalizedUnsigned(Material, vColorAlpha, vLightThick, vRoughMetal);
    gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0);
}

#define FRAGMENT_SHADER
uniform vec4 ObjectColorAlpha;
uniform vec4 ObjectLightThick;
uniform vec2 ObjectRoughMetal;
in vec4 vColorAlpha;
in vec4 vLightThick;
in vec2 vRoughMetal;
layout(location = 0) out vec4 oColorAlpha;
layout(location = 1) out vec4 oLightThick;
layout(location = 2) out vec2 oRoughMetal;

void main()
{
    oColorAlpha = vColorAlpha * ObjectColorAlpha;
    oLightThick = vLightThick + ObjectLightThick;
    oRoughMetal = vRoughMetal + ObjectRoughMetal;
}
