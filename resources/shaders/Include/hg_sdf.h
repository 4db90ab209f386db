// Signed distances and operators for user GLSL (shader layers, object shaders, map tools), under the
// names and argument orders of the common public collection of that name. Distances are exact
// unless a name says "Cheap"; a domain operator folds its point in place and answers the cell it
// folded from, so a caller can vary what it draws per cell.
#ifndef HG_SDF_H
#define HG_SDF_H

#define PI 3.14159265358979
#define TAU (2.0 * PI)
#define PHI (sqrt(5.0) * 0.5 + 0.5)

// ---- helpers --------------------------------------------------------------------------------------------

float saturate(float x) { return clamp(x, 0.0, 1.0); }

// Like sign, but 1 at zero, so that a mirrored cell never collapses.
float sgn(float x) { return x < 0.0 ? -1.0 : 1.0; }
vec2 sgn(vec2 v) { return vec2(sgn(v.x), sgn(v.y)); }

float square(float x) { return x * x; }
vec2 square(vec2 x) { return x * x; }
vec3 square(vec3 x) { return x * x; }

float lengthSqr(vec3 x) { return dot(x, x); }

float vmax(vec2 v) { return max(v.x, v.y); }
float vmax(vec3 v) { return max(max(v.x, v.y), v.z); }
float vmax(vec4 v) { return max(max(v.x, v.y), max(v.z, v.w)); }
float vmin(vec2 v) { return min(v.x, v.y); }
float vmin(vec3 v) { return min(min(v.x, v.y), v.z); }
float vmin(vec4 v) { return min(min(v.x, v.y), min(v.z, v.w)); }

// ---- primitives -----------------------------------------------------------------------------------------

float fSphere(vec3 p, float r) { return length(p) - r; }

// The plane of unit normal n whose origin side lies distanceFromOrigin behind it.
float fPlane(vec3 p, vec3 n, float distanceFromOrigin) { return dot(p, n) + distanceFromOrigin; }

// Boxes of half size b: the cheap ones are exact inside and on the faces' normals only.
float fBoxCheap(vec3 p, vec3 b) { return vmax(abs(p) - b); }
float fBox(vec3 p, vec3 b)
{
    vec3 d = abs(p) - b;
    return length(max(d, vec3(0.0))) + vmax(min(d, vec3(0.0)));
}
float fBox2Cheap(vec2 p, vec2 b) { return vmax(abs(p) - b); }
float fBox2(vec2 p, vec2 b)
{
    vec2 d = abs(p) - b;
    return length(max(d, vec2(0.0))) + vmax(min(d, vec2(0.0)));
}

// The quarter plane x < 0, y < 0.
float fCorner(vec2 p) { return length(max(p, vec2(0.0))) + vmax(min(p, vec2(0.0))); }

// Cylinder about the y axis of radius r reaching height above and below the origin.
float fCylinder(vec3 p, float r, float height)
{
    vec2 d = vec2(length(p.xz) - r, abs(p.y) - height);
    return length(max(d, vec2(0.0))) + vmax(min(d, vec2(0.0)));
}

// Capsule about the y axis: the segment from -c to c on y, thickened by r.
float fCapsule(vec3 p, float r, float c)
{
    vec3 q = vec3(p.x, max(abs(p.y) - c, 0.0), p.z);
    return length(q) - r;
}

float fLineSegment(vec3 p, vec3 a, vec3 b)
{
    vec3 ab = b - a;
    float t = saturate(dot(p - a, ab) / dot(ab, ab));
    return length(p - a - ab * t);
}

// Capsule around the segment from a to b.
float fCapsule(vec3 p, vec3 a, vec3 b, float r) { return fLineSegment(p, a, b) - r; }

// Torus in the xz plane: the circle of radius largeRadius, thickened by smallRadius.
float fTorus(vec3 p, float smallRadius, float largeRadius)
{
    return length(vec2(length(p.xz) - largeRadius, p.y)) - smallRadius;
}

