// Zooming the view's camera: the scale never falls below its least value, the position follows only
// the change the scale really made (so no zoom mirrors the camera), and zooming about a point keeps
// that point where it is on the screen.

#include "OpenGL/View/ViewCameraFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tav::test {
namespace {

using GLViewZoomTest = ViewCameraTest;

TEST_F(GLViewZoomTest, TheScaleStopsAtItsLeastAndThePositionIsNeverMirrored)
{
    const struct {
        const char* name;
        double scale;
        float amount;
        double expectedScale;
        double positionFactor;
    } cases[] = {
        {"in by a tenth", 1.5, -0.1f, 1.35, 0.9},
        {"out by a half", 1.5, 0.5f, 2.25, 1.5},
        {"all the way", 1.5, -1.0f, MIN_CAMERA_SCALE, MIN_CAMERA_SCALE / 1.5},
        {"beyond all the way", 1.5, -1.5f, MIN_CAMERA_SCALE, MIN_CAMERA_SCALE / 1.5},
        {"nine wheel notches in one frame", 1.5, -9 * 120 * 0.001f, MIN_CAMERA_SCALE, MIN_CAMERA_SCALE / 1.5},
        {"already at the least", MIN_CAMERA_SCALE, -0.5f, MIN_CAMERA_SCALE, 1.0},
        {"a zero scale from a file", 0.0, -0.5f, MIN_CAMERA_SCALE, 1.0},
        {"a scale that is not a number", std::numeric_limits<double>::quiet_NaN(), 0.5f, MIN_CAMERA_SCALE, 1.0},
    };
    const dvec3 position(0.1, -0.2, 0.3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.camera.scale = c.scale;
        view.camera.position = position;
        view.zoom(c.amount);
        EXPECT_NEAR(view.camera.scale, c.expectedScale, 1e-7); // amounts are floats
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(view.camera.position[k], position[k] * c.positionFactor, 1e-7);
    }
}

TEST_F(GLViewZoomTest, ZoomingAboutAPointKeepsItOnTheScreen)
{
    for (const dvec2 pixel : {dvec2(1400, 300), dvec2(960, 540), dvec2(3, 1077)}) {
        SCOPED_TRACE(testing::Message() << pixel.x << ", " << pixel.y);
        view.camera.scale = 1.5;
        view.camera.position = dvec3(0.1, -0.2, 0.3);
        plainMatrices(ORTHOGRAPHIC);
        const dvec3 world = view.unproject(pixel.x, pixel.y, 0.4);
        const float side = view.minViewportSide();
        const vec2 p(float((pixel.x - 960.0) / side), float((pixel.y - 540.0) / side));
        for (const float amount : {-0.3f, 0.7f, -2.0f}) {
            view.zoomAbout(p, amount);
            plainMatrices(ORTHOGRAPHIC);
            const dvec3 seen = view.project(world);
            EXPECT_NEAR(seen.x, pixel.x, 1e-3) << amount;
            EXPECT_NEAR(seen.y, pixel.y, 1e-3) << amount;
        }
    }
}

} // namespace
} // namespace tav::test
