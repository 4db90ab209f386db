// What the clay's brush passes share: the vertex of the fragment's own texel and the falloff ramp.
// The including program includes Math.h and ClayRecords.h first and declares "VertsInfo" and
// "Positions".
#ifndef CLAY_BRUSH_H
#define CLAY_BRUSH_H

// 1 up to the falloff a, 0 from 1 on, smooth between; no weight at all for a falloff of 1 or more.
// The ramp runs from 1 down to a, the reversed edges smoothstep leaves undefined.
float ramp(float x, float a)
{
    if (a >= 1.0)
        return 0.0;
    return smoothCubic(linearstep(1.0, a, x));
}

// The fragment's vertex: its "VertsInfo" word (padding discards) and its position.
#define CLAY_VERTEX(INFO, POS) uint INFO = OWN_RECORD(VertsInfo).x; if (INVALID(INFO)) discard; vec3 POS = texelFetch(Positions, OWN_TEXEL, 0).xyz

#endif
