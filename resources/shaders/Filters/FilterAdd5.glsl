// The sum of the images Image0 .. Image4.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image0;
uniform sampler2D Image1;
uniform sampler2D Image2;
uniform sampler2D Image3;
uniform sampler2D Image4;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    FragColor = texture(Image0, vUV)
              + texture(Image1, vUV)
              + texture(Image2, vUV)
              + texture(Image3, vUV)
              + texture(Image4, vUV);
}
