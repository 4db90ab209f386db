/*
 * Supplies GLSL fragment shader bodies as constant text for layers drawn over a view; nothing is
 * compiled or run here. Each text has a main() that writes oColor and reads inputs such as iTime,
 * iResolution and iTex0 without declaring them, so whatever builds the shader must put those
 * declarations in front. The two fractals need just time and pixel position, while the ray-marched
 * scene also reads the frame's image, depth and camera matrices. The waves, fluid and photon
 * shaders come in pairs: one advances a state that it reads back through iTex0, the other turns
 * that state into colours and must run after it.
 */
#include "ShaderLayerCode.h"

namespace demoLayers {

// The loop test compares the squared length with 256, so a point escapes once |z| reaches 16. Such
// a large bound makes the added c small beside z squared, which the smooth count relies on, and
// keeps both logarithms defined. Take n = 10 with |z| = 16: log is 2.77, log2 of that 1.47, and
// the count 9.53. One step later n = 11 and |z| is near 256, log2(log) is 2.47, and the count is
// again about 9.53, so no bands show where n changes. Points still going when n reaches ITERATIONS
// skip the palette and stay black.
const char* const JULIA_SET = R"glsl(// The Julia set of z -> z^2 + c: the points whose orbit stays bounded, black here. The constant c
// travels slowly along a circle of radius 0.7885, where the sets are rich; outside points are
// coloured by a smooth escape count, n + 1 - log2(log|z|), through a cosine palette.
const int ITERATIONS = 200;

vec3 palette(float t) { return 0.5 + 0.5 * cos(6.2832 * (t + vec3(0.0, 0.1, 0.2))); }

void main()
{
    float angle = 0.15 * iTime + 2.2;
    vec2 c = 0.7885 * vec2(cos(angle), sin(angle));
    vec2 z = 1.6 * (2.0 * gl_FragCoord.xy - iResolution) / iResolution.y;
    int n = 0;
    for (; n < ITERATIONS && dot(z, z) < 256.0; ++n)
        z = vec2(z.x * z.x - z.y * z.y, 2.0 * z.x * z.y) + c;
    vec3 colour = vec3(0.0);
    if (n < ITERATIONS) {
        float smoothCount = float(n) + 1.0 - log2(log(length(z)));
        colour = palette(0.03 * smoothCount + 0.55);
    }
    oColor = vec4(colour, 1.0);
}
)glsl";

// The zoom runs evenly in ratio, from 1 at time 0 down to 0.002 and back in about 52 seconds. At
// zoom 1 the centre is (-0.6, 0); from 0.05 down it is exactly TARGET, so the deep part does not
// drift. In the loop dz must be updated before z, because the derivative 2 z dz + 1 needs the old
// z. The view is 2.8 * zoom units high, which gives the size of one pixel. An estimate of a
// sixteenth of a pixel gives pow(0.0625, 0.25) = 0.5, half brightness; from one pixel outwards the
// palette is not darkened.
const char* const MANDELBROT_SET = R"glsl(// The Mandelbrot set: the constants c for which the orbit of 0 under z -> z^2 + c stays bounded,
// black here. The view breathes in and out of the seahorse valley. Outside points are coloured by
// a smooth escape count and darkened towards the set's edge by the distance estimate
// |z| log|z| / |dz/dc|. The main cardioid and the period-2 bulb are known inside without iterating.
const int ITERATIONS = 300;
const vec2 TARGET = vec2(-0.743643887, 0.131825904);

vec3 palette(float t) { return 0.5 + 0.5 * cos(6.2832 * (t + vec3(0.3, 0.2, 0.1))); }

bool knownInside(vec2 c)
{
    float x = c.x - 0.25;
    float q = x * x + c.y * c.y;
    return q * (q + x) < 0.25 * c.y * c.y || dot(c + vec2(1.0, 0.0), c + vec2(1.0, 0.0)) < 0.0625;
}

