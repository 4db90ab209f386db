/*
 * Does the matrix and pose arithmetic for the headset view and its controllers. Matrices are
 * indexed M[row][column] and act on column vectors, with the axes in columns 0 to 2 and the
 * position in column 3. Poses become matrices through poseMatrix, and the two-hand grab and the
 * panel pointer then read axes and positions back out of such matrices in double precision.
 */
#include "OpenGL/Headset/VRMatrices.h"

#include "Math/QuaternionMatrix.h"

#include <cmath>

namespace {

// Squared lengths at or below this count as zero when a direction is made.
constexpr double GRAB_ZERO_LENGTH2 = 1e-20;

// Takes the upper three rows: columns 0 to 2 give an axis, column 3 the position.
dvec3 matrixColumn(const HmdMatrix4f& A, int column)
{
    return dvec3(double(A.M[0][column]), double(A.M[1][column]), double(A.M[2][column]));
}

// Normalised when long enough to be a direction; `isDirection` says whether it was.
dvec3 grabDirection(const dvec3& v, bool& isDirection)
{
    // The limit applies to the square, so a vector must be longer than 1e-10 to count. A shorter
    // one is returned as it is, and the caller has to look at the flag.
    const double length2 = dot(v, v);
    isDirection = length2 > GRAB_ZERO_LENGTH2;
    return isDirection ? v / std::sqrt(length2) : v;
}

} // namespace

HmdMatrix4f poseMatrix(const tav::HmdPose& pose)
{
    // The rotation is read row by row, entry 3 * row + column. The bottom row is not written and
    // stays as HmdMatrix4f starts it.
    const dmat3 r = tav::matrixFromQuaternion(dvec4(pose.orientation));
    HmdMatrix4f A;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            A.M[row][column] = float(r.m[3 * row + column]);
    A.M[0][3] = pose.position.x;
    A.M[1][3] = pose.position.y;
    A.M[2][3] = pose.position.z;
    return A;
}

// The result applies inner first and outer second, so swapping the arguments changes it. With an
// unturned outer at (1, 0, 0), an inner position of (0, 2, 0) becomes (1, 2, 0).
tav::HmdPose composePoses(const tav::HmdPose& outer, const tav::HmdPose& inner)
{
    const vec4 a = outer.orientation, b = inner.orientation;
    tav::HmdPose r;
    r.orientation = vec4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                         a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    const HmdMatrix4f turn = poseMatrix(outer);
    const vec3 p = inner.position;
    for (int i = 0; i < 3; ++i)
        r.position[i] = turn.M[i][0] * p.x + turn.M[i][1] * p.y + turn.M[i][2] * p.z + turn.M[i][3];
    return r;
}

// A vector without length gives the default vector instead of a division by zero.
vec3 unitVec3f(const vec3& v)
{
    const float l = length(v);
    return l > 0.0f ? v / l : vec3();
}

// The rows are the camera's axes, with z pointing from the target back to the eye. From (0, 0, 5)
// towards the origin with y up, z is (0, 0, 1) and M[2][3] is -5, so the origin lands 5 in front,
// on the negative z axis. `up` must not be parallel to the line of sight, or the cross product
// leaves x without a direction.
HmdMatrix4f viewLookAt(const vec3& eye, const vec3& target, const vec3& up)
{
    const vec3 z = unitVec3f(eye - target);
    const vec3 x = unitVec3f(cross(up, z));
    const vec3 y = cross(z, x);
    const vec3 rows[3] = {x, y, z};
    HmdMatrix4f view;
    for (int r = 0; r < 3; ++r) {
        view.M[r][0] = rows[r].x;
        view.M[r][1] = rows[r].y;
        view.M[r][2] = rows[r].z;
        view.M[r][3] = -dot(rows[r], eye);
    }
    return view;
}

// For column vectors the product applies B first, then A.
HmdMatrix4f mat4Multiply(const HmdMatrix4f& A, const HmdMatrix4f& B)
{
    HmdMatrix4f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.M[i][j] = A.M[i][0] * B.M[0][j] + A.M[i][1] * B.M[1][j] + A.M[i][2] * B.M[2][j] + A.M[i][3] * B.M[3][j];
    return r;
}

// Off-centre fields of view shift the image through column 2: tangents of 1.2 left and 0.8 right
// give a width of 2 and an offset of -0.2. Depth runs from -1 at the near plane to 1 at the far
// one. The planes must differ, and neither pair of tangents may sum to zero.
HmdMatrix4f eyeProjection(const tav::HmdFov& fov, float near, float far)
{
    const float width = fov.leftTan + fov.rightTan, height = fov.upTan + fov.downTan;
    HmdMatrix4f P;
    P.M[0][0] = 2.0f / width;
    P.M[0][2] = (fov.rightTan - fov.leftTan) / width;
    P.M[1][1] = 2.0f / height;
    P.M[1][2] = (fov.upTan - fov.downTan) / height;
    P.M[2][2] = -(far + near) / (far - near);
    P.M[2][3] = -2.0f * far * near / (far - near);
    P.M[3][2] = -1.0f;
    P.M[3][3] = 0.0f;
    return P;
}

