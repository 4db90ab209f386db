// The clay's record references. A reference names record (x, y) of a record texture as
// x | y << 14 in bits 0-27; bits 28-31 carry flags: SHARP (bit 31) on half-edge references a sharp
// or border half-edge and in "VertsInfo" a sharp vertex, ANCHOR (bit 30) a fixed vertex. 0x0fffffff
// in the address bits names no record (a border); a texel whose words are all 0xffffffff is padding.
// Integer textures are read through isampler2D and taken as uint bit patterns.
#ifndef CLAY_RECORDS_H
#define CLAY_RECORDS_H

const uint CLAY_INVALID = 0xffffffffu;
const uint CLAY_NO_RECORD = 0x0fffffffu;

bool INVALID(uint x) { return x == CLAY_INVALID; }
bool SHARP(uint x) { return (x & 0x80000000u) != 0u; }
bool ANCHOR(uint x) { return (x & 0x40000000u) != 0u; }
uint NOFLAGS(uint x) { return x & 0x0fffffffu; }
bool NO_RECORD(uint x) { return NOFLAGS(x) == CLAY_NO_RECORD; }
ivec2 texel(uint x) { return ivec2(int(x & 0x3fffu), int((x >> 14) & 0x3fffu)); }

// The record a reference names, read as uint words.
uint recordWord(isampler2D records, uint x) { return uint(texelFetch(records, texel(x), 0).x); }
uvec3 recordWords3(isampler2D records, uint x) { return uvec3(texelFetch(records, texel(x), 0).xyz); }
uvec4 recordWords4(isampler2D records, uint x) { return uvec4(texelFetch(records, texel(x), 0)); }
// The words of the fragment's own texel (a macro: the vertex stages include this file too).
#define OWN_RECORD(records) uvec4(texelFetch(records, ivec2(gl_FragCoord.xy), 0))
#define OWN_TEXEL ivec2(gl_FragCoord.xy)

#endif