void main()
{
    float zoom = pow(0.002, 0.5 - 0.5 * cos(0.12 * iTime));
    vec2 centre = mix(vec2(-0.6, 0.0), TARGET, 1.0 - smoothstep(0.05, 1.0, zoom));
    vec2 c = centre + 1.4 * zoom * (2.0 * gl_FragCoord.xy - iResolution) / iResolution.y;
    vec3 colour = vec3(0.0);
    if (!knownInside(c)) {
        vec2 z = vec2(0.0), dz = vec2(0.0);
        int n = 0;
        for (; n < ITERATIONS && dot(z, z) < 1024.0; ++n) {
            dz = 2.0 * vec2(z.x * dz.x - z.y * dz.y, z.x * dz.y + z.y * dz.x) + vec2(1.0, 0.0);
            z = vec2(z.x * z.x - z.y * z.y, 2.0 * z.x * z.y) + c;
        }
        if (n < ITERATIONS) {
            float r = length(z);
            float smoothCount = float(n) + 1.0 - log2(log(r));
            float estimate = r * log(r) / max(length(dz), 1e-12);
            float pixel = 2.8 * zoom / iResolution.y;
            float nearEdge = clamp(estimate / pixel, 0.0, 1.0);
            colour = palette(0.025 * smoothCount) * pow(nearEdge, 0.25);
        }
    }
    oColor = vec4(colour, 1.0);
}
)glsl";

// The fold and rotation helpers change their argument in place, so map() gives each shape its own
// copy of p; sharing one would repeat or spin the rest too. Turning keeps lengths and toScene()
// multiplies them by 4, hence the final division by SCALE. March distance t counts from the ray's
// closest point: with that point 0.3 ahead of the ray's origin and h = 0.64, start is max(-0.8,
// -0.3) = -0.3, so nothing behind the near plane is hit. Depth runs from 0 to 1 as in iDepth; a
// miss leaves it at 1, so drawn objects still cover the backdrop.
const char* const HG_SDF_SCENE = R"glsl(// A small scene of signed distances from the hg_sdf include, ray-marched through the view's own
// camera, so that turning the view turns the scene: a box and a sphere blended by a rounded union,
// a ring of columns folded out of one by polar repetition, a spinning torus with a groove cut into
// it and a floor of chamfered tiles. The scene stands turned towards the front view, which would
// otherwise see its floor edge on. Where the frame's objects are nearer than the marched surface
// they stay in front.
const int STEPS = 160;
const float SCALE = 4.0;  // scene units per world unit: the scene fits a new view's unit sphere
const float BOUND = 0.8; // the world sphere round the origin that holds the scene

// The scene's own frame: turned so that the front view sees it from above and to the side, and
// scaled up by SCALE.
vec3 toScene(vec3 world)
{
    vec3 p = world;
    pR(p.yz, 0.45);
    pR(p.xz, 0.6);
    return p * SCALE;
}

float map(vec3 world)
{
    vec3 p = toScene(world);
    float floorPlane = fPlane(p, vec3(0.0, 1.0, 0.0), 1.0);
    vec3 q = p;
    pMod2(q.xz, vec2(1.2));
    floorPlane = fOpUnionChamfer(floorPlane, fBox(q + vec3(0.0, 1.0, 0.0), vec3(0.45, 0.05, 0.45)), 0.04);

    float blend = fOpUnionRound(fBox(p - vec3(0.0, -0.4, 0.0), vec3(0.35)), fSphere(p - vec3(0.0, 0.05, 0.0), 0.4), 0.15);

    vec3 ring = p;
    pModPolar(ring.xz, 8.0);
    float columns = fCylinder(ring - vec3(1.6, -0.35, 0.0), 0.12, 0.65);

    vec3 t = p - vec3(0.0, 0.55, 0.0);
    pR(t.yz, 0.5 * iTime);
    float torus = fOpGroove(fTorus(t, 0.1, 0.75), fBox(t, vec3(1.0, 0.02, 1.0)), 0.04, 0.02);

    // The scene's distances shrink back into world units.
    return min(min(floorPlane, blend), min(columns, torus)) / SCALE;
}

