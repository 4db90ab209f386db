// Simplex noise of one value over three dimensions, for user GLSL (shader layers, object shaders)
// and the built-in programs. Needs no other include.
//
//   simplexNoise13(vec3 p)               smooth noise in [-1, 1], 0 at the lattice points; its
//                                        pattern repeats after 289 lattice cells
//   simplexFbm13(vec3 p, int octaves)    octaves of it, each at twice the frequency and half the
//                                        amplitude of the one before, divided by the amplitudes'
//                                        sum: in [-1, 1] as well
//
// The space is cut into tetrahedra by skewing the cube lattice along its diagonal (a point p lies
// in the cell floor(p + (p.x + p.y + p.z) / 3), and a lattice point c unskews to c - (c.x + c.y +
// c.z) / 6). Each of the cell's four corners adds (0.5 - r^2)^4 (g . d), d the offset from the
// corner, r its length and g one of the twelve cube-edge directions picked by a hash of the
// corner; the radius sqrt(0.5) ends each contribution before the tetrahedra that do not hold the
// corner, so the sum is continuous with its first derivatives. The factor 76.8 brings the largest
// possible sum (0.0130072, where the corner directions line up best) just below 1. The corner
// hash is the permutation x -> (34 x^2 + x) mod 289 applied to each coordinate modulo 289 in
// turn; every step is exact in single precision.
#ifndef SIMPLEXNOISE13_H
#define SIMPLEXNOISE13_H

float simplexPermute(float x) { return mod((34.0 * x + 1.0) * x, 289.0); }

vec3 simplexCornerGradient(vec3 corner)
{
    vec3 c = mod(corner, 289.0);
    float h = mod(simplexPermute(simplexPermute(simplexPermute(c.z) + c.y) + c.x), 12.0);
    // Edges 0-3 lie in the xy plane, 4-7 in xz, 8-11 in yz; signs as the index's low bits.
    float first = mod(h, 2.0) < 1.0 ? 1.0 : -1.0, second = mod(h, 4.0) < 2.0 ? 1.0 : -1.0;
    if (h < 4.0)
        return vec3(first, second, 0.0);
    if (h < 8.0)
        return vec3(first, 0.0, second);
    return vec3(0.0, first, second);
}

float simplexCorner(vec3 corner, vec3 offset)
{
    float r = max(0.5 - dot(offset, offset), 0.0);
    r *= r;
    return r * r * dot(simplexCornerGradient(corner), offset);
}

float simplexNoise13(vec3 p)
{
    vec3 cell = floor(p + dot(p, vec3(1.0 / 3.0)));
    vec3 d0 = p - (cell - dot(cell, vec3(1.0 / 6.0)));
    // The tetrahedron walks from the cell's origin along the axes of d0 from largest to smallest;
    // one strict comparison breaks ties the same way in every test, so no corner is taken twice.
    vec3 g = vec3(step(d0.y, d0.x), step(d0.z, d0.y), 1.0 - step(d0.z, d0.x));
    vec3 l = 1.0 - g;
    vec3 first = min(g.xyz, l.zxy), second = max(g.xyz, l.zxy);
    vec3 d1 = d0 - first + 1.0 / 6.0;
    vec3 d2 = d0 - second + 2.0 / 6.0;
    vec3 d3 = d0 - 1.0 + 3.0 / 6.0;
    float sum = simplexCorner(cell, d0) + simplexCorner(cell + first, d1) + simplexCorner(cell + second, d2)
        + simplexCorner(cell + 1.0, d3);
    return 76.8 * sum;
}

float simplexFbm13(vec3 p, int octaves)
{
    float sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * simplexNoise13(p);
        total += amplitude;
        p *= 2.0;
        amplitude *= 0.5;
    }
    return total > 0.0 ? sum / total : 0.0;
}

#endif
