// The headset's matrices: the two-hand grab over its cases and its degenerate pairs, the eye
// projection of a field of view, the eye view, and the runtime's matrices in the program's order.

#include "OpenGL/Headset/VRMatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tav::test {
namespace {

// A controller pose: turned by `yaw` about y, at p, its up axis (second column) the turned y
// unless `up` is given.
HmdMatrix4f controller(const vec3& p, float yaw = 0.0f, const vec3* up = nullptr)
{
    HmdMatrix4f m;
    const float c = std::cos(yaw), s = std::sin(yaw);
    m.M[0][0] = c;
    m.M[0][2] = s;
    m.M[2][0] = -s;
    m.M[2][2] = c;
    if (up) {
        m.M[0][1] = up->x;
        m.M[1][1] = up->y;
        m.M[2][1] = up->z;
    }
    m.M[0][3] = p.x;
    m.M[1][3] = p.y;
    m.M[2][3] = p.z;
    return m;
}

dvec3 rotated(const mat34& T, const dvec3& p) { return transformVector(T.linear(), p); }

void expectNear(const dvec3& got, const dvec3& expected, const std::string& what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-6) << what;
}

TEST(VRTwoHandTransformTest, CarriesThePreviousPairOntoTheCurrentOne)
{
    const float quarter = float(M_PI / 2);
    struct Case {
        const char* name;
        HmdMatrix4f prevA, prevB, curA, curB;
        double scale;
        dvec3 translation;
        dvec3 xImage; // where the rotation takes the x axis
    };
    const Case cases[] = {
        {"unchanged", controller({-1, 1, 0}), controller({1, 1, 0}), controller({-1, 1, 0}), controller({1, 1, 0}), 1.0,
         dvec3(0, 0, 0), dvec3(1, 0, 0)},
        {"twice apart", controller({-1, 0, 0}), controller({1, 0, 0}), controller({-2, 0, 0}), controller({2, 0, 0}),
         2.0, dvec3(0, 0, 0), dvec3(1, 0, 0)},
        {"moved", controller({-1, 0, 0}), controller({1, 0, 0}), controller({-0.5f, 2, 3}), controller({1.5f, 2, 3}),
         1.0, dvec3(0.5, 2, 3), dvec3(1, 0, 0)},
        // A quarter turn about y: the grip line along x turns onto -z, the up axes stay.
        {"quarter yaw", controller({-1, 0, 0}), controller({1, 0, 0}), controller({0, 0, 1}, quarter),
         controller({0, 0, -1}, quarter), 1.0, dvec3(0, 0, 0), dvec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        mat34 T;
        const double s = vrTwoHandTransform(c.prevA, c.prevB, c.curA, c.curB, T);
        EXPECT_NEAR(s, c.scale, 1e-6) << c.name;
        expectNear(T.translation(), c.translation, c.name);
        expectNear(rotated(T, dvec3(1, 0, 0)), c.xImage, c.name);
        expectNear(rotated(T, dvec3(0, 1, 0)), dvec3(0, 1, 0), c.name);
        // The previous positions land on the current ones.
        const dvec3 pa(c.prevA.M[0][3], c.prevA.M[1][3], c.prevA.M[2][3]);
        const dvec3 ca(c.curA.M[0][3], c.curA.M[1][3], c.curA.M[2][3]);
        if (std::string(c.name) != "quarter yaw") // the grab does not turn the midpoint
            expectNear(s * pa + T.translation(), ca, c.name);
    }
}

// Two controllers reported at one point, or up axes that sum along the grip line, give no pair
// frame: the grab keeps everything finite instead of making the scene NaN or flat for good.
TEST(VRTwoHandTransformTest, DegeneratePairsKeepTheIdentity)
{
    mat34 T;
    const double coincident = vrTwoHandTransform(controller({1, 1, 1}), controller({1, 1, 1}), controller({0, 0, 0}),
                                                 controller({1, 0, 0}), T);
    EXPECT_EQ(coincident, 1.0);
    EXPECT_TRUE(T == mat34());

    const vec3 alongX(1, 0, 0);
    const double alongLine =
        vrTwoHandTransform(controller({-1, 0, 0}, 0, &alongX), controller({1, 0, 0}, 0, &alongX),
                           controller({-2, 0, 0}, 0, &alongX), controller({2, 0, 0}, 0, &alongX), T);
    EXPECT_DOUBLE_EQ(alongLine, 2.0);
    EXPECT_TRUE(T.linear() == dmat3());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(std::isfinite(T.m[i])) << i;
}

dvec4 project(const HmdMatrix4f& P, const dvec4& p)
{
    dvec4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = P.M[i][0] * p.x + P.M[i][1] * p.y + P.M[i][2] * p.z + P.M[i][3] * p.w;
    return r;
}

// The tangents of an off-axis field of view reach the image edges; near and far reach the ends of
// OpenGL's depth range.
TEST(VREyeProjectionTest, TheFieldOfViewSpansTheClipRange)
{
    const HmdFov fov{1.2f, 0.8f, 1.0f, 0.6f};
    const HmdMatrix4f P = eyeProjection(fov, 0.2f, 1000.0f);
    const double z = -2.0;
    const dvec4 left = project(P, dvec4(-1.0 * 2.0, 0, z, 1)), right = project(P, dvec4(0.6 * 2.0, 0, z, 1));
    const dvec4 up = project(P, dvec4(0, 1.2 * 2.0, z, 1)), down = project(P, dvec4(0, -0.8 * 2.0, z, 1));
    EXPECT_NEAR(left.x / left.w, -1.0, 1e-5);
    EXPECT_NEAR(right.x / right.w, 1.0, 1e-5);
    EXPECT_NEAR(up.y / up.w, 1.0, 1e-5);
    EXPECT_NEAR(down.y / down.w, -1.0, 1e-5);
    const dvec4 nearPoint = project(P, dvec4(0, 0, -0.2, 1)), farPoint = project(P, dvec4(0, 0, -1000, 1));
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0, 1e-4);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0, 1e-4);
    const HmdTimewarpProjection timewarp = timewarpProjection(P);
    EXPECT_EQ(timewarp.projection22, P.M[2][2]);
    EXPECT_EQ(timewarp.projection23, P.M[2][3]);
    EXPECT_EQ(timewarp.projection32, -1.0f);
}

