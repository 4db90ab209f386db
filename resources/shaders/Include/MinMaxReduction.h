// The fragment stage of one depth-range reduction level: the minimum of the first channel and the
// maximum of channel FAR_CHANNEL over the 2 x 2 input texels at twice the output coordinate
// (clamped to the last row and column). Values above 0.99999 (the background) do not count for
// the maximum.
uniform sampler2D Image;
out vec2 FragMinMax;

void main()
{
    ivec2 last = textureSize(Image, 0) - 1;
    ivec2 base = 2 * ivec2(gl_FragCoord.xy);
    vec2 range = vec2(3.4028235e38, -3.4028235e38);
    for (int i = 0; i < 4; ++i) {
        vec4 texel = texelFetch(Image, min(base + ivec2(i & 1, i >> 1), last), 0);
        float far = texel.FAR_CHANNEL;
        range.x = min(range.x, texel.r);
        range.y = max(range.y, far > 0.99999 ? 0.0 : far);
    }
    FragMinMax = range;
}
