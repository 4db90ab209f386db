// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define FRAGMENT_SHADER
uniform vec4 iColor;
#ifdef MESH
uniform ivec4 ObjectItemsElement;
#else
uniform ivec4 iObjectItemsElement;
#endif
layout(location = 0) out vec4 oColor;
layout(location = 1) out ivec4 oObjectItemsElement;
void main() {
    oColor = iColor;
#ifdef MESH
    oObjectItemsElement = ObjectItemsElement;
#else
    oObjectItemsElement = iObjectItemsElement;
#endif
}
