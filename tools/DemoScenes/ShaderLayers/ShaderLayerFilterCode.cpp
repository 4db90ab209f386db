/*
 * Holds the GLSL text of the layers that turn the frame's image into a new one; C++ sees only
 * strings, so a mistake in them shows up when a layer is compiled, not in the build.
 * shaderLayerRecipes hands each text to addLayer, which passes it to ShaderLayer::setCode, and the
 * group's declarations supply iImage, iDepth, iResolution and oColor. Every main reads those
 * inputs afresh and writes oColor last, keeping nothing between frames. The include is needed for
 * linkage: a namespace-scope const is internal by default, and the header's extern declarations
 * make these visible to the recipes.
 */
#include "ShaderLayerCode.h"

namespace demoLayers {

// Distances are measured in image heights, because x is multiplied by the aspect ratio; without
// that the darkening would be an ellipse on a wide view. Up to 0.25 from the centre the picture is
// unchanged, and from 0.85 on it keeps 0.3 of its light. On a 16:9 view the middle of the top edge
// lies at 0.5 and keeps about 0.74, while a corner at about 1.02 is past the ramp and gets the
// full 0.3. Alpha is passed through untouched.
const char* const DEFAULT_FINAL = R"glsl(// The final layer: it runs after every other pass of the frame. iImage holds the finished frame,
// and what the layer writes to oColor is what the view shows. This one only darkens the corners;
// change it to grade, distort or replace the picture.
void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec4 image = texture(iImage, uv);
    vec2 fromCentre = (uv - 0.5) * vec2(iResolution.x / iResolution.y, 1.0);
    float vignette = 1.0 - 0.7 * smoothstep(0.25, 0.85, length(fromCentre));
    oColor = vec4(image.rgb * vignette, image.a);
}
)glsl";

// The band runs from 0.37 to 0.53 of the height. There the radius is 0, so all 40 samples hit the
// same spot and their weighted mean is the pixel itself. At height 0.73 the pixel is 0.2 away,
// halfway up the ramp, and blurs over 7 pixels. The square root in r keeps the samples from
// crowding at the centre, and dividing the offset by iResolution keeps the disc round in pixels. A
// black sample weighs 1 and a white one about 3, so the sum of weights cannot be 0. The saturation
// and contrast steps can leave 0 to 1, hence the final clamp.
const char* const TILT_SHIFT = R"glsl(// Tilt-shift: the look of a photograph of a model. A horizontal band stays sharp; above and below
// it the picture blurs more the farther it lies from the band, as behind a lens tilted against the
// film, and the colours are lifted like those of painted miniatures.
const float FOCUS_CENTRE = 0.45;     // the sharp band's centre, as a fraction of the height
const float FOCUS_HALF_WIDTH = 0.08; // and its half width
const float MAX_BLUR = 14.0;         // blur radius in pixels far from the band
const int SAMPLES = 40;
const float GOLDEN_ANGLE = 2.39996323;

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    float away = max(abs(uv.y - FOCUS_CENTRE) - FOCUS_HALF_WIDTH, 0.0);
    float radius = MAX_BLUR * smoothstep(0.0, 0.4, away);

    // A disc of samples on a golden-angle spiral, evenly spread over its area; bright samples weigh
    // more, as the highlights of a lens blur do.
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        float r = radius * sqrt((float(i) + 0.5) / float(SAMPLES));
        float a = float(i) * GOLDEN_ANGLE;
        vec3 c = texture(iImage, uv + r * vec2(cos(a), sin(a)) / iResolution).rgb;
        float w = 1.0 + 2.0 * dot(c, vec3(0.333));
        sum += c * w;
        weight += w;
    }
    vec3 colour = sum / weight;

    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    colour = mix(vec3(grey), colour, 1.4);
    colour = (colour - 0.5) * 1.1 + 0.5;
    oColor = vec4(clamp(colour, 0.0, 1.0), texture(iImage, uv).a);
}
)glsl";

// The ink index in coverage follows the component order inks returns: 0 cyan, 1 magenta, 2 yellow,
// 3 black. For example, rgb (0.8, 0.4, 0.2) gives black 0.2 and then (0, 0.5, 0.75) of the
// colours; for pure black the 1e-4 floor avoids a division by zero. Dot centres lie at whole
// numbers plus 0.5 in the turned grid, so q.x = 3.2 looks at 2.5 and 3.5. A full dot's radius of
// 0.72 just exceeds the half diagonal 0.707, so neighbours meet over the cell corners. Taking the
// maximum keeps overlapping dots of one ink from printing twice.
const char* const HALFTONE = R"glsl(// CMYK halftone, as in print: the picture is split into cyan, magenta, yellow and black ink, and
// each ink is printed as a grid of round dots whose area is the ink's coverage. The four grids are
// turned to the classic screen angles (15, 75, 0 and 45 degrees) so that they do not beat.
const float PITCH = 6.0; // dot spacing in pixels
const vec3 PAPER = vec3(0.97, 0.96, 0.92);