vec3 normalAt(vec3 p)
{
    vec2 e = vec2(2e-4, 0.0);
    return normalize(vec3(map(p + e.xyy) - map(p - e.xyy), map(p + e.yxy) - map(p - e.yxy), map(p + e.yyx) - map(p - e.yyx)));
}

float softShadow(vec3 p, vec3 light)
{
    float lit = 1.0, t = 0.02 / SCALE;
    for (int i = 0; i < 48 && t < BOUND; ++i) {
        float d = map(p + light * t);
        lit = min(lit, 12.0 * d / t);
        if (lit < 0.01)
            break;
        t += clamp(d, 0.01 / SCALE, 0.3 / SCALE);
    }
    return clamp(lit, 0.0, 1.0);
}

float occlusion(vec3 p, vec3 n)
{
    float shade = 0.0;
    for (int i = 1; i <= 5; ++i) {
        float h = 0.06 * float(i) / SCALE;
        shade += (h - map(p + n * h)) / exp2(float(i));
    }
    return clamp(1.0 - 4.0 * shade, 0.0, 1.0);
}

vec3 unproject(vec2 uv, float depth)
{
    vec4 p = iScreenToWorld * vec4(uv, depth, 1.0);
    return p.xyz / p.w;
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec4 image = texture(iImage, uv);
    vec3 origin = unproject(uv, 0.0);
    vec3 ray = normalize(unproject(uv, 1.0) - origin);

    // March only inside the bounding sphere. An orthographic view's near plane may lie far away, so
    // the march is measured from the ray's point nearest the origin, where the sphere test is exact.
    float toClosest = -dot(origin, ray);
    vec3 closest = origin + ray * toClosest;
    float h = BOUND * BOUND - dot(closest, closest);
    vec3 colour = mix(vec3(0.16, 0.18, 0.22), vec3(0.45, 0.55, 0.7), 0.5 + 0.5 * ray.y);
    float depth = 1.0;
    if (h > 0.0) {
        float start = max(-sqrt(h), -toClosest), end = sqrt(h);
        float t = start;
        bool hit = false;
        for (int i = 0; i < STEPS && t < end; ++i) {
            float d = map(closest + ray * t);
            if (d < 2e-4 * (1.0 + t - start)) {
                hit = true;
                break;
            }
            t += d;
        }
        if (hit) {
            vec3 p = closest + ray * t;
            vec3 n = normalAt(p);
            vec3 light = normalize(vec3(-0.5, 0.8, 0.4));
            float diffuse = max(dot(n, light), 0.0) * softShadow(p + n * 5e-4, light);
            float sky = 0.5 + 0.5 * n.y;
            float specular = pow(max(dot(reflect(ray, n), light), 0.0), 40.0);
            vec3 albedo = toScene(p).y < -0.94 ? vec3(0.55, 0.5, 0.45) : vec3(0.85, 0.55, 0.3);
            colour = albedo * (1.1 * diffuse + 0.35 * sky * occlusion(p, n)) + 0.4 * specular * diffuse;
            colour = mix(colour, vec3(0.3, 0.35, 0.42), smoothstep(0.5 * BOUND, 2.0 * BOUND, t - start));
            vec4 screen = iWorldToScreen * vec4(p, 1.0);
            depth = screen.z / screen.w;
        }
    }
    bool sceneInFront = texture(iDepth, uv).r < min(depth, 1.0);
    oColor = sceneInFront ? image : vec4(pow(colour, vec3(0.4545)), 1.0);
}
)glsl";

