// The visual's two camera operations write the program-wide view matrices; no GL object is made.

#include "OpenGL/Visuals/GLVisual.h"

#include "Math/TransformFixtures.h"
#include "OpenGL/Passes/ViewMatrices.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::expectNear;
using test::kPi;

// Both camera operations overwrite the global viewMatrices. The fixture saves it whole and puts it
// back, so that no test sees the matrices of another.
class GLVisualCameraTest : public ::testing::Test {
protected:
    void SetUp() override { saved = viewMatrices; }
    void TearDown() override { viewMatrices = saved; }

    ViewMatrices saved;
};

// The position ends up as the translation of worldToCamera, which is where the world origin lands
// in camera space, not where the eye stands in the world.
ViewCamera cameraAt(const dmat3& orientation, const dvec3& position, double scale)
{
    ViewCamera camera;
    camera.orientation = orientation;
    camera.position = position;
    camera.scale = scale;
    return camera;
}

// The first nine elements of a mat34 are its rotation and scale; the translation is checked apart,
// because the pixel factor must not reach it.
void expectLinearPart(const mat34& actual, const dmat3& expected, double factor, const char* what)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], factor * expected[i], 1e-9) << what << " element " << i;
}

// World point -> clip space through the row-vector convention of the view matrices.
dvec4 toClip(const Matrix4& m, const dvec3& p)
{
    // The translation sits in elements 12 to 14. The result is not divided by w; callers do that
    // themselves.
    const dvec4 v(p.x, p.y, p.z, 1.0);
    return dvec4(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                 v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                 v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

// The factor comes from the smaller side: 102 by 302 at scale 1 gives (102 - 2) * 1 = 100, and 202
// by 202 at scale 2 gives (202 - 2) * 2 = 400.
struct OrthographicCase {
    int width, height;
    float far;
    double scale;
    dvec3 position;
    double pixelsPerUnit; // (min side - 2) times the scale
};

TEST_F(GLVisualCameraTest, OrthographicProjectionFollowsTheVisualSize)
{
    // Two rotations about different axes give a matrix that is not symmetric, so a transposed
    // result would fail.
    const dmat3 R = dmat3Multiply(rotationX(0.3), rotationZ(-1.1));
    const OrthographicCase cases[] = {
        {102, 302, 1000.0f, 1.0, dvec3(), 100.0},
        {202, 202, 10000.0f, 2.0, dvec3(3.0, 0.0, 0.0), 400.0},
    };
    for (const OrthographicCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        GLVisual visual(c.width, c.height, false);
        visual.cameraMode = 1;
        visual.setOrthographicCamera(cameraAt(R, c.position, c.scale), c.far);

        const Matrix4& P = viewMatrices.projection;
        for (int i = 0; i < 16; ++i) {
            // Camera units are pixels here, so 2 / width takes half the width to clip 1. Depth is
            // divided by the far distance and negated.
            const double expected = i == 0 ? 2.0 / c.width
                : i == 5                   ? 2.0 / c.height
                : i == 10                  ? -1.0 / double(c.far)
                : i == 15                  ? 1.0
                                           : 0.0;
            EXPECT_NEAR(P[i], expected, 1e-15) << "projection element " << i;
        }
        // The offset moves clip depth by 1.5 / far towards the viewer, 0.0015 at a far distance of
        // 1000.
        EXPECT_NEAR(viewMatrices.offsetProjection[14], -1.5 / double(c.far), 1e-15);
        expectLinearPart(viewMatrices.worldToCamera, R, c.pixelsPerUnit, "worldToCamera");
        expectNear(viewMatrices.worldToCamera.translation(), c.position, 0.0, "the translation is not scaled");
        // The base matrix carries only the camera's own scale: in the second case 2, where
        // worldToCamera has 400.
        expectLinearPart(viewMatrices.baseWorldToCamera, R, c.scale, "baseWorldToCamera");
        EXPECT_EQ(visual.farDistance, c.far);
        EXPECT_EQ(visual.cameraMode, 1) << "the orthographic camera leaves the mode";
    }
}

TEST_F(GLVisualCameraTest, OrthographicMatricesPutTheImageEdgesAtClipBounds)
{
    GLVisual visual(102, 302, false);
    visual.setOrthographicCamera(cameraAt(dmat3(), dvec3(), 1.0), 1000.0f);
    // 100 pixels a unit, 51 pixels to the right edge, 151 to the top.
    const dvec4 corner = toClip(viewMatrices.viewProjection, dvec3(0.51, 1.51, 0.0));
    // 0.51 units are 51 pixels, and 51 * 2 / 102 = 1; upwards, 151 * 2 / 302 = 1.
    EXPECT_NEAR(corner.x / corner.w, 1.0, 1e-12);
    EXPECT_NEAR(corner.y / corner.w, 1.0, 1e-12);
    const dvec4 deep = toClip(viewMatrices.viewProjection, dvec3(0.0, 0.0, 5.0)); // 500 camera units
    // 5 units are 500 camera units, and -500 / 1000 = -0.5. The offset matrix below gives -0.5015,
    // and the smaller depth is the nearer one.
    EXPECT_NEAR(deep.z / deep.w, -0.5, 1e-12);
    const dvec4 lifted = toClip(viewMatrices.offsetViewProjection, dvec3(0.0, 0.0, 5.0));
    EXPECT_LT(lifted.z / lifted.w, deep.z / deep.w) << "the offset projection draws nearer";

    // The input is in camera units, so 100 of them make one world unit: 51 returns to 0.51 and 7
    // to 0.07.
    const dvec3 back = transformPoint(viewMatrices.cameraToWorld, dvec3(51.0, 151.0, 7.0));
    expectNear(back, dvec3(0.51, 1.51, 0.07), 1e-12, "cameraToWorld inverts worldToCamera");
    const dvec4 unprojected = toClip(viewMatrices.inverseViewProjection, dvec3(corner.x, corner.y, corner.z));
    expectNear(dvec3(unprojected.x, unprojected.y, unprojected.z) / unprojected.w, dvec3(0.51, 1.51, 0.0), 1e-9,
               "inverseViewProjection");
    EXPECT_EQ(viewMatrices.handedness, 1.0f) << "the depth axis flips: the determinant is negative";
}

TEST_F(GLVisualCameraTest, SetCameraComposesTheExtraTransformBeforeTheCamera)
{
    const ViewCamera camera = cameraAt(rotationZ(kPi / 3), dvec3(1.0, -2.0, 4.0), 1.5);
    const mat34 C = scaledFrameToMatrix(camera);
    Matrix4 perspective;
    // A new Matrix4 is the identity. Its ones must go first, above all element 15, which has to be
    // 0 in a perspective matrix.
    for (double& element : perspective.m)
        element = 0.0;
    perspective[0] = perspective[5] = 1.2;
    perspective[10] = -1.01;
    // In the row-vector convention this makes w equal to -z: a point at z = -4 gets w = 4.
    perspective[11] = -1.0;
    perspective[14] = -0.2;

    GLVisual visual(64, 48, false);
    visual.setCamera(camera, perspective, mat34());
    EXPECT_EQ(visual.cameraMode, 1);
    // With an identity extra transform the base and the full matrix must both equal the camera's
    // matrix exactly.
    EXPECT_TRUE(viewMatrices.baseWorldToCamera == C);
    EXPECT_TRUE(viewMatrices.worldToCamera == C);
    EXPECT_TRUE(viewMatrices.projection == perspective);
    // In this perspective case the offset is 0.0002, not the 1.5 / far of the orthographic camera.
    EXPECT_DOUBLE_EQ(viewMatrices.offsetProjection[14], -0.2 - 0.0002);
    // The transpose is the inverse of a pure rotation; the camera scale of 1.5 must not enter it.
    EXPECT_TRUE(viewMatrices.inverseCameraRotation == dmat3Transpose(camera.orientation));
    EXPECT_EQ(viewMatrices.handedness, 1.0f) << "a right-handed camera through a perspective projection";
    // Scaling z by -1 gives the orientation a negative determinant, which must flip the sign of
    // the handedness.
    visual.setCamera(cameraAt(test::scale(1.0, 1.0, -1.0), dvec3(), 1.0), perspective, mat34());
    EXPECT_EQ(viewMatrices.handedness, -1.0f) << "a mirrored camera";

    // A rotation together with a shift does not commute with the camera, so the wrong order of the
    // product would move the point.
    const mat34 extra = toMat34(rotationX(0.7), dvec3(0.0, 5.0, 0.0));
    visual.setCamera(camera, perspective, extra);
    const dvec3 p(0.3, -0.8, 2.0);
    expectNear(transformPoint(viewMatrices.worldToCamera, p), transformPoint(C, transformPoint(extra, p)), 1e-12,
               "extra first, then the camera");
}

TEST_F(GLVisualCameraTest, SingularProjectionLeavesIdentityInverses)
{
    Matrix4 flat; // no depth row: every point projects onto one plane
    // Clearing this one element of the identity leaves the depth column all zero, so the
    // determinant is 0 and no inverse exists.
    flat[10] = 0.0;
    GLVisual visual(32, 32, false);
    visual.setCamera(cameraAt(rotationX(0.4), dvec3(1.0, 2.0, 3.0), 2.0), flat, mat34());
    // The fallback is the identity, so readers of these matrices get finite numbers.
    EXPECT_TRUE(viewMatrices.inverseProjection == Matrix4());
    EXPECT_TRUE(viewMatrices.inverseViewProjection == Matrix4());
    // (1, 2, 3) is the camera's translation, so the inverse must bring it back to the world
    // origin.
    expectNear(transformPoint(viewMatrices.cameraToWorld, dvec3(1.0, 2.0, 3.0)), dvec3(), 1e-12,
               "the camera inverse does not depend on the projection");
}

} // namespace
} // namespace tav
