// The fragment stage of the SDF group and voxel programs, after SDFShapes.h. The including text
// defines SDF_CAPACITY, the number of primitives its arrays or its block hold, and picks its
// variant: SDF_UBO reads the primitives from the std140 block "SDFs" in place of the uniform
// arrays; SDF_OPS combines them by the operation program instead of the left fold with culling;
// SDF_PBR mixes and writes the materials too; SDF_VOXEL writes the distance of one voxel per pixel
// of a slice in place of ray marching the group box (the drawing programs include RenderOutputs.h
// first, with RENDER_PBR for SDF_PBR).
//
// Primitive i's codes (ids): x its id; y its shape in bits 0-15, clip in 16, clip after the shell in
// 17; z its combine code in bits 0-7, shell mode 8-15, joint 16-23, array kind 24-31; w the bits of
// its second joint size. dims_aux: scale, blend radius, half shell thickness, first joint size.

uniform int SDF_count;
uniform int MAX_ITERATIONS = 100;
uniform float Correction = 1.0;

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
#define SDF_TRANSFORM(i) instances[i].tr
#define SDF_SPHERE(i) instances[i].sphere
#define SDF_IDS(i) instances[i].ids
#define SDF_DIMS_R(i) instances[i].dims_r
#define SDF_DIMS_AUX(i) instances[i].dims_aux
#define SDF_STEP(i) instances[i].step
#define SDF_N(i) instances[i].n
#define SDF_CLIP0(i) instances[i].clip0
#define SDF_CLIP1(i) instances[i].clip1
#define SDF_BEZIER(i) instances[i].bezier
#else
uniform mat4x3 SDF_transform[SDF_CAPACITY];
uniform vec4 SDF_sphere[SDF_CAPACITY];
uniform ivec4 SDF_ids[SDF_CAPACITY];
uniform vec4 SDF_dims_r[SDF_CAPACITY];
uniform vec4 SDF_dims_aux[SDF_CAPACITY];
uniform vec4 SDF_step[SDF_CAPACITY];
uniform ivec4 SDF_n[SDF_CAPACITY];
uniform vec4 SDF_clip0[SDF_CAPACITY];
uniform vec4 SDF_clip1[SDF_CAPACITY];
uniform mat4 SDF_bezier[SDF_CAPACITY];
#define SDF_TRANSFORM(i) SDF_transform[i]
#define SDF_SPHERE(i) SDF_sphere[i]
#define SDF_IDS(i) SDF_ids[i]
#define SDF_DIMS_R(i) SDF_dims_r[i]
#define SDF_DIMS_AUX(i) SDF_dims_aux[i]
#define SDF_STEP(i) SDF_step[i]
#define SDF_N(i) SDF_n[i]
#define SDF_CLIP0(i) SDF_clip0[i]
#define SDF_CLIP1(i) SDF_clip1[i]
#define SDF_BEZIER(i) SDF_bezier[i]
#endif
#ifdef SDF_OPS
uniform ivec2 SDF_ops[SDF_CAPACITY];
#endif
#ifdef SDF_PBR
uniform vec4 SDF_color[SDF_CAPACITY];
uniform vec4 SDF_light[SDF_CAPACITY];
uniform vec3 SDF_rough_metal_falloff[SDF_CAPACITY];
#endif

#ifdef SDF_VOXEL
uniform float SDF_slice;
// The target pixel of the layer's sample (0, 0): layers are drawn side by side.
uniform vec2 iSliceTile;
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
uniform vec2 iResolution;
uniform mat4 iScreenToWorld;
uniform mat4 iWorldToScreen;
uniform mat3 iWorldToScreenRotation;
uniform vec2 iRenderFlags;
uniform vec3 iOBB_center;
uniform vec3 iOBB_half_size;
uniform float iTime;
uniform mat4 iViewToScreen;
uniform mat4 iScreenToView;
uniform mat3 iScreenToWorldRotation;
#ifdef SDF_PBR
uniform vec4 iObjectColorAlpha;
uniform vec4 iObjectLightThick;
uniform vec2 iObjectRoughMetal;
#endif
in vec3 lPosition;
flat in ivec3 vComponentPatchFace;
flat in mat4x3 ModelToWorldMatrix;
flat in mat4x3 WorldToModelMatrix;
#endif

// ---- one primitive --------------------------------------------------------------------------------------

