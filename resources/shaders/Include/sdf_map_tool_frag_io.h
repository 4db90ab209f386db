// The functions an SDF map tool's program adds after the user's float map(vec3 p): the field
// scaled by iScale and cut to the tool's box (iOBB_half_size holds the box's full extent), the
// ray march and the normal. MAX_ITERATIONS and Correction are declared ahead of the user's code.
uniform float iScale;

float __box__(vec3 p, vec3 h)
{
    vec3 u = abs(p) - h;
    return length(max(u, vec3(0.0))) + min(max(u.x, max(u.y, u.z)), 0.0);
}

float __map__(vec3 p) { return max(map(p / iScale) * iScale, __box__(p - iOBB_center, iOBB_half_size * 0.5)); }

// Marches from max(t, 0) keeping the point of closest approach, which a ray that runs out of
// steps answers; -1 once the ray passes t1.
float __intersection__(vec3 origin, vec3 direction, float t, float t1, out vec3 point)
{
    t = max(t, 0.0);
    point = origin + direction * t;
    float closest = 1e20;
    for (int i = 0; i < MAX_ITERATIONS; ++i) {
        vec3 p = origin + direction * t;
        float d = __map__(p);
        if (d < closest) {
            closest = d;
            point = p;
            if (d < 1e-5)
                return t;
        }
        if (t > t1)
            return -1.0;
        t += d * Correction;
    }
    return t;
}

// The march within the tool's box; -1 when the ray misses the box or the field.
float __intersect__(vec3 origin, vec3 direction, out vec3 point)
{
    point = origin;
    vec3 inverse = 1.0 / (direction + vec3(equal(direction, vec3(0.0))) * 1e-20);
    vec3 n = inverse * (origin - iOBB_center);
    vec3 k = abs(inverse) * iOBB_half_size * 0.5;
    vec3 nearSides = -n - k, farSides = -n + k;
    float tNear = max(max(nearSides.x, nearSides.y), nearSides.z);
    float tFar = min(min(farSides.x, farSides.y), farSides.z);
    if (tNear > tFar || tFar < 0.0)
        return -1.0;
    return __intersection__(origin, direction, tNear, tFar, point);
}

// The gradient by forward differences against m, the field's value at p.
vec3 __normal__(vec3 p, float m)
{
    const float e = 1e-4;
    return vec3(__map__(p + vec3(e, 0.0, 0.0)) - m, __map__(p + vec3(0.0, e, 0.0)) - m, __map__(p + vec3(0.0, 0.0, e)) - m);
}
