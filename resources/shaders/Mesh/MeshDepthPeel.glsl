// One layer of depth peeling: a fragment survives only strictly behind the surface the previous
// layer kept at its pixel (the magnitude of "iDepth" there), and writes its window depth negated,
// so that a read-back value below 0 marks a hit and the cleared 1.0 none.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;

void main() { gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0); }

#define FRAGMENT_SHADER
uniform sampler2D iDepth;
layout(location = 0) out float oDepth;

void main()
{
    if (gl_FragCoord.z <= abs(texelFetch(iDepth, ivec2(gl_FragCoord.xy), 0).r))
        discard;
    oDepth = -gl_FragCoord.z;
}