// The output is state, not colour: this frame's height goes to x and the height just read moves to
// y, where the next run finds it as the previous one. Heights swing below zero, so the target must
// keep signed values: a lone texel holding (1, 1) among zeros becomes (2 - 1 - 0.3 * 4) * 0.997,
// about -0.2. At a border the clamped neighbour is the texel itself, which adds no pull and so
// reflects. Frame 45 gives n = 3, which fixes that drop's place. iStart adds a centre drop to what
// iTex0 holds, so a still start needs zeros there.
const char* const WAVES_SIMULATION = R"glsl(// Waves on a membrane, by the finite-difference wave equation: each frame the height keeps its
// speed and is pulled by its four neighbours,
//     h(t+1) = 2 h(t) - h(t-1) + k (h_left + h_right + h_down + h_up - 4 h(t)),
// slightly damped, with k = (c dt / dx)^2 kept below 0.5 for a stable step. The borders reflect.
// A drop falls at a random place every few frames; holding the first mouse button over the view
// drops more under the pointer. The layer reads its own previous result on iTex0: x is the height
// now, y the height one frame before.
const float K = 0.3;
const float DAMPING = 0.997;
const int DROP_EVERY = 15; // frames

float hash(float n) { return fract(sin(n * 12.9898) * 43758.5453); }

float drop(vec2 at, float radius)
{
    vec2 d = gl_FragCoord.xy - at;
    return exp(-dot(d, d) / (radius * radius));
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = ivec2(iResolution) - 1;
    vec2 here = texelFetch(iTex0, p, 0).xy;
    float neighbours = texelFetch(iTex0, clamp(p + ivec2(1, 0), ivec2(0), last), 0).x
                       + texelFetch(iTex0, clamp(p - ivec2(1, 0), ivec2(0), last), 0).x
                       + texelFetch(iTex0, clamp(p + ivec2(0, 1), ivec2(0), last), 0).x
                       + texelFetch(iTex0, clamp(p - ivec2(0, 1), ivec2(0), last), 0).x;
    float height = (2.0 * here.x - here.y + K * (neighbours - 4.0 * here.x)) * DAMPING;

    float radius = 0.012 * iResolution.y + 1.0;
    if (iStart == 1)
        height += drop(0.5 * iResolution, radius);
    if (iFrame % DROP_EVERY == 0) {
        float n = float(iFrame / DROP_EVERY);
        height += drop(vec2(hash(n), hash(n + 17.0)) * iResolution, radius);
    }
    if (iMouse[0].w < 0.0)
        height += 0.3 * drop(iMouse[0].xy, radius);
    oColor = vec4(height, here.x, 0.0, 1.0);
}
)glsl";

// Neighbours are stepped by the texel size of iTex0 itself, so the slopes stay right when the
// simulation and the view differ in size. The 0.25 in the normal sets how steep the water looks: a
// height difference of 0.25 between left and right already tilts it by 45 degrees, and a smaller
// constant would bend the floor more. Curvature is negative on a crest, so -0.05 brightens the
// floor by 1.3 and +0.05 darkens it to 0.7, the lower limit; 1.8 is the upper one. Level water
// gives a highlight of about a millionth, so glints come from tilted slopes.
const char* const WAVES_SHOW = R"glsl(// Shows the membrane of the wave layer (its height on iTex0) as water over a tiled pool floor: the
// slope of the surface bends the view of the floor, focuses light into bright caustic lines where
// the surface curves and mirrors a light above.
vec3 poolFloor(vec2 uv)
{
    vec2 tile = uv * vec2(iResolution.x / iResolution.y, 1.0) * 12.0;
    vec2 grout = abs(fract(tile) - 0.5);
    float line = smoothstep(0.42, 0.47, max(grout.x, grout.y));
    return mix(vec3(0.55, 0.8, 0.85), vec3(0.2, 0.35, 0.45), line);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec2 texel = 1.0 / vec2(textureSize(iTex0, 0));
    float left = texture(iTex0, uv - vec2(texel.x, 0.0)).x, right = texture(iTex0, uv + vec2(texel.x, 0.0)).x;
    float down = texture(iTex0, uv - vec2(0.0, texel.y)).x, up = texture(iTex0, uv + vec2(0.0, texel.y)).x;
    float centre = texture(iTex0, uv).x;
    vec3 normal = normalize(vec3(left - right, down - up, 0.25));

    vec3 colour = poolFloor(uv + 0.08 * normal.xy) * vec3(0.85, 0.95, 1.0);
    float curvature = left + right + down + up - 4.0 * centre;
    colour *= 1.0 + clamp(-6.0 * curvature, -0.3, 0.8);
    vec3 light = normalize(vec3(-0.4, 0.5, 1.0));
    float specular = pow(max(dot(reflect(-light, normal), vec3(0.0, 0.0, 1.0)), 0.0), 80.0);
    oColor = vec4(colour + vec3(specular), 1.0);
}
)glsl";