tav::HmdTimewarpProjection timewarpProjection(const HmdMatrix4f& projection)
{
    return {projection.M[2][2], projection.M[2][3], projection.M[3][2]};
}

// Returns the change of distance between the hands as a scale, which is not multiplied into the
// linear part of `out`.
double vrTwoHandTransform(const HmdMatrix4f& prevA, const HmdMatrix4f& prevB, const HmdMatrix4f& curA,
                          const HmdMatrix4f& curB, mat34& out)
{
    out = mat34();
    const dvec3 pa = matrixColumn(prevA, 3), pb = matrixColumn(prevB, 3);
    const dvec3 ca = matrixColumn(curA, 3), cb = matrixColumn(curB, 3);
    const double prevDistance2 = dot(pb - pa, pb - pa);
    // Both controllers reported at one point last frame: no pair to carry over.
    if (!(prevDistance2 >= GRAB_ZERO_LENGTH2))
        return 1.0;
    // The translation takes the scaled previous midpoint to the current one. Hands moving from x =
    // 0 and 2 to x = 0 and 4 give a scale of 2 and a translation of 2 - 2 * 1 = 0.
    const double s = std::sqrt(dot(cb - ca, cb - ca) / prevDistance2);
    out.setTranslation((ca + cb) * 0.5 - s * ((pa + pb) * 0.5));

    bool e0Direction = false, e1Direction = false, u0Direction = false, u1Direction = false;
    const dvec3 e0 = grabDirection(pb - pa, e0Direction);
    const dvec3 e1 = grabDirection(cb - ca, e1Direction);
    const dvec3 up0 = matrixColumn(prevA, 1) + matrixColumn(prevB, 1);
    const dvec3 up1 = matrixColumn(curA, 1) + matrixColumn(curB, 1);
    // Removing the part of the summed up axes that lies along the line between the hands makes the
    // second axis perpendicular to it. Nothing is left if the two are parallel, and the flag
    // reports that.
    const dvec3 u0 = grabDirection(up0 - e0 * dot(up0, e0), u0Direction);
    const dvec3 u1 = grabDirection(up1 - e1 * dot(up1, e1), u1Direction);
    // A pair without a frame would make the rotation singular: the scene keeps its turn this frame.
    if (!(e0Direction && e1Direction && u0Direction && u1Direction))
        return s;

    const dvec3 w0 = cross(e0, u0), w1 = cross(e1, u1);
    // Listed row by row, M0 holds the previous frame's axes as columns and M1 the current frame's
    // axes as rows.
    dmat3 M0{{e0.x, u0.x, w0.x, e0.y, u0.y, w0.y, e0.z, u0.z, w0.z}};
    const dmat3 M1{{e1.x, e1.y, e1.z, u1.x, u1.y, u1.z, w1.x, w1.y, w1.z}};
    out.setLinear(M0 *= M1);
    return s;
}

// Gives the point where the controller's ray meets the panel's plane, in pixels, or (-1, -1) when
// the ray runs almost parallel to it. The result is not clamped, so a point beside the panel can
// fall outside 0 to 512.
vec2 vrPanelPointer(const HmdMatrix4f& panel, const vec3& placement, const HmdMatrix4f& controller)
{
    constexpr double PANEL_PIXELS = 512.0;
    constexpr double PARALLEL_LIMIT = 1e-5;
    const dvec3 normal = matrixColumn(panel, 2);
    const dvec3 along = matrixColumn(controller, 2);
    const double facing = dot(normal, along);
    if (std::fabs(facing) < PARALLEL_LIMIT)
        return vec2(-1.0f, -1.0f);
    const dvec3 origin = matrixColumn(controller, 3), panelOrigin = matrixColumn(panel, 3);
    // The ray runs along minus the third axis: origin - t * along meets the plane at this t.
    const double t = dot(normal, origin - panelOrigin) / facing;
    const dvec3 relative = origin - along * t - panelOrigin;
    // placement.z divides the offset along the panel's axes and must not be zero; x and y shift
    // it. With a placement of (0.5, 0.5, 1), the panel's origin gives u = v = 0.5, which is pixel
    // (256, 256).
    const double u = dot(relative, matrixColumn(panel, 0)) / double(placement.z) + double(placement.x);
    const double v = dot(relative, matrixColumn(panel, 1)) / double(placement.z) + double(placement.y);
    // v grows upwards while pixel rows count downwards, hence the 1 - v: v = 1 is row 0.
    return vec2(float(u * PANEL_PIXELS), float((1.0 - v) * PANEL_PIXELS));
}
