// The fragment stage of the placeholder single-primitive SDF programs: the program's uniforms and
// outputs, with SDF_IDS the object ids as well.
uniform ivec3 ids;
uniform vec4 dims_r;
uniform float THICKNESS;
uniform vec4 step;
uniform ivec4 nn;
uniform vec2 section;
uniform mat4 bezier;
uniform float depth_offset;
uniform vec4 color;
uniform vec3 iOBB_center;
uniform vec3 iOBB_half_size;
uniform mat4 iScreenToModel;
uniform mat4 iModelToScreen;
uniform vec2 iResolution;
uniform int BEZIER_SEGMENTS;
layout(location = 0) out vec4 FragColor;
#ifdef SDF_IDS
uniform ivec4 iObjectItemsElement;
layout(location = 1) out ivec4 oObjectItemsElement;
#endif

void main()
{
    FragColor = color;
#ifdef SDF_IDS
    oObjectItemsElement = iObjectItemsElement;
#endif
}
