// The fragment stage that samples an SDF map tool's field for conversion to a mesh, after the
// user's float map(vec3 p): one voxel of slice SDF_slice per pixel, scaled and cut to the tool's
// box as it is drawn.
uniform float SDF_slice;
// The target pixel of the layer's sample (0, 0): layers are drawn side by side.
uniform vec2 iSliceTile;
uniform float iVoxelSize;
uniform vec3 iOffset;
uniform float iScale;
// iOBB_center, iOBB_half_size and oDistance come with the program's fixed stages.

float __box__(vec3 p, vec3 h)
{
    vec3 u = abs(p) - h;
    return length(max(u, vec3(0.0))) + min(max(u.x, max(u.y, u.z)), 0.0);
}

float __map__(vec3 p) { return max(map(p / iScale) * iScale, __box__(p - iOBB_center, iOBB_half_size * 0.5)); }

void main() { oDistance = __map__(vec3(gl_FragCoord.xy - iSliceTile, SDF_slice) * iVoxelSize + iOffset); }