// Stencil entry v[3 * j + i] has v[4] in the middle, v[5] to the right and v[7] above. On level 3
// the step is 8 pixels. The small 1e-5 keeps the direction finite where the curl is flat, and
// dividing by LEVELS makes the force an average. Advection looks backwards: a velocity of 4 pixels
// to the right fetches the value 4 pixels to the left. The speed limit comes after every push, so
// a speed of 12 is halved to 6. Under a steady jet the dye would head for 0.5 / 0.004 = 125, hence
// its cap of 4. A start writes zeros whatever was read.
const char* const MIP_FLUID_SIMULATION = R"glsl(// A fluid of many scales at once, from the mipmaps of its own velocity field (iTex0: xy the
// velocity in pixels per frame, z a dye). Each mip level is the field averaged over squares twice
// as large as the level before, so derivatives taken on level i with a step of 2^i texels see
// the flow at that scale. On every level the layer takes, from a 3 x 3 stencil,
//   - grad(div v), and adds it: divergence spreads out and the flow tends to be free of sources,
//     a cheap stand-in for the pressure solve;
//   - the curl w and the gradient of |w|, and adds the vorticity confinement force
//     e w (N.y, -N.x) with N = grad|w| / |grad|w||, which keeps swirls from fading.
// Then the field is carried along itself (semi-Lagrangian advection), three jets turning round the
// centre stir it and feed dye, and a drag with the first mouse button pushes it. The layer asks for
// the mipmaps of its output after each run.
const int LEVELS = 6;
const float DIVERGENCE_WEIGHT = 0.12;
const float CONFINEMENT = 0.05;
const float MAX_SPEED = 6.0;

vec3 fieldAt(vec2 uv, float level) { return textureLod(iTex0, uv, level).xyz; }

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec2 texel = 1.0 / iResolution;
    vec2 force = vec2(0.0);
    for (int level = 0; level < LEVELS; ++level) {
        float lod = float(level);
        vec2 h = texel * exp2(lod);
        vec2 v[9];
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                v[3 * j + i] = fieldAt(uv + vec2(i - 1, j - 1) * h, lod).xy;
        // Derivatives in texels of the level: the field's step is one level texel.
        vec2 dxx = v[5] - 2.0 * v[4] + v[3];
        vec2 dyy = v[7] - 2.0 * v[4] + v[1];
        vec2 dxy = 0.25 * (v[8] - v[6] - v[2] + v[0]);
        vec2 gradDiv = vec2(dxx.x + dxy.y, dxy.x + dyy.y);
        float curl = 0.5 * ((v[5].y - v[3].y) - (v[7].x - v[1].x));
        vec2 gradCurl = vec2(dxx.y - dxy.x, dxy.y - dyy.x);
        vec2 gradAbsCurl = sign(curl) * gradCurl;
        vec2 towards = gradAbsCurl / (length(gradAbsCurl) + 1e-5);
        force += DIVERGENCE_WEIGHT * gradDiv + CONFINEMENT * curl * vec2(towards.y, -towards.x);
    }
    force /= float(LEVELS);

    vec3 here = fieldAt(uv, 0.0);
    vec3 carried = fieldAt(uv - here.xy * texel, 0.0);
    vec2 velocity = carried.xy + force;
    float dye = carried.z * 0.996;

    float aspect = iResolution.x / iResolution.y;
    for (int k = 0; k < 3; ++k) {
        float angle = 0.4 * iTime + 2.0944 * float(k);
        vec2 at = vec2(0.5) + 0.28 * vec2(cos(angle) / aspect, sin(angle));
        vec2 d = (uv - at) * vec2(aspect, 1.0);
        float jet = exp(-dot(d, d) / 0.002);
        velocity += jet * 1.5 * vec2(-sin(angle + 1.2), cos(angle + 1.2));
        dye += 0.5 * jet;
    }
    if (iMouse[0].w < 0.0) {
        vec2 d = gl_FragCoord.xy - iMouse[0].xy;
        velocity += exp(-dot(d, d) / 400.0) * normalize(vec2(0.5) - uv) * 2.0;
    }
    float speed = length(velocity);
    if (speed > MAX_SPEED)
        velocity *= MAX_SPEED / speed;
    oColor = iStart == 1 ? vec4(0.0) : vec4(velocity, clamp(dye, 0.0, 4.0), 1.0);
}
)glsl";