float sdfClip(float d, vec3 q, int i) { return max(d, sdfBox(q - SDF_CLIP0(i).xyz, SDF_CLIP1(i).xyz)); }

// Primitive i at the group-space point p, before its scale.
float sdfPrimitiveUnscaled(int i, vec3 p)
{
    ivec4 ids = SDF_IDS(i);
    vec3 q = SDF_TRANSFORM(i) * vec4(p, 1.0);
    q = sdfArrayFold(q, (ids.z >> 24) & 0xFF, SDF_STEP(i), SDF_N(i));
    float d = sdfShape(q, ids.y & 0xFFFF, SDF_DIMS_R(i), vec2(SDF_CLIP0(i).w, SDF_CLIP1(i).w), SDF_BEZIER(i));
    int clip = (ids.y >> 16) & 3;
    if (clip == 1)
        d = sdfClip(d, q, i);
    d = sdfShell(d, (ids.z >> 8) & 0xFF, SDF_DIMS_AUX(i).z);
    if (clip == 3)
        d = sdfClip(d, q, i);
    return d;
}

float sdfPrimitive(int i, vec3 p) { return sdfPrimitiveUnscaled(i, p) * SDF_DIMS_AUX(i).x; }

// ---- combining ------------------------------------------------------------------------------------------

// The smooth and chamfer blends of radius r; h is the share of x in the result.
float sdfBlendShare(float x, float y, float r, float sign) { return clamp(0.5 + sign * 0.5 * (y - x) / r, 0.0, 1.0); }
float sdfSmoothMax(float x, float y, float r, out float h)
{
    h = sdfBlendShare(x, y, r, -1.0);
    return mix(y, x, h) + r * h * (1.0 - h);
}
float sdfChamferMax(float x, float y, float r, out float h)
{
    h = sdfBlendShare(x, y, r, -1.0);
    return max(x, y) + r * min(h, 1.0 - h);
}

// Combines the new value b into the accumulated value a by the joint, combine code and blend
// radius of primitive `owner`. `weight` is the new primitive's share of the material and `wins`
// whether its id takes over.
float sdfCombine(float a, float b, int owner, out float weight, out bool wins)
{
    ivec4 ids = SDF_IDS(owner);
    vec4 aux = SDF_DIMS_AUX(owner);
    int code = ids.z & 0xFF;
    int joint = (ids.z >> 16) & 0xFF;
    float r = aux.y;
    if (joint == 1)
        b = length(vec2(a, b)) - aux.w;
    else if (joint == 2)
        b = max(abs(a) - intBitsToFloat(ids.w), abs(b) - aux.w);
    else if (joint == 3)
        b = abs(a) + abs(b) - aux.w;
    weight = 0.0;
    wins = false;
    float h;
    if (joint != 0 && code >= 12 && code <= 14) {
        weight = 1.0;
        wins = true;
        return b;
    }
    if (code == 0 || code == 3 || code == 6 || code == 15 || code == 16 || code == 17) {
        bool paint = code >= 15;
        wins = b <= a;
#if defined(SDF_PBR)
        if (code == 16 || code == 17) {
            weight = clamp(0.5 - 0.5 * (b - a) / r, 0.0, 1.0);
            wins = b < a;
            return a;
        }
#endif
        weight = wins ? 1.0 : 0.0;
        return paint ? a : min(a, b);
    }
    if (code == 1 || code == 2) {
        h = sdfBlendShare(a, b, r, 1.0);
        weight = 1.0 - h;
        wins = b <= a;
        return code == 1 ? mix(b, a, h) - r * h * (1.0 - h) : min(a, b) - r * min(h, 1.0 - h);
    }
    if (code == 4 || code == 5) {
        float cut = code == 4 ? sdfSmoothMax(b, -a, r, h) : sdfChamferMax(b, -a, r, h);
        wins = cut <= a;
        weight = wins ? 1.0 : 0.0;
        return min(a, cut);
    }
    if (code == 7 || code == 8) {
        float pushed = code == 7 ? sdfSmoothMax(a, -b, r, h) : sdfChamferMax(a, -b, r, h);
        wins = b <= pushed;
        weight = wins ? 1.0 : 0.0;
        return min(pushed, b);
    }
    if (code >= 9 && code <= 11) {
        wins = -b >= a;
        if (code == 9) {
            weight = wins ? 1.0 : 0.0;
            return max(a, -b);
        }
        float d = code == 10 ? sdfSmoothMax(a, -b, r, h) : sdfChamferMax(a, -b, r, h);
        weight = 1.0 - h;
        return d;
    }
    if (code >= 12 && code <= 14) {
        wins = b >= a;
        if (code == 12) {
            weight = wins ? 1.0 : 0.0;
            return max(a, b);
        }
        float d = code == 13 ? sdfSmoothMax(a, b, r, h) : sdfChamferMax(a, b, r, h);
        weight = 1.0 - h;
        return d;
    }
    if (code >= 18 && code <= 23) {
        wins = b <= 0.0;
        weight = wins ? 1.0 : 0.0;
        return code <= 20 ? a - r * max(-b, 0.0) : a + r * max(-b, 0.0);
    }
    return a;
}

