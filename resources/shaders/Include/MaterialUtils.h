// The packed material of the host's four 32-bit words, decoded and encoded. Per word i (0..3):
// bits 19-31 hold component i of colour-alpha and bits 6-18 component i of light-thickness (13 bits
// each); bits 0-5 hold six bits of roughness-metalness: words 0 and 1 the high six bits of roughness
// and metalness, words 2 and 3 the low six bits.
//
// Unsigned: colour and light 0..8191, roughness and metalness 0..4095. Signed: roughness and
// metalness less 0x800. Normalized: colour and light over 0x2000, roughness and metalness over
// 0x1000 (unsigned) or 0x800 (signed). Encoders truncate each value to an unsigned integer.
#ifndef MATERIAL_UTILS_H
#define MATERIAL_UTILS_H

void DecodeMaterialUnsigned(uvec4 words, out vec4 colorAlpha, out vec4 lightThick, out vec2 roughMetal)
{
    colorAlpha = vec4(words >> 19u);
    lightThick = vec4((words >> 6u) & 0x1FFFu);
    roughMetal = vec2(((words.x & 63u) << 6u) | (words.z & 63u), ((words.y & 63u) << 6u) | (words.w & 63u));
}

void DecodeMaterialSigned(uvec4 words, out vec4 colorAlpha, out vec4 lightThick, out vec2 roughMetal)
{
    DecodeMaterialUnsigned(words, colorAlpha, lightThick, roughMetal);
    roughMetal -= vec2(2048.0);
}

void DecodeMaterialNormalizedUnsigned(uvec4 words, out vec4 colorAlpha, out vec4 lightThick, out vec2 roughMetal)
{
    DecodeMaterialUnsigned(words, colorAlpha, lightThick, roughMetal);
    colorAlpha /= 8192.0;
    lightThick /= 8192.0;
    roughMetal /= 4096.0;
}

void DecodeMaterialNormalizedSigned(uvec4 words, out vec4 colorAlpha, out vec4 lightThick, out vec2 roughMetal)
{
    DecodeMaterialSigned(words, colorAlpha, lightThick, roughMetal);
    colorAlpha /= 8192.0;
    lightThick /= 8192.0;
    roughMetal /= 2048.0;
}

uvec4 EncodeMaterialUnsigned(vec4 colorAlpha, vec4 lightThick, vec2 roughMetal)
{
    uvec2 rm = uvec2(roughMetal) & 0xFFFu;
    uvec4 low = uvec4(rm >> 6u, rm) & 63u;
    return ((uvec4(colorAlpha) & 0x1FFFu) << 19u) | ((uvec4(lightThick) & 0x1FFFu) << 6u) | low;
}

uvec4 EncodeMaterialSigned(vec4 colorAlpha, vec4 lightThick, vec2 roughMetal)
{
    return EncodeMaterialUnsigned(colorAlpha, lightThick, roughMetal + vec2(2048.0));
}

uvec4 EncodeMaterialNormalizedUnsigned(vec4 colorAlpha, vec4 lightThick, vec2 roughMetal)
{
    return EncodeMaterialUnsigned(colorAlpha * 8192.0, lightThick * 8192.0, roughMetal * 4096.0);
}

uvec4 EncodeMaterialNormalizedSigned(vec4 colorAlpha, vec4 lightThick, vec2 roughMetal)
{
    return EncodeMaterialSigned(colorAlpha * 8192.0, lightThick * 8192.0, roughMetal * 2048.0);
}

#endif