// The direction runs from -0.5 to 0.5 turns, and as the cosine repeats after one whole turn, both
// ends give the same hue and no seam shows where the flow points left. Flow to the right,
// direction 0, gives about (1, 0.26, 0.26), a red; flow to the left gives its complement, a cyan.
// Dye passes through 1 - exp(-1.5 z), which is 0.78 at 1 and 0.998 at the simulation's cap of 4,
// so thick dye levels off instead of burning out. The speed tint is full at 3 pixels per frame,
// half the simulation's limit, and adds at most 0.12 of the hue.
const char* const MIP_FLUID_SHOW = R"glsl(// Shows the fluid layer's field (iTex0): the dye lit in a hue that follows the direction of the
// flow, over a faint picture of the speed.
void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec3 field = texture(iTex0, uv).xyz;
    float direction = atan(field.y, field.x) / 6.2832;
    vec3 hue = 0.5 + 0.5 * cos(6.2832 * (direction + vec3(0.0, 0.33, 0.67)));
    float speed = length(field.xy);
    vec3 colour = hue * (1.0 - exp(-1.5 * field.z)) + 0.12 * hue * smoothstep(0.0, 3.0, speed);
    oColor = vec4(colour + vec3(0.03, 0.03, 0.05), 1.0);
}
)glsl";

const char* const PHOTONS_ACCUMULATE = R"glsl(// A small photon tracer: light paths in a closed room of coloured walls with a square lamp in the
// ceiling, a mirror ball, a glass ball and a matte block. Each frame every pixel follows two new
// paths of up to six bounces and adds their light to its sum (rgb) and count (a) on iTex0, its own
// previous result, so that the picture clears up frame after frame. At every matte bounce the lamp
// is sampled directly (next-event estimation) and hitting it afterwards is not counted again; the
// glass follows Snell's law with Schlick's reflectance.
const int PATHS = 2;
const int BOUNCES = 6;
const float INFINITY = 1e20;
const vec3 LAMP_CENTRE = vec3(0.0, 1.999, 0.0);
const float LAMP_HALF = 0.35;
const vec3 LAMP_LIGHT = vec3(17.0, 15.0, 12.0);

const int MATTE = 0, MIRROR = 1, GLASS = 2, LAMP = 3;

struct Hit {
    float t;
    vec3 normal;
    vec3 colour;
    int kind;
};

uint seed;
float random()
{
    seed = seed * 747796405u + 2891336453u;
    uint word = ((seed >> ((seed >> 28u) + 4u)) ^ seed) * 277803737u;
    return float((word >> 22u) ^ word) * (1.0 / 4294967296.0);
}

void sphere(vec3 origin, vec3 ray, vec3 centre, float radius, vec3 colour, int kind, inout Hit hit)
{
    vec3 o = origin - centre;
    float b = dot(o, ray), c = dot(o, o) - radius * radius, h = b * b - c;
    if (h < 0.0)
        return;
    h = sqrt(h);
    float t = -b - h > 1e-4 ? -b - h : -b + h;
    if (t > 1e-4 && t < hit.t)
        hit = Hit(t, (o + ray * t) / radius, colour, kind);
}

