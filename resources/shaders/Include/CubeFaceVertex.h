// The vertex stage of passes that draw one cube face: the full-screen strip, and the view direction
// of each corner on the far plane of ProjectionModelViewMatrix (a 90 degree camera looking down -z).
uniform mat4 ProjectionModelViewMatrix;
out vec3 vView;

void main()
{
    vec2 ndc = 2.0 * vec2(gl_VertexID >> 1, gl_VertexID & 1) - 1.0;
    vec4 far = inverse(ProjectionModelViewMatrix) * vec4(ndc, 1.0, 1.0);
    vView = far.xyz / far.w;
    gl_Position = vec4(ndc, 0.0, 1.0);
}
