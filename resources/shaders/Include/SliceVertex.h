// The vertex stage of the voxel programs, which sample a field one layer of voxels at a time. A
// layer's samples are drawn as the rectangles of them that are needed, two triangles each, whose
// corners "iSliceCorner" are target pixels of a target "iSliceTarget" pixels in size. With
// "iSliceTarget" left at zero the draw is the 4-vertex full-screen strip made from the vertex index.
layout(location = 0) in vec2 iSliceCorner;
uniform vec2 iSliceTarget;

void main()
{
    if (iSliceTarget.x > 0.0) {
        gl_Position = vec4(2.0 * iSliceCorner / iSliceTarget - 1.0, 0.0, 1.0);
        return;
    }
    vec2 corner = vec2(gl_VertexID >> 1, gl_VertexID & 1);
    gl_Position = vec4(2.0 * corner - 1.0, 0.0, 1.0);
}
