// The distance of one SDF primitive in its own local space, shared by the group, voxel and
// single-primitive programs: the array fold, the fifteen shapes, the clip box and the shell.
// Shape dimensions arrive halved (dims_r: x, y, z halves and the shape parameter in w); the helix
// profile is e; a Bezier tube or bent capsule reads its control points from the columns of bez.

uniform int BEZIER_SEGMENTS;

const float SDF_PI = 3.14159265358979;
const float SDF_TAU = 6.28318530717959;

// The interval (near, far) of the ray origin + t direction inside the box of the given centre
// and half size; near > far or far < 0 when it misses. A zero direction component is taken as a
// tiny one, so that an axis-parallel ray gives no 0 * infinity.
vec2 sdfBoxInterval(vec3 origin, vec3 direction, vec3 centre, vec3 halfSize)
{
    vec3 inverse = 1.0 / (direction + vec3(equal(direction, vec3(0.0))) * 1e-20);
    vec3 n = inverse * (origin - centre);
    vec3 k = abs(inverse) * halfSize;
    vec3 nearSides = -n - k, farSides = -n + k;
    return vec2(max(max(nearSides.x, nearSides.y), nearSides.z), min(min(farSides.x, farSides.y), farSides.z));
}

float sdfBox(vec3 q, vec3 halfSize)
{
    vec3 u = abs(q) - halfSize;
    return length(max(u, vec3(0.0))) + min(max(u.x, max(u.y, u.z)), 0.0);
}

// Folds q into the copy of an array nearest to it. Kind 1 repeats along the axes with the
// spacings step.xyz, n.xyz copies centred on the origin; kinds 2, 4 and 6 turn about x, y or z in
// n.w + 1 copies step.x apart, the ring of radius step.w. Other kinds leave q.
vec3 sdfArrayFold(vec3 q, int kind, vec4 step, ivec4 n)
{
    if (kind == 1) {
        for (int axis = 0; axis < 3; ++axis) {
            int count = n[axis];
            // One copy leaves the axis as it is (and a zero spacing must not divide).
            if (count < 2)
                continue;
            float s = step[axis];
            float even = float((count + 1) & 1);
            float shifted = q[axis] + even * s * 0.5;
            q[axis] = shifted - s * clamp(round(shifted / s), -float(count / 2) + even, float(count / 2));
        }
        return q;
    }
    if (kind != 2 && kind != 4 && kind != 6)
        return q;
    vec2 v = kind == 2 ? q.yz : kind == 4 ? q.zx : q.xy;
    float a = atan(v.y, v.x);
    if (v.y < 0.0)
        a += SDF_TAU;
    // Past the middle of the gap behind the last copy, the first copy is nearer.
    if (a < step.y) {
        a = step.x * clamp(round(a / step.x), 0.0, float(n.w));
        float c = cos(a), s = sin(a);
        v = vec2(v.x * c + v.y * s, v.y * c - v.x * s);
    }
    v.x -= step.w;
    if (kind == 2)
        q.yz = v;
    else if (kind == 4)
        q.zx = v;
    else
        q.xy = v;
    return q;
}

// The round cone joining the spheres (a, ra) and (b, rb): in the half plane of the axis, the
// tangent line of both circles between their tangent points, else the nearer sphere.
float sdfRoundCone(vec3 p, vec3 a, float ra, vec3 b, float rb)
{
    vec3 axis = b - a;
    float l = length(axis);
    if (abs(ra - rb) >= l)
        return min(length(p - a) - ra, length(p - b) - rb);
    vec3 dir = axis / l;
    float x = dot(p - a, dir);
    vec2 q = vec2(x, length(p - a - dir * x));
    float s = (ra - rb) / l;
    float c = sqrt(1.0 - s * s);
    vec2 outward = vec2(s, c);
    float along = dot(q - ra * outward, vec2(c, -s));
    if (along < 0.0)
        return length(q) - ra;
    if (along > l * c)
        return length(q - vec2(l, 0.0)) - rb;
    return dot(q, outward) - ra;
}

vec4 sdfBezierPoint(mat4 bez, float t)
{
    float u = 1.0 - t;
    return bez[0] * (u * u * u) + bez[1] * (3.0 * u * u * t) + bez[2] * (3.0 * u * t * t) + bez[3] * (t * t * t);
}

float sdfBezierTube(vec3 q, mat4 bez)
{
    int segments = max(BEZIER_SEGMENTS, 1);
    vec4 previous = bez[0];
    float d = 1e20;
    for (int i = 1; i <= segments; ++i) {
        vec4 next = sdfBezierPoint(bez, float(i) / float(segments));
        d = min(d, sdfRoundCone(q, previous.xyz, previous.w, next.xyz, next.w));
        previous = next;
    }
    return d;
}

float sdfCross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

