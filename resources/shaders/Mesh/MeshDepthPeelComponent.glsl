// Depth peeling of one connected component of a mesh ("iComponent"): as MeshDepthPeel, with the
// fragments of every other component dropped.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;
layout(location = 1) in ivec3 ComponentPatchFace;
flat out int vComponent;

void main()
{
    vComponent = ComponentPatchFace.x;
    gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0);
}

#define FRAGMENT_SHADER
uniform sampler2D iDepth;
uniform int iComponent;
flat in int vComponent;
layout(location = 0) out float oDepth;

void main()
{
    if (vComponent != iComponent)
        discard;
    if (gl_FragCoord.z <= abs(texelFetch(iDepth, ivec2(gl_FragCoord.xy), 0).r))
        discard;
    oDepth = -gl_FragCoord.z;
}
