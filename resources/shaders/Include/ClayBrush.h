// What the clay's brush passes share: the vertex of the fragment's own texel and the falloff ramp.
// The including program includes ClayRecords.h first and declares "VertsInfo" and "Positions".
#ifndef CLAY_BRUSH_H
#define CLAY_BRUSH_H

// c * c * (3 - 2c), written out: smoothstep leaves reversed edges undefined.
float S(float c) { return c * c * (3.0 - 2.0 * c); }

// 1 up to the falloff a, 0 from 1 on, smooth between; no weight at all for a falloff of 1 or more.
float ramp(float x, float a)
{
    if (a >= 1.0)
        return 0.0;
    return S(clamp((x - 1.0) / (a - 1.0), 0.0, 1.0));
}

// The fragment's vertex: its "VertsInfo" word (padding discards) and its position.
#define CLAY_VERTEX(INFO, POS) uint INFO = OWN_RECORD(VertsInfo).x; if (INVALID(INFO)) discard; vec3 POS = texelFetch(Positions, OWN_TEXEL, 0).xyz

#endif