// What an evaluation carries: the distance, the winning id and, with SDF_PBR, the mixed material.
struct SDFValue {
    float d;
    int id;
#ifdef SDF_PBR
    vec4 color;
    vec4 light;
    vec2 roughMetal;
#endif
};

SDFValue sdfValueOf(int i, float d)
{
    SDFValue v;
    v.d = d;
    v.id = SDF_IDS(i).x;
#ifdef SDF_PBR
    v.color = SDF_color[i];
    v.light = SDF_light[i];
    v.roughMetal = SDF_rough_metal_falloff[i].xy;
#endif
    return v;
}

// Combines `added` into `into` by primitive owner's rules, id and material too.
SDFValue sdfCombineValue(SDFValue into, SDFValue added, int owner)
{
    float weight;
    bool wins;
    into.d = sdfCombine(into.d, added.d, owner, weight, wins);
    if (wins)
        into.id = added.id;
#ifdef SDF_PBR
    float f = clamp(mix(0.5, weight, SDF_rough_metal_falloff[owner].z), 0.0, 1.0);
    into.color = mix(into.color, added.color, f);
    into.light = mix(into.light, added.light, f);
    into.roughMetal = mix(into.roughMetal, added.roughMetal, f);
#endif
    return into;
}

bool sdfIsPaint(int i)
{
    int code = SDF_IDS(i).z & 0xFF;
    return code >= 15 && code <= 17;
}

// ---- the whole group ------------------------------------------------------------------------------------

#ifdef SDF_OPS
// The operation program: pair k = (at, owner) combines, once primitive at is evaluated, at into
// the stack top when at is the owner, else the stack top into the value below it. Every
// primitive is scaled.
SDFValue sdfGroupValue(vec3 p)
{
    SDFValue stack[SDF_CAPACITY];
    int top = -1;
    int pair = 0;
    int pairs = SDF_count - 1;
    for (int b = 0; b < SDF_count; ++b) {
        SDFValue v = sdfValueOf(b, sdfPrimitive(b, p));
        if (b == 0 || pair >= pairs || SDF_ops[pair].x > b) {
            stack[++top] = v;
            continue;
        }
        stack[top] = sdfCombineValue(stack[top], v, SDF_ops[pair].y);
        ++pair;
        while (pair < pairs && SDF_ops[pair].x == b && top > 0) {
            SDFValue group = stack[top--];
            stack[top] = sdfCombineValue(stack[top], group, SDF_ops[pair].y);
            ++pair;
        }
    }
    return stack[max(top, 0)];
}

float sdfGroupDistance(vec3 p) { return sdfGroupValue(p).d; }
#else
// The left fold from primitive `first` over the primitives not skipped. The first primitive of
// the group is unscaled (its scale is 1).
bool sdfSkip[SDF_CAPACITY];
int sdfFirst = 0;

float sdfFirstDistance(vec3 p)
{
    return sdfFirst == 0 ? sdfPrimitiveUnscaled(0, p) : sdfPrimitive(sdfFirst, p);
}

SDFValue sdfGroupValue(vec3 p)
{
    SDFValue acc = sdfValueOf(sdfFirst, sdfFirstDistance(p));
    for (int i = sdfFirst + 1; i < SDF_count; ++i)
        if (!sdfSkip[i])
            acc = sdfCombineValue(acc, sdfValueOf(i, sdfPrimitive(i, p)), i);
    return acc;
}