// An eye looking along +x from (1, 2, 3) sees a point ahead of it on its -z axis; the runtime's
// matrices keep their meaning in the program's order.
TEST(VREyeViewTest, TheViewLooksFromTheEyeAtTheTarget)
{
    const HmdMatrix4f view = viewLookAt(vec3(1, 2, 3), vec3(5, 2, 3), vec3(0, 1, 0));
    const dvec4 ahead = project(view, dvec4(4, 2, 3, 1));
    EXPECT_NEAR(ahead.x, 0.0, 1e-6);
    EXPECT_NEAR(ahead.y, 0.0, 1e-6);
    EXPECT_NEAR(ahead.z, -3.0, 1e-6);
    const dvec4 above = project(view, dvec4(1, 3, 3, 1));
    EXPECT_NEAR(above.y, 1.0, 1e-6);

    const Matrix4 wide = ovrMatrixToMatrix4(view.M);
    // A row vector times the program's matrix: element 4k + i maps coordinate k to coordinate i.
    const double p[4] = {4, 2, 3, 1};
    for (int i = 0; i < 4; ++i) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
            sum += p[k] * wide.m[4 * k + i];
        EXPECT_NEAR(sum, ahead[i], 1e-6) << i;
    }
    const mat34 frame = ovrMatrixToMat34(view.M);
    expectNear(transformPoint(frame, dvec3(4, 2, 3)), dvec3(0, 0, -3), "mat34");
}

TEST(VREyeViewTest, AnEyePoseIsTheHeadPoseFollowedByTheEyeOffset)
{
    HmdPose head;
    const double half = std::sqrt(0.5);
    head.orientation = vec4(0.0f, float(half), 0.0f, float(half)); // a quarter turn about y
    head.position = vec3(0, 1.6f, 0);
    HmdPose offset;
    offset.position = vec3(0.03f, 0, 0);
    const HmdPose eye = composePoses(head, offset);
    EXPECT_NEAR(eye.position.x, 0.0, 1e-6);
    EXPECT_NEAR(eye.position.y, 1.6, 1e-6);
    EXPECT_NEAR(eye.position.z, -0.03, 1e-6);
    EXPECT_NEAR(eye.orientation.y, half, 1e-6);
    EXPECT_NEAR(eye.orientation.w, half, 1e-6);
}

// The right controller's ray on the panel: aimed at the panel quad's centre from in front it gives
// the middle of the 512-pixel GUI surface, aimed at its top-left corner (0, 0); turned to lie
// along the panel it meets nothing.
TEST(VRMatricesTest, TheControllersRayMeetsThePanelInGuiPixels)
{
    const vec3 placement(0.0f, 0.4f, 0.7f); // x and y offset, size
    const HmdMatrix4f panel = controller(vec3(1.0f, 2.0f, 3.0f));
    const vec3 centre(1.0f + 0.7f * 0.5f, 2.0f + 0.7f * (0.5f - 0.4f), 3.0f);
    const vec2 middle = vrPanelPointer(panel, placement, controller(centre + vec3(0.0f, 0.0f, 2.0f)));
    EXPECT_NEAR(middle.x, 256.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 256.0f, 1e-3f);
    const vec3 topLeft(1.0f, 2.0f + 0.7f * (1.0f - 0.4f), 3.0f);
    const vec2 corner = vrPanelPointer(panel, placement, controller(topLeft + vec3(0.0f, 0.0f, 0.5f)));
    EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
    const vec2 parallel = vrPanelPointer(panel, placement, controller(centre, 1.57079632679f));
    EXPECT_EQ(parallel.x, -1.0f);
    EXPECT_EQ(parallel.y, -1.0f);
}

} // namespace
} // namespace tav::test
