// The snake's skinning (needs SnakeUtils.h): the item point P and normal N of instance i bent
// along the bones. The item's Z from -0.5 to 0.5 fills the instance's slot along the axis, its X
// and Y follow the bone's X and Y rows, scaled by InstancesMul and Detail; between two bones the
// result is interpolated by the position along the slot.

// A non-negative remainder: GLSL leaves % of negative operands undefined.
int snakeWrap(int k, int n) { return k - n * int(floor(float(k) / float(n))); }

void snakeSkin(vec3 P, vec3 N, int instance, out vec3 position, out vec3 normal)
{
    int item = instance & 1;
    vec3 p = ItemMatrix[item] * vec4(P, 1.0);
    vec3 n = ItemNormalMatrix[item] * N;
    float M = InstancesMul;
    p.z = (p.z + 0.5 + float(instance)) * M;
    int k = int(floor(p.z));
    int k0;
    int k1;
    float u;
    if (Closed != 0 && BonesMax > 0) {
        k0 = snakeWrap(k + 1, BonesMax);
        k1 = snakeWrap(k0 + 1, BonesMax);
        u = p.z - float(k);
    } else {
        k0 = clamp(k, 0, BonesMax);
        k1 = clamp(k + 1, 0, BonesMax);
        u = p.z - float(k0);
    }
    float x = p.x * M * Detail;
    float y = p.y * M * Detail;
    mat4x3 b0 = snakeBone(k0);
    position = x * b0[0] + y * b0[1] + u * b0[2] + b0[3];
    normal = n.x * b0[0] + n.y * b0[1] + n.z * b0[2];
    if (k0 != k1) {
        mat4x3 b1 = snakeBone(k1);
        vec3 q1 = x * b1[0] + y * b1[1] + (u - 1.0) * b1[2] + b1[3];
        vec3 n1 = n.x * b1[0] + n.y * b1[1] + n.z * b1[2];
        position = position + (q1 - position) * u;
        normal = normal + (n1 - normal) * u;
    }
}