// The distance alone: Paint changes no distance.
float sdfGroupDistance(vec3 p)
{
    float d = sdfFirstDistance(p);
    float weight;
    bool wins;
    for (int i = sdfFirst + 1; i < SDF_count; ++i)
        if (!sdfSkip[i] && !sdfIsPaint(i))
            d = sdfCombine(d, sdfPrimitive(i, p), i, weight, wins);
    return d;
}
#endif

#ifdef SDF_VOXEL
void main()
{
#ifndef SDF_OPS
    for (int i = 0; i < SDF_count; ++i)
        sdfSkip[i] = false;
#endif
    vec3 p = vec3(gl_FragCoord.xy - iSliceTile, SDF_slice) * iVoxelSize + iOffset;
    SDFValue v = sdfGroupValue(p);
    oDistance = v.d;
#ifdef SDF_PBR
    oColorAlpha = v.color;
    oLightThick = v.light;
    oRoughMetal = v.roughMetal;
#endif
}
#else
#ifndef SDF_OPS
// Which primitives the ray can meet, by their culling spheres (centre, squared radius): from the
// last primitive that an intersection the ray misses empties everything before it, skipping the
// primitives whose sphere it misses. False when nothing is left.
bool sdfCull(vec3 eye, vec3 direction)
{
    bool found = false;
    sdfFirst = 0;
    for (int m = 0; m < SDF_count; ++m) {
        ivec4 ids = SDF_IDS(m);
        int code = ids.z & 0xFF;
        bool tested = found || m == 0 || (code <= 8 && ((ids.z >> 16) & 0xFF) == 0);
        bool hit = false;
        if (tested) {
            vec4 sphere = SDF_SPHERE(m);
            vec3 toCentre = sphere.xyz - eye;
            float along = dot(toCentre, direction);
            hit = dot(toCentre, toCentre) - along * along <= sphere.w;
        }
        if (found && m > 0 && !hit && code >= 12 && code <= 14)
            found = false;
        else
            found = found || hit;
        if (found)
            sdfSkip[m] = !hit;
        else
            sdfFirst = m + 1;
    }
    return found;
}
#endif

void main()
{
    oObjectItemsElement = iObjectItemsElement;
    oComponentPatchFace = vComponentPatchFace;
    vec4 eyeScreen = iScreenToWorld * vec4(gl_FragCoord.xy / iResolution, 0.0, 1.0);
    vec3 eye = WorldToModelMatrix * vec4(eyeScreen.xyz / eyeScreen.w, 1.0);
    vec3 direction = normalize(lPosition - eye);
#ifndef SDF_OPS
    if (!sdfCull(eye, direction))
        discard;
#endif
    // The ray within the box of half size iOBB_half_size: twice the group box.
    vec2 interval = sdfBoxInterval(eye, direction, iOBB_center, iOBB_half_size);
    float tNear = interval.x, tFar = interval.y;
    if (tNear > tFar || tFar < 0.0)
        discard;

    // March, keeping the point of closest approach: a ray that runs out of steps draws it.
    float t = max(tNear, 0.0);
    float closest = 1e20;
    vec3 hit = eye + direction * t;
    for (int i = 0; i < MAX_ITERATIONS; ++i) {
        vec3 p = eye + direction * t;
        float d = sdfGroupDistance(p);
        if (d < closest) {
            closest = d;
            hit = p;
            if (d < 1e-5)
                break;
        }
        if (t > tFar)
            discard;
        t += d * Correction;
    }

    SDFValue v = sdfGroupValue(hit);
    vec4 screen = iWorldToScreen * vec4(ModelToWorldMatrix * vec4(hit, 1.0), 1.0);
    gl_FragDepth = screen.z / screen.w;
    const float e = 1e-4;
    float d0 = sdfGroupDistance(hit);
    vec3 gradient = vec3(sdfGroupDistance(hit + vec3(e, 0.0, 0.0)) - d0, sdfGroupDistance(hit + vec3(0.0, e, 0.0)) - d0,
                         sdfGroupDistance(hit + vec3(0.0, 0.0, e)) - d0);
    oNormal = vec4(normalize(iWorldToScreenRotation * (mat3(ModelToWorldMatrix) * gradient)), iRenderFlags.x);
    oObjectItemsElement.x = v.id;
    oComponentPatchFace = ivec3(0);
#ifdef SDF_PBR
    oRoughMetal = v.roughMetal;
    oColorAlpha = v.color;
    oLightThick = v.light;
#endif
}
#endif