// Under-colour removal: black takes what the three colours share.
vec4 inks(vec3 rgb)
{
    float k = 1.0 - max(max(rgb.r, rgb.g), rgb.b);
    vec3 cmy = (1.0 - rgb - k) / max(1.0 - k, 1e-4);
    return vec4(cmy, k);
}

vec2 turned(vec2 p, float angle)
{
    float c = cos(angle), s = sin(angle);
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}

// How much of the pixel one ink covers. A dot's size comes from the picture at its cell's centre;
// large dots reach into the neighbouring cells, so the four nearest cells are looked at.
float coverage(int ink, float angle)
{
    vec2 q = turned(gl_FragCoord.xy, -angle) / PITCH;
    float edge = 0.7 * fwidth(q.x);
    vec2 first = floor(q - 0.5);
    float covered = 0.0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            vec2 centre = first + vec2(i, j) + 0.5;
            vec2 atPixel = turned(centre * PITCH, angle);
            float amount = inks(texture(iImage, atPixel / iResolution).rgb)[ink];
            float radius = 0.72 * sqrt(clamp(amount, 0.0, 1.0));
            covered = max(covered, 1.0 - smoothstep(radius - edge, radius + edge, length(q - centre)));
        }
    }
    return covered;
}

void main()
{
    const float DEGREES = 0.0174532925;
    float c = coverage(0, 15.0 * DEGREES);
    float m = coverage(1, 75.0 * DEGREES);
    float y = coverage(2, 0.0);
    float k = coverage(3, 45.0 * DEGREES);
    // Each ink absorbs its complementary light; they multiply where they overlap.
    vec3 colour = PAPER * vec3(1.0 - c, 1.0 - m, 1.0 - y) * (1.0 - 0.9 * k);
    oColor = vec4(colour, 1.0);
}
)glsl";

const char* const MANGA_DOTS = R"glsl(// Manga screentone: the picture in black ink on white paper. Light tones stay paper, mid tones
// become a grid of dots turned by 45 degrees whose size follows the darkness, the darkest go solid,
// and the outlines of objects are inked where the depth jumps. The empty background is paper.
const float PITCH = 5.0; // dot spacing in pixels
const vec3 PAPER = vec3(0.98, 0.97, 0.94);
const vec3 INK = vec3(0.06, 0.05, 0.08);

// 1 on the outlines: where the frame's depth jumps between the neighbours of the pixel.
float outline(vec2 uv)
{
    vec2 px = 1.0 / iResolution;
    float jump = abs(texture(iDepth, uv + vec2(px.x, 0.0)).r - texture(iDepth, uv - vec2(px.x, 0.0)).r)
                 + abs(texture(iDepth, uv + vec2(0.0, px.y)).r - texture(iDepth, uv - vec2(0.0, px.y)).r);
    return smoothstep(0.002, 0.01, jump);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    bool background = texture(iDepth, uv).r >= 1.0;
    // Lifted, as screentone is laid over a drawing's mid tones rather than its shadows.
    float luminance = pow(dot(texture(iImage, uv).rgb, vec3(0.299, 0.587, 0.114)), 0.6);
    float darkness = background ? 0.0 : smoothstep(0.1, 0.9, 1.0 - luminance);

    vec2 q = mat2(0.7071, 0.7071, -0.7071, 0.7071) * gl_FragCoord.xy / PITCH;
    float d = length(fract(q) - 0.5);
    float radius = 0.62 * sqrt(darkness);
    float edge = fwidth(q.x);
    // Below a trace of darkness there is no dot at all, not even an antialiased speck.
    float ink = (1.0 - smoothstep(radius - edge, radius + edge, d)) * smoothstep(0.0, 0.05, darkness);
    ink = max(ink, smoothstep(0.93, 0.98, darkness));
    ink = max(ink, outline(uv));
    oColor = vec4(mix(PAPER, INK, ink), 1.0);
}
)glsl";

