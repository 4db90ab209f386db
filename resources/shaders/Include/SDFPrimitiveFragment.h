// The fragment stage of the single-primitive overlay programs, after SDFShapes.h: one bare
// primitive (its array and shell, no clip and no operation) ray-marched in its own box and drawn
// translucent, brighter where it turns away from the eye; with SDF_IDS the object ids as well.
uniform ivec3 ids; // shape, shell mode, array kind << 24
uniform vec4 dims_r;
uniform float THICKNESS;
uniform vec4 step;
uniform ivec4 nn;
uniform vec2 section;
uniform mat4 bezier;
uniform float depth_offset;
uniform vec4 color;
uniform vec3 iOBB_center;
uniform vec3 iOBB_half_size; // a true half size here
uniform mat4 iScreenToModel;
uniform mat4 iModelToScreen;
uniform vec2 iResolution;
layout(location = 0) out vec4 FragColor;
#ifdef SDF_IDS
uniform ivec4 iObjectItemsElement;
layout(location = 1) out ivec4 oObjectItemsElement;
#endif

float primitiveDistance(vec3 p)
{
    vec3 q = sdfArrayFold(p, (ids.z >> 24) & 0xFF, step, nn);
    return sdfShell(sdfShape(q, ids.x, dims_r, section, bezier), ids.y, THICKNESS);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec4 nearPoint = iScreenToModel * vec4(uv, 0.0, 1.0);
    vec4 farPoint = iScreenToModel * vec4(uv, 1.0, 1.0);
    vec3 eye = nearPoint.xyz / nearPoint.w;
    vec3 direction = normalize(farPoint.xyz / farPoint.w - eye);

    vec2 interval = sdfBoxInterval(eye, direction, iOBB_center, iOBB_half_size);
    float tNear = interval.x, tFar = interval.y;
    if (tNear > tFar || tFar < 0.0)
        discard;

    float t = max(tNear, 0.0);
    vec3 p = eye + direction * t;
    for (int i = 0; i < 100; ++i) {
        p = eye + direction * t;
        float d = primitiveDistance(p);
        if (d < 1e-5)
            break;
        if (t > tFar)
            discard;
        t += d;
    }

    const float e = 1e-4;
    float d0 = primitiveDistance(p);
    vec3 normal = normalize(vec3(primitiveDistance(p + vec3(e, 0.0, 0.0)) - d0,
                                 primitiveDistance(p + vec3(0.0, e, 0.0)) - d0,
                                 primitiveDistance(p + vec3(0.0, 0.0, e)) - d0));
    vec4 screen = iModelToScreen * vec4(p, 1.0);
    gl_FragDepth = (screen.z + depth_offset) / screen.w;
    float c = clamp(1.0 + dot(normal, direction), 0.0, 1.0);
    FragColor = vec4(color.xyz, mix(0.1, 0.5, c * c));
#ifdef SDF_IDS
    oObjectItemsElement = iObjectItemsElement;
#endif
}
