// The fragment stage of the simple decal programs: the box's own surface, its ids and view normal,
// front faces with RenderFlags.x, back faces with the normal turned round and RenderFlags.y.
#define FRAGMENT_SHADER
uniform ivec4 ObjectItemsElement;
uniform vec2 RenderFlags;
#ifndef RENDER_FAST
in vec3 vNormal;
#endif
#include ":/shaders/Include/RenderOutputs.h"

void main()
{
    oObjectItemsElement = ObjectItemsElement;
    oComponentPatchFace = ivec3(0);
#ifdef RENDER_FAST
    oNormal = vec4(0.0, 0.0, 0.0, RenderFlags.x);
#else
    vec3 n = normalize(vNormal);
    oNormal = gl_FrontFacing ? vec4(n, RenderFlags.x) : vec4(-n, RenderFlags.y);
#endif
}
