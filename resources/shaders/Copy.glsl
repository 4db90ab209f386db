// Copies Image; with GREY_MAX the largest of red, green and blue goes to all three, alpha kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec4 c = texture(Image, vUV);
#ifdef GREY_MAX
    float grey = max(c.r, max(c.g, c.b));
    FragColor = vec4(vec3(grey), c.a);
#else
    FragColor = c;
#endif
}
