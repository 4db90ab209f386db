// The vertex stage of the curve programs of snake items: each instance bends the curve along the
// snake's open axis before the object's ProjectionModelViewMatrix. Its own copy of the skinning:
// no ring, no detail, no normals.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
uniform mat4x3 ItemMatrix[2];
uniform int BonesMax;
uniform sampler2D BonesMatrices;
uniform float InstancesMul;
layout(location = 0) in vec3 Position;
flat out ivec3 vComponentPatchFace;

vec3 boneTexel(int i)
{
    int width = textureSize(BonesMatrices, 0).x;
    return texelFetch(BonesMatrices, ivec2(i % width, i / width), 0).rgb;
}

vec3 atBone(int k, float x, float y, float u)
{
    return x * boneTexel(4 * k) + y * boneTexel(4 * k + 1) + u * boneTexel(4 * k + 2) + boneTexel(4 * k + 3);
}

void main()
{
    vComponentPatchFace = ivec3(0, 0, gl_VertexID / 2);
    vec3 p = ItemMatrix[gl_InstanceID & 1] * vec4(Position, 1.0);
    float M = InstancesMul;
    p.z = (p.z + 0.5 + float(gl_InstanceID)) * M;
    int k = int(floor(p.z));
    int k0 = clamp(k, 0, BonesMax);
    int k1 = clamp(k + 1, 0, BonesMax);
    float u = p.z - float(k0);
    vec3 q = atBone(k0, p.x * M, p.y * M, u);
    if (k0 != k1)
        q = q + (atBone(k1, p.x * M, p.y * M, u - 1.0) - q) * u;
    gl_Position = ProjectionModelViewMatrix * vec4(q, 1.0);
}
