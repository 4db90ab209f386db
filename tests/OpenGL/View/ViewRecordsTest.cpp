// The view's records and the matrices around them: the camera frame as a transform and the
// head-mounted display's matrices.

#include "OpenGL/Headset/VRMatrices.h"
#include "OpenGL/Visuals/ViewCamera.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ViewRecordsTest, TheCameraFrameCarriesItsScale)
{
    ViewCamera camera;
    camera.orientation = dmat3{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    camera.position = dvec3(1, 2, 3);
    camera.scale = 2.0;
    const mat34 frame = scaledFrameToMatrix(camera);
    EXPECT_EQ(frame.axis(0), dvec3(0, 2, 0));
    EXPECT_EQ(frame.axis(1), dvec3(-2, 0, 0));
    EXPECT_EQ(frame.axis(2), dvec3(0, 0, 2));
    EXPECT_EQ(frame.translation(), dvec3(1, 2, 3));
}

TEST(ViewRecordsTest, DisplayMatricesAreTransposedIntoOurs)
{
    // Row-major, the translation in the fourth column.
    const float M[4][4] = {{1, 2, 3, 10}, {4, 5, 6, 20}, {7, 8, 9, 30}, {0, 0, 0, 1}};
    const Matrix4 wide = ovrMatrixToMatrix4(M);
    EXPECT_EQ(wide.m[1], 4.0);
    EXPECT_EQ(wide.m[4], 2.0);
    EXPECT_EQ(wide.m[12], 10.0);
    const mat34 T = ovrMatrixToMat34(M);
    EXPECT_EQ(T.axis(0), dvec3(1, 4, 7));
    EXPECT_EQ(T.translation(), dvec3(10, 20, 30));
    // A point goes where the runtime's matrix takes it.
    EXPECT_EQ(mat34TransformPoint(T, dvec3(1, 1, 1)), dvec3(16, 35, 54));
}

} // namespace
} // namespace tav
