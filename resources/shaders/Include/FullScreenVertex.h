// The vertex stage of a full-screen pass: the 4-vertex triangle strip made from the vertex index
// alone, corner (index >> 1, index & 1), clip position 2 * corner - 1. No attribute is read.
out vec2 vUV;

void main()
{
    vec2 corner = vec2(gl_VertexID >> 1, gl_VertexID & 1);
    vUV = corner;
    gl_Position = vec4(2.0 * corner - 1.0, 0.0, 1.0);
}
