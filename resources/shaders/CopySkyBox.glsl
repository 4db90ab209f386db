// Draws the cube map box into one face of another cube: Rotation turns the face's view direction
// into the world direction to sample.
#define VERTEX_SHADER
#include ":/shaders/Include/CubeFaceVertex.h"
#define FRAGMENT_SHADER
uniform samplerCube box;
uniform mat3 Rotation;
in vec3 vView;
out vec4 FragColor;

void main() { FragColor = vec4(texture(box, Rotation * vView).rgb, 1.0); }