// Tone and direction come from different mipmap levels: darkness from level 0, so edges stay
// crisp, and the gradient from level 3, whose texels span 8 pixels, so strokes do not jitter with
// fine detail. The gradient therefore compares points 16 pixels apart, and LOD sets both the level
// and that step. Adding 1e-6 keeps normalize away from a zero vector on flat areas. A darkness of
// 0.5 inks about half of the spacing, 2.5 of 5 pixels. The crossing set starts at 0.55 and remaps
// darkness, so 0.775 there counts as 0.5.
const char* const MANGA_DIRECTION = R"glsl(// Manga hatching that follows the form: the picture drawn with ink strokes that run along its
// lines of equal brightness, so that shading curves round the objects as a pen would draw it.
// The darker the tone, the thicker the strokes; the darkest tones get a second, crossing set.
// Outlines are inked where the depth jumps, and the empty background is paper. The direction is
// taken from a blurred copy of the picture (the layer asks for iImage's mipmaps).
const float SPACING = 5.0; // pixels between strokes
const vec3 PAPER = vec3(0.98, 0.97, 0.94);
const vec3 INK = vec3(0.08, 0.06, 0.1);

float luminance(vec2 uv, float lod) { return dot(textureLod(iImage, uv, lod).rgb, vec3(0.299, 0.587, 0.114)); }

// Strokes across `across` (a unit vector), of a width that grows with `darkness`.
float strokes(vec2 across, float darkness)
{
    float phase = dot(gl_FragCoord.xy, across) / SPACING;
    float d = abs(fract(phase) - 0.5);
    float halfWidth = 0.5 * darkness;
    float edge = 0.7 * fwidth(phase);
    return (1.0 - smoothstep(halfWidth - edge, halfWidth + edge, d)) * smoothstep(0.0, 0.05, darkness);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    float depth = texture(iDepth, uv).r;
    bool background = depth >= 1.0;

    const float LOD = 3.0;
    vec2 px = exp2(LOD) / iResolution;
    vec2 gradient = vec2(luminance(uv + vec2(px.x, 0.0), LOD) - luminance(uv - vec2(px.x, 0.0), LOD),
                         luminance(uv + vec2(0.0, px.y), LOD) - luminance(uv - vec2(0.0, px.y), LOD));
    // Strokes run along the isophotes, so they are spaced along the gradient; where the picture is
    // flat they fall back to the diagonal.
    vec2 across = normalize(mix(vec2(0.7071), normalize(gradient + 1e-6), smoothstep(0.002, 0.02, length(gradient))));

    float darkness = background ? 0.0 : smoothstep(0.15, 0.9, 1.0 - luminance(uv, 0.0));
    float ink = strokes(across, darkness);
    ink = max(ink, strokes(vec2(-across.y, across.x), smoothstep(0.55, 1.0, darkness)));

    vec2 texel = 1.0 / iResolution;
    float jump = abs(texture(iDepth, uv + vec2(texel.x, 0.0)).r - texture(iDepth, uv - vec2(texel.x, 0.0)).r)
                 + abs(texture(iDepth, uv + vec2(0.0, texel.y)).r - texture(iDepth, uv - vec2(0.0, texel.y)).r);
    ink = max(ink, smoothstep(0.002, 0.01, jump));
    oColor = vec4(mix(PAPER, INK, ink), 1.0);
}
)glsl";

// Tone and depth are read at the dot's spot, not at the pixel, so all pixels of a dot agree on its
// size and it stays round. The hash depends on the cell alone, so dots keep their places on the
// screen while the picture changes. Nine cells are enough because the jitter keeps a spot between
// 0.1 and 0.9 of its cell: a dot two cells away is more than 1.1 cells off, while the largest
// reaches 0.8 plus an edge of 0.2. A larger radius or jitter, or a smaller CELL, which widens the
// edge, can break that margin and cut dots off.
const char* const STIPPLE = R"glsl(// Stippling: the picture drawn with ink dots alone. Every cell of a square grid holds one dot at a
// place jittered by a hash of the cell, sized by the darkness of the picture there, so that dark
// areas fill with touching dots and light ones scatter. A pixel looks at the dots of its nine
// nearest cells. The empty background is paper.
const float CELL = 5.0; // pixels
const vec3 PAPER = vec3(0.97, 0.96, 0.92);
const vec3 INK = vec3(0.1, 0.09, 0.12);