void box(vec3 origin, vec3 ray, vec3 low, vec3 high, vec3 colour, inout Hit hit)
{
    vec3 reciprocal = 1.0 / ray;
    vec3 t0 = (low - origin) * reciprocal, t1 = (high - origin) * reciprocal;
    vec3 near = min(t0, t1), far = max(t0, t1);
    float enter = max(max(near.x, near.y), near.z), leave = min(min(far.x, far.y), far.z);
    if (enter > leave || enter < 1e-4 || enter >= hit.t)
        return;
    vec3 normal = -sign(ray) * step(near.yzx, near.xyz) * step(near.zxy, near.xyz);
    hit = Hit(enter, normal, colour, MATTE);
}

// The room [-2, 2] x [0, 2] x [-2, 6] seen from inside; the camera stands in its front part.
void room(vec3 origin, vec3 ray, inout Hit hit)
{
    vec3 reciprocal = 1.0 / ray;
    vec3 far = max((vec3(-2.0, 0.0, -2.0) - origin) * reciprocal, (vec3(2.0, 2.0, 6.0) - origin) * reciprocal);
    float t = min(min(far.x, far.y), far.z);
    if (t >= hit.t)
        return;
    vec3 p = origin + ray * t;
    vec3 normal = far.x <= min(far.y, far.z) ? vec3(-sign(ray.x), 0.0, 0.0)
                : far.y <= far.z             ? vec3(0.0, -sign(ray.y), 0.0)
                                             : vec3(0.0, 0.0, -sign(ray.z));
    vec3 colour = vec3(0.75);
    if (normal.x > 0.5)
        colour = vec3(0.75, 0.15, 0.12);
    else if (normal.x < -0.5)
        colour = vec3(0.15, 0.6, 0.2);
    bool lamp = normal.y < -0.5 && all(lessThan(abs(p.xz - LAMP_CENTRE.xz), vec2(LAMP_HALF)));
    hit = Hit(t, normal, lamp ? vec3(1.0) : colour, lamp ? LAMP : MATTE);
}

Hit trace(vec3 origin, vec3 ray)
{
    Hit hit = Hit(INFINITY, vec3(0.0), vec3(0.0), MATTE);
    room(origin, ray, hit);
    sphere(origin, ray, vec3(-0.9, 0.55, -0.6), 0.55, vec3(0.95), MIRROR, hit);
    sphere(origin, ray, vec3(0.8, 0.45, 0.4), 0.45, vec3(1.0), GLASS, hit);
    box(origin, ray, vec3(0.3, 0.0, -1.6), vec3(1.3, 1.1, -0.8), vec3(0.8, 0.75, 0.55), hit);
    return hit;
}

// Light straight from the lamp to a matte point: one point of the lamp's square, its shadow ray,
// and the area's solid angle.
vec3 lampLight(vec3 p, vec3 normal)
{
    vec3 onLamp = LAMP_CENTRE + vec3((2.0 * random() - 1.0) * LAMP_HALF, 0.0, (2.0 * random() - 1.0) * LAMP_HALF);
    vec3 toLamp = onLamp - p;
    float distance2 = dot(toLamp, toLamp);
    vec3 direction = toLamp * inversesqrt(distance2);
    float cosSurface = dot(normal, direction), cosLamp = direction.y;
    if (cosSurface <= 0.0 || cosLamp <= 0.0)
        return vec3(0.0);
    Hit blocker = trace(p, direction);
    if (blocker.kind != LAMP)
        return vec3(0.0);
    float area = 4.0 * LAMP_HALF * LAMP_HALF;
    return LAMP_LIGHT * cosSurface * cosLamp * area / (3.14159265 * distance2);
}

