// The image of the sprite and decal fragment stages: "Sprite", a 2-D texture, or with ANIMATED a
// 3-D one whose depth layers are the frames, sampled at the depth "Time" of the current frame.
// Texels whose alpha is below SPRITE_ALPHA_CUTOFF draw nothing.
#ifdef ANIMATED
uniform sampler3D Sprite;
uniform float Time;
#else
uniform sampler2D Sprite;
#endif

const float SPRITE_ALPHA_CUTOFF = 0.1;

vec4 spriteImage(vec2 uv)
{
#ifdef ANIMATED
    return texture(Sprite, vec3(uv, Time));
#else
    return texture(Sprite, uv);
#endif
}