vec2 hash2(vec2 cell)
{
    vec3 p = fract(vec3(cell.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yzx + 33.33);
    return fract((p.xx + p.yz) * p.zy);
}

void main()
{
    vec2 q = gl_FragCoord.xy / CELL;
    vec2 base = floor(q);
    float edge = fwidth(q.x);
    float ink = 0.0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 cell = base + vec2(i, j);
            vec2 spot = cell + 0.5 + 0.8 * (hash2(cell) - 0.5);
            vec2 uv = spot * CELL / iResolution;
            bool background = texture(iDepth, uv).r >= 1.0;
            float luminance = pow(dot(texture(iImage, uv).rgb, vec3(0.299, 0.587, 0.114)), 0.6);
            float darkness = background ? 0.0 : smoothstep(0.1, 0.9, 1.0 - luminance);
            float radius = 0.8 * sqrt(darkness);
            float dotInk = 1.0 - smoothstep(radius - edge, radius + edge, length(q - spot));
            ink = max(ink, dotInk * smoothstep(0.0, 0.05, darkness));
        }
    }
    oColor = vec4(mix(PAPER, INK, ink), 1.0);
}
)glsl";

// Brightness is rescaled above the threshold, so a channel of 0.9 counts as 0.6 and 1.0 as 1. The
// picture's ghosts start at the mirrored position and step 35 percent of the way to the centre
// each time, so the fourth and fifth have crossed it; fract wraps samples that fall outside the
// image. The sun's ghosts run from t = 0.36 to 1.8, where 0.5 is the centre and 1 the mirrored
// sun: from (0.78, 0.8) the third sits near (0.18, 0.15). Adding 1e-6 keeps normalize defined at
// the exact centre. The sum is not clamped and can exceed 1.
const char* const LENS_FLARES = R"glsl(// Lens flares: light scattered between the elements of a camera lens. A sun at the shader pointer
// (iMouse[2]: the mouse, or the point the Shaders tab holds; the upper right while that is at the
// origin) glows and throws a star of streaks and a chain of tinted ghosts mirrored through the
// image centre; the bright parts of the picture throw blurred ghosts of their own and a halo, with
// the colour fringes of a real lens. The blur comes from iImage's mipmaps.
const int GHOSTS = 5;
const float GHOST_SPACING = 0.35;
const float BRIGHT = 0.75; // the picture's light above this throws ghosts

vec3 brightPart(vec2 uv, float lod)
{
    vec3 c = textureLod(iImage, uv, lod).rgb;
    return max(c - BRIGHT, 0.0) / (1.0 - BRIGHT);
}

// The bright part of the picture with its red and blue pulled apart along `direction`.
vec3 fringed(vec2 uv, vec2 direction, float lod)
{
    return vec3(brightPart(uv + direction * 0.006, lod).r, brightPart(uv, lod).g, brightPart(uv - direction * 0.006, lod).b);
}

vec3 sunFlare(vec2 uv, vec2 sun)
{
    float aspect = iResolution.x / iResolution.y;
    vec2 d = (uv - sun) * vec2(aspect, 1.0);
    float r = length(d);
    float angle = atan(d.y, d.x);
    float glow = exp(-r * 9.0) + 0.25 * exp(-r * 2.5);
    float star = pow(abs(cos(angle * 3.0)), 80.0) * exp(-r * 3.0) + pow(abs(cos(angle * 3.0 + 0.5)), 200.0) * exp(-r * 5.0);
    vec3 colour = vec3(1.0, 0.9, 0.75) * (glow + 0.6 * star);
    for (int i = 1; i <= GHOSTS; ++i) {
        float t = float(i) / float(GHOSTS) * 1.8;
        vec2 ghost = mix(sun, vec2(1.0) - sun, t);
        float size = 0.02 + 0.05 * fract(float(i) * 0.618);
        float disc = 1.0 - smoothstep(size * 0.7, size, length((uv - ghost) * vec2(aspect, 1.0)));
        vec3 tint = 0.5 + 0.5 * cos(6.2832 * (float(i) * 0.23 + vec3(0.0, 0.33, 0.67)));
        colour += 0.12 * disc * tint;
    }
    return colour;
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec4 image = texture(iImage, uv);
    vec2 sun = iMouse[2].xy;
    if (sun.x <= 0.0 && sun.y <= 0.0)
        sun = vec2(0.78, 0.8);

    // Ghosts of the picture's own light, from the mirror image through the centre.
    vec2 flipped = vec2(1.0) - uv;
    vec2 toCentre = (vec2(0.5) - flipped) * GHOST_SPACING;
    vec2 direction = normalize(toCentre + 1e-6);
    vec3 ghosts = vec3(0.0);
    for (int i = 0; i < GHOSTS; ++i) {
        vec2 at = fract(flipped + toCentre * float(i));
        float fade = pow(1.0 - clamp(length(vec2(0.5) - at) / 0.7071, 0.0, 1.0), 8.0);
        ghosts += fringed(at, direction, 3.0) * fade;
    }
    vec2 haloAt = fract(flipped + direction * 0.45);
    float haloFade = pow(1.0 - clamp(length(vec2(0.5) - haloAt) / 0.7071, 0.0, 1.0), 4.0);
    vec3 halo = fringed(haloAt, direction, 4.0) * haloFade;

    vec3 colour = image.rgb + 0.6 * ghosts + 0.4 * halo + sunFlare(uv, sun);
    oColor = vec4(colour, image.a);
}
)glsl";

