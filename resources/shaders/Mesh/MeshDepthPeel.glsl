// One layer of depth peeling: fragments at or in front of the previous layer's depth (the texture
// "Depth", read at the same pixel) are dropped; the rest write their ids at 0 and their facing at
// 1 (+1 front, -1 back).
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;

void main() { gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0); }

#define FRAGMENT_SHADER
uniform ivec4 ObjectItemsElement;
uniform sampler2D Depth;
layout(location = 0) out ivec4 oObjectItemsElement;
layout(location = 1) out vec4 oFacing;

void main()
{
    if (gl_FragCoord.z <= texelFetch(Depth, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    oObjectItemsElement = ObjectItemsElement;
    oFacing = vec4(gl_FrontFacing ? 1.0 : -1.0);
}
