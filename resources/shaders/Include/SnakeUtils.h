// The uniforms of the snake programs and the bone fetch. Bone k is four texels of BonesMatrices
// from texel 4k on (rows X, Y, Z of the point frame, then its position), texel i at column
// i mod width, row i div width. BonesMax is the last bone index (F - 1 open, F closed, where the
// index wraps), InstancesMul the bone intervals per instance slot, Detail the widening of the
// section. ItemMatrix[i & 1] places the item of instance i before the bending.
uniform int Closed;
uniform int BonesMax;
uniform sampler2D BonesMatrices;
uniform mat4x3 ItemMatrix[2];
uniform mat3 ItemNormalMatrix[2];
uniform float InstancesMul;
uniform float Detail;

vec3 snakeBoneTexel(int i)
{
    int width = textureSize(BonesMatrices, 0).x;
    return texelFetch(BonesMatrices, ivec2(i % width, i / width), 0).rgb;
}

mat4x3 snakeBone(int k)
{
    return mat4x3(snakeBoneTexel(4 * k), snakeBoneTexel(4 * k + 1), snakeBoneTexel(4 * k + 2),
                  snakeBoneTexel(4 * k + 3));
}
