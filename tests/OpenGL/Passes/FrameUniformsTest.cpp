/*
 * Checks the camera matrices meant for shaders against the view that made them. setupCamera
 * prepares viewMatrices, setCameraMatrices turns them into float uniforms, and the helpers widen
 * those to double to compare products and mapped points within a tolerance. The uniforms must be
 * filled after the camera is set up, once for each mode and jitter setting.
 */
#include "OpenGL/Passes/FrameUniforms.h"

#include "OpenGL/View/ViewCameraFixtures.h"

#include <string>

namespace tav::test {
namespace {

Matrix4 toDouble(const std::array<float, 16>& m)
{
    Matrix4 r;
    for (int i = 0; i < 16; ++i)
        r[i] = double(m[size_t(i)]);
    return r;
}

void expectIdentity(const Matrix4& m, double tolerance, const std::string& what)
{
    const Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], identity[i], tolerance) << what << " [" << i << "]";
}

// Points are row vectors here, and the division by w is needed for perspective, where w changes
// with depth.
dvec3 mapped(const std::array<float, 16>& m, const dvec3& p)
{
    const dvec4 r = rowVectorTimesMatrix4(dvec4(p, 1.0), toDouble(m));
    return dvec3(r.x / r.w, r.y / r.w, r.z / r.w);
}

// Plain and jittered (depth of field) cameras of both modes: the screen matrices undo each other,
// and a world point lands at its pixel over the view's size with its depth-buffer value.
TEST_F(ViewCameraTest, ScreenMatricesInvertEachOtherAndMapTheViewOntoTheUnitCube)
{
    Rendering::instance().MousePosition = vec2(500, 600);
    Rendering::instance().MouseDepth = 0.7f;
    for (int32_t mode : {0, 1})
        for (bool jittered : {false, true}) {
            const std::string what = std::to_string(mode) + (jittered ? " jittered" : " plain");
            view.cameraMode = mode;
            view.accumulate = jittered;
            view.jitterMode = 2;
            view.setupCamera(false);
            FrameUniforms uniforms;
            uniforms.setCameraMatrices(viewMatrices);
            expectIdentity(toDouble(uniforms.iViewToScreen) * toDouble(uniforms.iScreenToView), 1e-4, what + " view");
            expectIdentity(toDouble(uniforms.iWorldToScreen) * toDouble(uniforms.iScreenToWorld), 1e-3,
                           what + " world");

            // Pixel 480, 270 lies at a quarter of a 1920 x 1080 view on both axes, hence 0.25,
            // 0.25. The way back is allowed an error that grows with the point's distance from the
            // origin.
            const dvec3 world = view.unproject(480, 270, 0.625);
            expectNear(mapped(uniforms.iWorldToScreen, world), dvec3(0.25, 0.25, 0.625), 1e-4, what);
            expectNear(mapped(uniforms.iScreenToWorld, dvec3(0.25, 0.25, 0.625)), world, 1e-3 * length(world), what);
            for (size_t i = 0; i < 9; ++i) {
                // The product is formed in double and rounded once to float, as the exact
                // comparison demands.
                EXPECT_EQ(uniforms.iWorldToScreenRotation[i],
                          float(viewMatrices.cameraRotation.m[i] * double(viewMatrices.handedness)));
                EXPECT_EQ(uniforms.iScreenToWorldRotation[i],
                          float(viewMatrices.inverseCameraRotation.m[i] * double(viewMatrices.handedness)));
            }
        }
    view.accumulate = 0;
}

} // namespace
} // namespace tav::test