// The bent capsule as a solid of revolution about x: its profile in the half plane (x, distance
// from the axis) is the end circles at (-h.z, 0) and (h.z, 0), of radii h.x and h.y, joined by
// the arc of centre arc.xy and radius arc.z, which touches both (convex: within it; concave:
// outside it, radius -arc.z).
float sdfBentCapsule(vec3 q, vec4 h, vec3 arc, bool convex)
{
    vec2 p = vec2(q.x, length(q.yz));
    vec2 first = vec2(-h.z, 0.0), second = vec2(h.z, 0.0);
    float toFirst = length(p - first) - h.x, toSecond = length(p - second) - h.y;
    vec2 c = arc.xy;
    vec2 toP = p - c, toA = first - c, toB = second - c;
    float turn = sdfCross(toA, toB);
    bool pastFirst = sdfCross(toA, toP) * turn < 0.0;
    bool pastSecond = sdfCross(toP, toB) * turn < 0.0;
    if (convex) {
        if (pastFirst)
            return toFirst;
        if (pastSecond)
            return toSecond;
        return length(toP) - arc.z;
    }
    // Inside the triangle of both end centres and the arc centre, the waist is the arc.
    bool inside = !pastFirst && !pastSecond && sdfCross(second - first, p - first) * sdfCross(second - first, c - first) >= 0.0;
    if (inside)
        return -arc.z - length(toP);
    return min(toFirst, toSecond);
}

// The helix of d.w turns about z, radius d.x, half height d.y: the point in the frame of its
// nearest turn's section (distance from the ring, along the turn).
vec2 sdfHelixSection(vec3 q, vec4 d)
{
    float w = d.w * SDF_PI / d.y;
    float a = mod(atan(q.y, q.x) - w * q.z, SDF_TAU) - SDF_PI;
    return vec2(length(q.xy) - d.x, a / w);
}

float sdfShape(vec3 q, int shape, vec4 d, vec2 e, mat4 bez)
{
    if (shape == 0)
        return length(q) - d.x;
    if (shape == 1) {
        float k = length(q / d.xyz);
        return k * (k - 1.0) / length(q / (d.xyz * d.xyz));
    }
    if (shape == 2) {
        vec3 u = abs(q) - d.xyz + d.w;
        return length(max(u, vec3(0.0))) + min(max(u.x, max(u.y, u.z)), 0.0) - d.w;
    }
    if (shape == 3) {
        vec2 u = abs(vec2(length(q.xy), q.z)) - d.xy + d.w;
        return min(max(u.x, u.y), 0.0) + length(max(u, vec2(0.0))) - d.w;
    }
    if (shape == 4)
        return length(vec2(length(q.xy) - d.x, q.z)) - d.y;
    if (shape == 5) {
        vec3 r = vec3(max(abs(q.x) - d.z, 0.0), q.y, q.z);
        return length(vec2(length(r.xy) - d.x, r.z)) - d.y;
    }
    if (shape == 6)
        return length(vec3(q.x - clamp(q.x, -d.y, d.y), q.y, q.z)) - d.x;
    if (shape == 7) {
        float dr = d.y - d.x;
        float m = dr * sqrt(dot(q.yz, q.yz) / (4.0 * d.z * d.z - dr * dr));
        float x = clamp(q.x + m, -d.z, d.z);
        return length(q - vec3(x, 0.0, 0.0)) - mix(d.x, d.y, x / (2.0 * d.z) + 0.5);
    }
    if (shape == 8 || shape == 9)
        return sdfBentCapsule(q, d, bez[0].xyz, shape == 8);
    if (shape == 10) {
        vec2 h = sdfHelixSection(q, d);
        return max(length(h) - d.z, abs(q.z) - d.y);
    }
    if (shape == 11) {
        vec2 h = sdfHelixSection(q, d);
        return max(length(vec2(h.x - clamp(h.x, -e.x, e.x), h.y)) - d.z, abs(q.z) - d.y);
    }
    if (shape == 12) {
        vec2 u = abs(sdfHelixSection(q, d)) - e + d.z;
        return max(length(max(u, vec2(0.0))) + min(max(u.x, u.y), 0.0) - d.z, abs(q.z) - d.y);
    }
    if (shape == 13)
        return sdfBezierTube(q, bez);
    if (shape == 14) {
        vec2 sc = vec2(sin(d.z), cos(d.z));
        q.x = abs(q.x);
        float k = sc.y * q.x > sc.x * q.y ? dot(q.xy, sc) : length(q.xy);
        return sqrt(dot(q, q) + d.x * (d.x - 2.0 * k)) - d.y;
    }
    return 1000.0;
}

// 0 solid, 1 the inner shell, 2 the outer shell, 3 the shell across the surface; t half the thickness.
float sdfShell(float d, int mode, float t)
{
    if (mode == 1)
        return abs(d + t) - t;
    if (mode == 2)
        return abs(d - t) - t;
    if (mode == 3)
        return abs(d) - t;
    return d;
}