// Depths 0 and 1 unproject to the ends of the pixel's ray, so t is the fraction between them and a
// hit outside 0 to 1 is not drawn; a ray parallel to the plane gets -1 and drops out likewise. In
// lines, a coordinate of 2.1 spacings is 0.1 from the nearest line, and dividing by fwidth turns
// that into pixels. Minor lines start to fade at 10 pixels apart and are gone at 2.5. The fwidth
// calls must stay outside the visible branch, where GLSL leaves derivatives undefined. Minor,
// major and axis lines coincide in places, so the stronger are mixed in later.
const char* const GROUND_GRID = R"glsl(// A ground grid on the plane y = 0: thin lines every tenth of a unit, stronger ones every unit and
// the axes in their colours (x red, y green, z blue). While the view looks at the ground from no
// more than 15 degrees above or below, the ground is seen edge on, and the grid moves to the axis
// plane through the origin that faces the view most (x = 0 or z = 0), as in a side view. The lines
// fade where they grow denser than the pixels, and the scene's objects hide the grid behind them
// (the plane's depth is compared with the frame's).
const vec3 MINOR = vec3(0.45);
const vec3 MAJOR = vec3(0.65);
const vec3 AXIS_COLOURS[3] = vec3[3](vec3(0.9, 0.25, 0.25), vec3(0.3, 0.8, 0.3), vec3(0.25, 0.45, 0.95));
const float LEVEL_VIEW = 0.26; // sin(15 degrees)

vec3 unproject(vec2 uv, float depth)
{
    vec4 p = iScreenToWorld * vec4(uv, depth, 1.0);
    return p.xyz / p.w;
}

// 1 on the lines of the given spacing, antialiased over about a pixel; and the lines' density.
float lines(vec2 coord, float spacing, out float density)
{
    vec2 c = coord / spacing;
    vec2 width = max(fwidth(c), vec2(1e-6));
    vec2 away = abs(fract(c - 0.5) - 0.5) / width;
    density = max(width.x, width.y);
    return 1.0 - min(min(away.x, away.y), 1.0);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution;
    vec4 image = texture(iImage, uv);

    // The plane's normal axis, from the view direction at the centre (the same for every pixel),
    // and its two in-plane axes.
    vec3 look = normalize(unproject(vec2(0.5), 1.0) - unproject(vec2(0.5), 0.0));
    int normalAxis = abs(look.y) > LEVEL_VIEW ? 1 : abs(look.x) > abs(look.z) ? 0 : 2;
    int firstAxis = normalAxis == 0 ? 2 : 0;
    int secondAxis = normalAxis == 1 ? 2 : 1;

    vec3 near = unproject(uv, 0.0);
    vec3 ray = unproject(uv, 1.0) - near;
    float t = abs(ray[normalAxis]) > 1e-9 ? -near[normalAxis] / ray[normalAxis] : -1.0;
    vec3 hit = near + t * ray;
    vec2 coord = vec2(hit[firstAxis], hit[secondAxis]);

    vec4 screen = iWorldToScreen * vec4(hit, 1.0);
    float hitDepth = screen.z / screen.w;
    bool visible = t >= 0.0 && t <= 1.0 && hitDepth <= texture(iDepth, uv).r + 1e-5;

    // The derivatives are taken on every pixel, before any is left out.
    float minorDensity, majorDensity;
    float minor = lines(coord, 0.1, minorDensity) * (1.0 - smoothstep(0.1, 0.4, minorDensity));
    float major = lines(coord, 1.0, majorDensity) * (1.0 - smoothstep(0.1, 0.6, majorDensity));
    vec2 axisWidth = max(fwidth(coord), vec2(1e-6));
    vec2 onAxis = 1.0 - min(abs(coord) / (1.5 * axisWidth), 1.0);

    vec3 colour = image.rgb;
    if (visible) {
        colour = mix(colour, MINOR, 0.35 * minor);
        colour = mix(colour, MAJOR, 0.6 * major);
        // The line where the second coordinate is 0 is the first axis, and the other way round.
        colour = mix(colour, AXIS_COLOURS[firstAxis], onAxis.y);
        colour = mix(colour, AXIS_COLOURS[secondAxis], onAxis.x);
    }
    oColor = vec4(colour, image.a);
}
)glsl";

} // namespace demoLayers
