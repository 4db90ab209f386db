// What every clay brush pass over the vertex texture reads: the vertex records, the current
// positions and the copy's brush centre. The including program includes ClayRecords.h and
// ClayBrush.h first (a stage inlines one level of includes).
#ifndef CLAY_BRUSH_PASS_H
#define CLAY_BRUSH_PASS_H

uniform isampler2D VertsInfo;
uniform sampler2D Positions;
uniform vec3 center;

// The fragment's vertex less the centre; padding texels are discarded.
vec3 brushOffset()
{
    CLAY_VERTEX(info, x);
    return x - center;
}

// The offset in units of the radius.
vec3 brushPoint(float inverseRadius) { return brushOffset() * inverseRadius; }

// The ramp at a point's distance from the centre, in radius units.
float ramp(vec3 p, float a) { return ramp(length(p), a); }

#endif
