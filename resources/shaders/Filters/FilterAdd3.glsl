// The sum of the images Image0 .. Image2.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image0;
uniform sampler2D Image1;
uniform sampler2D Image2;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    FragColor = texture(Image0, vUV)
              + texture(Image1, vUV)
              + texture(Image2, vUV);
}
