// The in-headset panel: a quad in the x-y plane of the left controller spanning
// size * ((0, 0) - offset) to size * ((1, 1) - offset), with iMouse = (x offset, y offset, size),
// showing Image. iProjectionViewModelMatrix is row-major, sent untransposed.
#define VERTEX_SHADER
uniform mat4 iProjectionViewModelMatrix;
uniform vec3 iMouse;
out vec2 vUV;

void main()
{
    vUV = vec2(gl_VertexID >> 1, gl_VertexID & 1);
    vec4 p = vec4(iMouse.z * (vUV - iMouse.xy), 0.0, 1.0);
    gl_Position = p * iProjectionViewModelMatrix;
}
#define FRAGMENT_SHADER
uniform sampler2D iImage;
in vec2 vUV;
out vec4 FragColor;

void main() { FragColor = texture(iImage, vUV); }