// The circle of radius r in the xz plane, as a line without thickness.
float fCircle(vec3 p, float r) { return length(vec2(length(p.xz) - r, p.y)); }

// The disc of radius r in the xz plane, without thickness.
float fDisc(vec3 p, float r) { return length(vec2(max(length(p.xz) - r, 0.0), p.y)); }

// Hexagonal prism about the y axis with two faces normal to z, reaching h.y above and below the
// origin; h.x is the radius of the hexagon's inner or outer circle. Exact on the face normals only.
float fHexagonIncircle(vec3 p, vec2 h)
{
    vec3 q = abs(p);
    return max(q.y - h.y, max(q.x * sqrt(3.0) * 0.5 + q.z * 0.5, q.z) - h.x);
}
float fHexagonCircumcircle(vec3 p, vec2 h) { return fHexagonIncircle(p, vec2(h.x * sqrt(3.0) * 0.5, h.y)); }

// Cone about the y axis, its base of the given radius at y = 0 and its tip at y = height: the
// distance to the nearer of the base and the slanted side in the half plane of revolution.
float fCone(vec3 p, float radius, float height)
{
    vec2 q = vec2(length(p.xz), p.y);
    vec2 rimToTip = vec2(-radius, height);
    vec2 w = q - vec2(radius, 0.0);
    vec2 toSide = w - rimToTip * saturate(dot(w, rimToTip) / dot(rimToTip, rimToTip));
    vec2 toBase = vec2(q.x - min(q.x, radius), q.y);
    float d = sqrt(min(dot(toSide, toSide), dot(toBase, toBase)));
    bool inside = q.y > 0.0 && q.x * height + q.y * radius < radius * height;
    return inside ? -d : d;
}

// ---- domain operators -----------------------------------------------------------------------------------

// Turns p clockwise by the angle a (radians): the frame turns counter-clockwise under it.
void pR(inout vec2 p, float a) { p = cos(a) * p + sin(a) * vec2(p.y, -p.x); }
// A rotation by 45 degrees with no trigonometry.
void pR45(inout vec2 p) { p = (p + vec2(p.y, -p.x)) * sqrt(0.5); }

// Repeats cells of the given size along one axis, centred on the multiples of size.
float pMod1(inout float p, float size)
{
    float halfSize = size * 0.5;
    float c = floor((p + halfSize) / size);
    p = mod(p + halfSize, size) - halfSize;
    return c;
}
// The same with every other cell mirrored, so that the copies meet seamlessly.
float pModMirror1(inout float p, float size)
{
    float halfSize = size * 0.5;
    float c = floor((p + halfSize) / size);
    p = mod(p + halfSize, size) - halfSize;
    p *= mod(c, 2.0) * 2.0 - 1.0;
    return c;
}
// Only the positive side repeats; the negative side keeps cell 0's copy.
float pModSingle1(inout float p, float size)
{
    float halfSize = size * 0.5;
    float c = floor((p + halfSize) / size);
    if (p >= 0.0)
        p = mod(p + halfSize, size) - halfSize;
    return c;
}
// Repeats between the cells start and stop only; points beyond them stay in the end cells.
float pModInterval1(inout float p, float size, float start, float stop)
{
    float halfSize = size * 0.5;
    float c = floor((p + halfSize) / size);
    p = mod(p + halfSize, size) - halfSize;
    if (c > stop) {
        p += size * (c - stop);
        c = stop;
    }
    if (c < start) {
        p += size * (c - start);
        c = start;
    }
    return c;
}

// Repeats around the origin in the given number of sectors; sector 0 straddles the positive x
// axis, and p is turned into it.
float pModPolar(inout vec2 p, float repetitions)
{
    float sector = TAU / repetitions;
    float a = atan(p.y, p.x) + sector * 0.5;
    float c = floor(a / sector);
    a = mod(a, sector) - sector * 0.5;
    p = vec2(cos(a), sin(a)) * length(p);
    // The sector cut by the negative x axis is counted once, not as -n/2 and n/2.
    if (abs(c) >= repetitions * 0.5)
        c = abs(c);
    return c;
}

