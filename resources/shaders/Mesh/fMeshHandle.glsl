// The fragment stage of the handle programs: every fragment in the one colour "iColor" at 0 and the
// ids at 1, from "ObjectItemsElement" with MESH (elements drawn through their buffers), else from
// "iObjectItemsElement" (tool handles and items).
#define FRAGMENT_SHADER
uniform vec4 iColor;
#ifdef MESH
uniform ivec4 ObjectItemsElement;
#else
uniform ivec4 iObjectItemsElement;
#endif
layout(location = 0) out vec4 oColor;
layout(location = 1) out ivec4 oObjectItemsElement;

void main()
{
    oColor = iColor;
#ifdef MESH
    oObjectItemsElement = ObjectItemsElement;
#else
    oObjectItemsElement = iObjectItemsElement;
#endif
}
