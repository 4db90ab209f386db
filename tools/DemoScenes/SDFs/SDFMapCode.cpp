#include "SDFMapCode.h"

// The power-8 Mandelbulb: z <- z^8 + p in spherical form, with the running derivative
// dr <- 8 r^7 dr + 1 giving the estimate 0.5 log(r) r / dr.
const char* const MANDELBULB_MAP_CODE = R"(// Mandelbulb of power 8.
const float POWER = 8.0;
const int STEPS = 10;

float map(vec3 p)
{
    vec3 z = p;
    float dr = 1.0;
    float r = length(z);
    for (int i = 0; i < STEPS && r < 2.0; ++i) {
        float theta = acos(clamp(z.z / max(r, 1e-6), -1.0, 1.0)) * POWER;
        float phi = atan(z.y, z.x) * POWER;
        dr = pow(r, POWER - 1.0) * POWER * dr + 1.0;
        z = pow(r, POWER) * vec3(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta)) + p;
        r = length(z);
    }
    return 0.5 * log(max(r, 1e-6)) * r / dr;
}
)";

// The quaternion Julia set of z <- z^2 + c cut by the plane w = 0, with |dz|^2 <- 4 |z|^2 |dz|^2
// giving the estimate 0.25 sqrt(|z|^2 / |dz|^2) log |z|^2.
const char* const QUATERNION_JULIA_MAP_CODE = R"(// Quaternion Julia set, slice w = 0.
const vec4 C = vec4(-0.2, 0.6, 0.2, -0.2);
const int STEPS = 12;

vec4 quaternionSquare(vec4 q)
{
    return vec4(q.x * q.x - dot(q.yzw, q.yzw), 2.0 * q.x * q.yzw);
}

float map(vec3 p)
{
    vec4 z = vec4(p, 0.0);
    float dz2 = 1.0;
    float z2 = dot(z, z);
    for (int i = 0; i < STEPS && z2 < 16.0; ++i) {
        dz2 *= 4.0 * z2;
        z = quaternionSquare(z) + C;
        z2 = dot(z, z);
    }
    return 0.25 * sqrt(z2 / dz2) * log(max(z2, 1e-6));
}
)";

// A sea of summed directional waves with sharpened crests, moving with iTime; the height field's
// distance is damped by its steepest slope so that the march does not overshoot.
const char* const OCEAN_MAP_CODE = R"(// Ocean surface: a block of water whose top is a sum of travelling waves.
const int WAVES = 6;

float waveHeight(vec2 xz)
{
    float height = 0.0;
    float amplitude = 0.06;
    float frequency = 6.0;
    vec2 direction = vec2(1.0, 0.3);
    for (int i = 0; i < WAVES; ++i) {
        float phase = dot(normalize(direction), xz) * frequency + iTime * (1.0 + 0.35 * float(i));
        // 1 - |sin| peaks sharply: pointed crests and rounded troughs.
        height += amplitude * (1.0 - abs(sin(phase)));
        direction = mat2(0.8, 0.6, -0.6, 0.8) * direction;
        amplitude *= 0.45;
        frequency *= 1.9;
    }
    return height;
}

float map(vec3 p)
{
    return 0.5 * (p.y - 0.15 - waveHeight(p.xz));
}
)";
