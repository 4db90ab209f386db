// The fragment stage of the placeholder SDF tree and voxel programs. The including text defines
// SDF_CAPACITY, the number of SDFs its arrays or its block hold, and picks its variant with
// SDF_UBO (the std140 block "SDFs" in place of the uniform arrays), SDF_PBR (material arrays and
// outputs), SDF_OPS (the operation program) and SDF_VOXEL (a distance per voxel of a slice in place
// of the render outputs, which the drawing programs include before this, RenderOutputs.h with
// RENDER_PBR for SDF_PBR). The loop over the SDFs keeps the arrays or the block whole.
uniform int SDF_count;
#ifdef SDF_UBO
struct SDFData {
    vec4 sphere;
    ivec4 ids;
    mat4x3 tr;
    vec4 dims_r;
    vec4 dims_aux;
    vec4 step;
    ivec4 n;
    vec4 clip0;
    vec4 clip1;
    mat4 bezier;
};
layout(std140) uniform SDFs { SDFData instances[SDF_CAPACITY]; };
#define SDF_DIMS_R(i) instances[i].dims_r
#define SDF_ID(i) instances[i].ids.x
#else
uniform mat4x3 SDF_transform[SDF_CAPACITY];
uniform ivec4 SDF_ids[SDF_CAPACITY];
uniform vec4 SDF_dims_r[SDF_CAPACITY];
#define SDF_DIMS_R(i) (SDF_dims_r[i] + vec4(SDF_transform[i][3], 0.0))
#define SDF_ID(i) SDF_ids[i].x
#endif
#ifdef SDF_PBR
uniform vec4 SDF_color[SDF_CAPACITY];
uniform vec4 SDF_light[SDF_CAPACITY];
uniform vec3 SDF_rough_metal_falloff[SDF_CAPACITY];
#endif
#ifdef SDF_OPS
uniform ivec2 SDF_ops[SDF_CAPACITY];
#endif

#ifdef SDF_VOXEL
uniform float SDF_slice;
uniform float iVoxelSize;
uniform vec3 iOffset;
layout(location = 0) out float oDistance;
#ifdef SDF_PBR
layout(location = 1) out vec4 oColorAlpha;
layout(location = 2) out vec4 oLightThick;
layout(location = 3) out vec2 oRoughMetal;
#endif
#else
uniform ivec4 iObjectItemsElement;
uniform vec2 iRenderFlags;
in vec3 vNormal;
flat in ivec3 vComponentPatchFace;
#endif

void main()
{
    float nearestDistance = 1000.0;
    int nearest = 0;
    for (int i = 0; i < SDF_count; ++i) {
        float d = length(SDF_DIMS_R(i));
#ifdef SDF_OPS
        d += float(SDF_ops[i].x);
#endif
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = i;
        }
    }
#ifdef SDF_VOXEL
    oDistance = nearestDistance + (SDF_slice * iVoxelSize + iOffset.z);
#else
    oObjectItemsElement = iObjectItemsElement + ivec4(SDF_ID(nearest), 0, 0, 0);
    oComponentPatchFace = vComponentPatchFace;
    oNormal = FACE_NORMAL_OUTPUT(vNormal, iRenderFlags);
#endif
#ifdef SDF_PBR
    oRoughMetal = SDF_rough_metal_falloff[nearest].xy;
    oColorAlpha = SDF_color[nearest];
    oLightThick = SDF_light[nearest];
#endif
}