vec2 pMod2(inout vec2 p, vec2 size)
{
    vec2 c = floor((p + size * 0.5) / size);
    p = mod(p + size * 0.5, size) - size * 0.5;
    return c;
}
vec2 pModMirror2(inout vec2 p, vec2 size)
{
    vec2 halfSize = size * 0.5;
    vec2 c = floor((p + halfSize) / size);
    p = mod(p + halfSize, size) - halfSize;
    p *= mod(c, vec2(2.0)) * 2.0 - vec2(1.0);
    return c;
}
vec3 pMod3(inout vec3 p, vec3 size)
{
    vec3 c = floor((p + size * 0.5) / size);
    p = mod(p + size * 0.5, size) - size * 0.5;
    return c;
}

// Folds the negative side onto the positive one and moves the fold dist along: answers the side.
float pMirror(inout float p, float dist)
{
    float s = sgn(p);
    p = abs(p) - dist;
    return s;
}
// Mirrors on both axes and on the diagonal, so that one eighth of the plane is left.
vec2 pMirrorOctant(inout vec2 xy, vec2 dist)
{
    vec2 s = sgn(xy);
    pMirror(xy.x, dist.x);
    pMirror(xy.y, dist.y);
    if (xy.y > xy.x)
        xy = xy.yx;
    return s;
}
// Reflects the points behind the plane (unit normal, offset) to its front: answers the side.
float pReflect(inout vec3 p, vec3 planeNormal, float offset)
{
    float t = dot(p, planeNormal) + offset;
    if (t < 0.0)
        p = p - (2.0 * t) * planeNormal;
    return sgn(t);
}

// ---- combinations ---------------------------------------------------------------------------------------

// Rounded: where both fields are within r the seam is a quarter circle of radius r.
float fOpUnionRound(float a, float b, float r)
{
    vec2 u = max(vec2(r - a, r - b), vec2(0.0));
    return max(r, min(a, b)) - length(u);
}
float fOpIntersectionRound(float a, float b, float r)
{
    vec2 u = max(vec2(r + a, r + b), vec2(0.0));
    return min(-r, max(a, b)) + length(u);
}
float fOpDifferenceRound(float a, float b, float r) { return fOpIntersectionRound(a, -b, r); }

// Chamfered: the seam is a 45-degree bevel cutting r off each side's corner.
float fOpUnionChamfer(float a, float b, float r) { return min(min(a, b), (a + b - r) * sqrt(0.5)); }
float fOpIntersectionChamfer(float a, float b, float r) { return max(max(a, b), (a + b + r) * sqrt(0.5)); }
float fOpDifferenceChamfer(float a, float b, float r) { return fOpIntersectionChamfer(a, -b, r); }

// A quadratic blend of the two within r of each other.
float fOpUnionSoft(float a, float b, float r)
{
    float e = max(r - abs(a - b), 0.0);
    return min(a, b) - e * e * 0.25 / r;
}

// A pipe of radius r along the line where both surfaces meet.
float fOpPipe(float a, float b, float r) { return length(vec2(a, b)) - r; }
// Cuts a v-shaped groove of depth r into a along the surface b.
float fOpEngrave(float a, float b, float r) { return max(a, (a + r - abs(b)) * sqrt(0.5)); }
// A groove of depth ra and halfSize width rb into a, and its opposite, a tongue of height ra.
float fOpGroove(float a, float b, float ra, float rb) { return max(a, min(a + ra, rb - abs(b))); }
float fOpTongue(float a, float b, float ra, float rb) { return min(a, max(a - ra, abs(b) - rb)); }

#endif
