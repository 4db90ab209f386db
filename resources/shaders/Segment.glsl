// The right controller's pointing ray: a green line from the controller to one unit along its -z
// axis. iProjectionViewModelMatrix is row-major, sent untransposed.
#define VERTEX_SHADER
uniform mat4 iProjectionViewModelMatrix;

void main()
{
    vec4 p = vec4(0.0, 0.0, gl_VertexID == 0 ? 0.0 : -1.0, 1.0);
    gl_Position = p * iProjectionViewModelMatrix;
}
#define FRAGMENT_SHADER
out vec4 FragColor;

void main() { FragColor = vec4(0.0, 1.0, 0.0, 1.0); }
