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
    oNormal = FACE_NORMAL_OUTPUT(vNormal, RenderFlags);
}
