// The unit circle in the model's x-y plane: vertex i at angle i * delta_angle from the x axis, from
// the vertex index alone.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
uniform float delta_angle;

void main()
{
    float angle = float(gl_VertexID) * delta_angle;
    gl_Position = ProjectionModelViewMatrix * vec4(cos(angle), sin(angle), 0.0, 1.0);
}
#define FRAGMENT_SHADER
uniform vec4 color;
out vec4 FragColor;

void main() { FragColor = color; }
