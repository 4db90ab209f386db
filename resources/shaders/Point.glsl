// One square point of `size` pixels at the clip position (Position, 1): the caller sends the point
// already divided by its w.
#define VERTEX_SHADER
uniform vec3 Position;
uniform float size;

void main()
{
    gl_PointSize = size;
    gl_Position = vec4(Position, 1.0);
}
#define FRAGMENT_SHADER
uniform vec4 color;
out vec4 FragColor;

void main() { FragColor = color; }