// A cosine-weighted direction round the normal.
vec3 diffuseBounce(vec3 normal)
{
    float a = 6.2831853 * random(), r = sqrt(random());
    vec3 side = normalize(abs(normal.x) > 0.5 ? cross(normal, vec3(0.0, 1.0, 0.0)) : cross(normal, vec3(1.0, 0.0, 0.0)));
    vec3 other = cross(normal, side);
    return normalize(side * (r * cos(a)) + other * (r * sin(a)) + normal * sqrt(1.0 - r * r));
}

vec3 radiance(vec3 origin, vec3 ray)
{
    vec3 light = vec3(0.0), weight = vec3(1.0);
    bool countLamp = true;
    for (int bounce = 0; bounce < BOUNCES; ++bounce) {
        Hit hit = trace(origin, ray);
        if (hit.t >= INFINITY)
            break;
        vec3 p = origin + ray * hit.t;
        if (hit.kind == LAMP) {
            if (countLamp)
                light += weight * LAMP_LIGHT;
            break;
        }
        if (hit.kind == MIRROR) {
            weight *= hit.colour;
            ray = reflect(ray, hit.normal);
            countLamp = true;
        } else if (hit.kind == GLASS) {
            bool entering = dot(ray, hit.normal) < 0.0;
            vec3 normal = entering ? hit.normal : -hit.normal;
            float eta = entering ? 1.0 / 1.5 : 1.5;
            vec3 refracted = refract(ray, normal, eta);
            float cosine = -dot(ray, normal);
            float r0 = 0.04;
            float reflectance = r0 + (1.0 - r0) * pow(1.0 - cosine, 5.0);
            if (dot(refracted, refracted) == 0.0 || random() < reflectance)
                ray = reflect(ray, normal);
            else
                ray = refracted;
            countLamp = true;
        } else {
            weight *= hit.colour;
            light += weight * lampLight(p + hit.normal * 1e-3, hit.normal);
            ray = diffuseBounce(hit.normal);
            countLamp = false;
        }
        origin = p + ray * 2e-3;
        // Russian roulette: dim paths end early, the survivors carry the lost share.
        float keep = clamp(max(max(weight.r, weight.g), weight.b), 0.1, 1.0);
        if (bounce > 2) {
            if (random() > keep)
                break;
            weight /= keep;
        }
    }
    return light;
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    seed = uint(p.x) * 1973u + uint(p.y) * 9277u + uint(iFrame) * 26699u + 1u;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < PATHS; ++i) {
        vec2 jitter = vec2(random(), random()) - 0.5;
        vec2 film = (2.0 * (gl_FragCoord.xy + jitter) - iResolution) / iResolution.y;
        vec3 ray = normalize(vec3(film * 0.42, -1.0));
        sum += radiance(vec3(0.0, 1.0, 4.6), ray);
    }
    vec4 before = iStart == 1 ? vec4(0.0) : texelFetch(iTex0, p, 0);
    oColor = before + vec4(sum, float(PATHS));
}
)glsl";

// The alpha of iTex0 is a count, not an opacity: with two paths a frame it stands at 200 after 100
// frames, and dividing by it keeps the brightness steady while the sums grow. The max with 1
// avoids dividing by zero while nothing has been summed. The mean must be taken before the tone
// curve, because the curve is not linear and would crush the growing sums towards white. A mean of
// 1 maps to 0.5 and leaves as about 0.73 after gamma; a directly seen lamp, 17 in red, maps to
// 0.94, so it stays below full white.
const char* const PHOTONS_SHOW = R"glsl(// Shows the photon tracer's sums (iTex0: light in rgb, path count in a) as their mean, tone mapped
// by x / (1 + x) and brought to display gamma.
void main()
{
    vec4 sum = texture(iTex0, gl_FragCoord.xy / iResolution);
    vec3 mean = sum.rgb / max(sum.a, 1.0);
    vec3 mapped = mean / (1.0 + mean);
    oColor = vec4(pow(mapped, vec3(1.0 / 2.2)), 1.0);
}
)glsl";

} // namespace demoLayers
