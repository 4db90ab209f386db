// The view's camera set-up: the plain projections of both camera modes, accumulation jitter and
// depth of field, the light of the frame, and the conversions between pixels and the world.

#include "OpenGL/View/ViewCameraFixtures.h"

#include "OpenGL/View/AccumulationSamples.h"

#include <cmath>

namespace tav::test {
namespace {

// Takes plainMatrices as the reference for each camera mode. Passing true to setupCamera must
// suppress the jitter of modes 1 and 2, and jitter mode 0 must suppress it even when false is
// passed.
TEST_F(ViewCameraTest, NoJitterAndJitterModeZeroGiveTheSameMatricesEveryCall)
{
    for (int32_t mode : {ORTHOGRAPHIC, PERSPECTIVE}) {
        const std::string what = mode == ORTHOGRAPHIC ? "orthographic" : "perspective";
        const ViewMatrices plain = plainMatrices(mode);
        view.accumulate = 1;
        for (int32_t jitter : {1, 2}) {
            view.jitterMode = jitter;
            view.setupCamera(true);
            EXPECT_TRUE(sameMatrices(viewMatrices, plain)) << what << " noJitter, jitter mode " << jitter;
        }
        view.jitterMode = 0;
        view.setupCamera(false);
        EXPECT_TRUE(sameMatrices(viewMatrices, plain)) << what << " jitter mode 0";

        // Jittered frames differ from the plain one and from each other.
        view.jitterMode = 1;
        view.setupCamera(false);
        // Copied by value because the next setupCamera call rewrites the shared viewMatrices, and
        // the two frames are then compared.
        const ViewMatrices first = viewMatrices;
        view.setupCamera(false);
        EXPECT_FALSE(sameMatrices(first, plain)) << what;
        EXPECT_FALSE(sameMatrices(first, viewMatrices)) << what;
        EXPECT_EQ(first.worldToCamera, plain.worldToCamera) << what << ": sub-pixel jitter leaves the camera";
        // Accumulation is switched off before the next camera mode takes its own plain reference.
        view.accumulate = 0;
    }
}

TEST_F(ViewCameraTest, PlainPerspectiveIsTheCentredFrustumOfTheFieldOfView)
{
    const ViewMatrices& m = plainMatrices(PERSPECTIVE);
    // Half the 1920 pixel width over the tangent of half the 75 degree angle: 960 / tan(37.5°) is
    // about 1251.1. The sign is negative because the camera looks down its negative z axis.
    const double focal = -960.0 / std::tan(75.0 * kPi / 360.0);
    EXPECT_FLOAT_EQ(view.focalLength, float(focal));
    // X and Y are the near and far z, and W is the size of one pixel on the near plane: -10 /
    // -1251.1 is about 0.008. The near plane is then about 7.67 units wide on each side of the
    // axis, which makes element 0 about 1.303, or 1 / tan(37.5°).
    const double X = -10.0, Y = -10000.0, W = X / double(view.focalLength);
    expectOnlyElements(
        m.projection,
        {{0, -X / (W * 960)}, {5, -X / (W * 540)}, {10, (X + Y) / (X - Y)}, {11, -1.0}, {14, 2 * X * Y / (Y - X)}},
        "projection");
    EXPECT_EQ(m.depthOffset, -75.0f / 5000.0f);
    // The offset of -0.015 is added to the clip z before the divide by w. As w is the distance in
    // front of the camera, the shift in normalised depth shrinks for farther points.
    EXPECT_DOUBLE_EQ(m.offsetProjection[14], m.projection[14] + double(-75.0f / 5000.0f));
    EXPECT_EQ(m.minViewportSide, 1080.0f);
    EXPECT_EQ(view.minViewportSide(), 1080.0f);

    // The scene centre is where the camera position puts it, scaled to pixels and moved onto the
    // image plane.
    expectNear(transformPoint(m.baseWorldToCamera, dvec3(3, -1, 2)), dvec3(0.1, -0.2, 0.3), 1e-12, "base");
    // The base result (0.1, -0.2, 0.3) times the smaller side of 1080 gives (108, -216, 324);
    // adding the focal length then puts z at about -927.1.
    expectNear(transformPoint(m.worldToCamera, dvec3(3, -1, 2)), dvec3(108, -216, 324 + focal), 1e-3, "camera");
    const dvec3 p(-2, 5, 7);
    expectNear(transformPoint(m.cameraToWorld, transformPoint(m.worldToCamera, p)), p, 1e-9, "round trip");
    EXPECT_EQ(m.inverseCameraRotation, dmat3Transpose(view.camera.orientation));
    EXPECT_EQ(m.handedness, m.viewProjection.determinant() > 0 ? -1.0f : 1.0f);
}

TEST_F(ViewCameraTest, PlainOrthographicIsTheBoxOfTheViewAndTheFarDistance)
{
    const ViewMatrices& m = plainMatrices(ORTHOGRAPHIC);
    // The box reaches 960, 540 and 10000 to both sides of the origin, so the plain projection has
    // no translation elements.
    expectOnlyElements(m.projection, {{0, 1.0 / 960}, {5, 1.0 / 540}, {10, -1.0 / 10000}, {15, 1.0}}, "projection");
    expectOnlyElements(m.offsetProjection,
                       {{0, 1.0 / 960}, {5, 1.0 / 540}, {10, -1.0 / 10000}, {14, -1.5 / 10000}, {15, 1.0}},
                       "offset projection");
    EXPECT_EQ(m.depthOffset, float(-1.5 / 10000));
    // Orthographic set-up only scales the base to pixels. It has no shift along z like the one the
    // perspective camera gets from its focal length.
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(m.worldToCamera[i], m.baseWorldToCamera[i] * 1080) << i;
    // The depth range runs from 10000 to -10000, so z = 0 lies exactly halfway.
    EXPECT_EQ(view.referenceDepth(), 0.5f);
}

TEST_F(ViewCameraTest, ProjectOfUnprojectGivesThePixelAndTheLinearDepth)
{
    for (int32_t mode : {ORTHOGRAPHIC, PERSPECTIVE}) {
        plainMatrices(mode);
        const double a = view.depthRangeStart(), b = view.depthRangeEnd();
        // The orthographic range starts behind the image plane at +10000, while the perspective
        // one starts at the near plane in front of the eye.
        EXPECT_EQ(a, mode == ORTHOGRAPHIC ? 10000.0 : -10.0);
        EXPECT_EQ(b, -10000.0);
        for (const dvec2& pixel : {dvec2(0, 0), dvec2(960, 540), dvec2(1919.5, 3), dvec2(17.25, 1080)})
            for (double depth : {0.0, 0.25, 0.9, 1.0}) {
                const std::string what = std::to_string(mode) + " at " + std::to_string(pixel.x) + ", "
                    + std::to_string(pixel.y) + " depth " + std::to_string(depth);
                const dvec3 p = view.project(view.unproject(pixel.x, pixel.y, depth));
                // Depth is a linear fraction of the range in both modes: in perspective 0.9 means
                // -10 - 9990 * 0.9 = -9001. The tolerance of 0.01 suits z values of this size; x
                // and y are held to a tighter one below.
                expectNear(p, dvec3(pixel.x, pixel.y, a + (b - a) * depth), 1e-6 * 10000, what);
                EXPECT_NEAR(p.x, pixel.x, 1e-6) << what;
                EXPECT_NEAR(p.y, pixel.y, 1e-6) << what;
                const double z = a + (b - a) * depth;
                // unprojectViewDepth takes the view z itself instead of the fraction, and must
                // lead back to the same z.
                EXPECT_NEAR(view.project(view.unprojectViewDepth(pixel.x, pixel.y, z)).z, z, 1e-6 * 10000) << what;
            }
    }
}

// The focus distance and the shear keep the point under the mouse where it was (up to the
// sub-pixel jitter that comes with every accumulation frame), while points at other depths move.
TEST_F(ViewCameraTest, DepthOfFieldKeepsThePlaneUnderTheMouseInPlace)
{
    struct Case {
        int32_t mode;
        float focusDepth;
        double otherDepth;
    };
    // In view z the perspective case focuses at -9900.1 and compares with -9001; the orthographic
    // case focuses at 4000 and compares with -2000.
    const Case cases[] = {{PERSPECTIVE, 0.99f, 0.9}, {ORTHOGRAPHIC, 0.3f, 0.6}};
    Rendering::instance().MousePosition = vec2(700, 400);
    for (const Case& c : cases) {
        Rendering::instance().MouseDepth = c.focusDepth;
        plainMatrices(c.mode);
        // Both world points are taken with the plain camera, before accumulation starts, so each
        // begins exactly at pixel (700, 400) and later distances measure only the movement of the
        // frame.
        const dvec3 focus = view.unproject(700, 400, c.focusDepth);
        const dvec3 other = view.unproject(700, 400, c.otherDepth);
        view.accumulate = 1;
        view.jitterMode = 2;
        for (double frame : {1.0, 2.0, 8.0}) {
            // The counter is set by hand so that several different samples are tried.
            view.frameCounter = frame;
            view.setupCamera(false);
            const dvec3 focusPixel = view.project(focus);
            const dvec3 otherPixel = view.project(other);
            // The allowance of 0.6 pixels covers the sub-pixel jitter; the point at the other
            // depth must move by more than 3 pixels, well beyond it.
            EXPECT_LE(length(dvec2(focusPixel.x - 700, focusPixel.y - 400)), 0.6 + 1e-6) << c.mode << " " << frame;
            EXPECT_GT(length(dvec2(otherPixel.x - 700, otherPixel.y - 400)), 3.0) << c.mode << " " << frame;
        }
        view.accumulate = 0;
    }
}

// The lens offset is the aperture sample times (1, width / height) in whole numbers: a portrait view
// has no vertical offset, so the camera moves sideways only.
TEST_F(ViewCameraTest, PortraitViewsMoveTheLensHorizontallyOnly)
{
    Rendering::instance().MousePosition = vec2(300, 300);
    Rendering::instance().MouseDepth = 0.99f;
    for (const auto& [width, height] : {std::pair<int, int>(1920, 1080), std::pair<int, int>(1080, 1920)}) {
        view.Width = width;
        view.Height = height;
        const dvec3 plain = plainMatrices(PERSPECTIVE).worldToCamera.translation();
        view.accumulate = 1;
        view.jitterMode = 2;
        view.setupCamera(false);
        const dvec3 shifted = viewMatrices.worldToCamera.translation();
        view.accumulate = 0;
        EXPECT_NE(shifted.x, plain.x) << width;
        if (width > height) {
            // 1920 / 1080 is 1 in whole numbers: the lens moves along the aperture sample itself.
            const dvec2 sample = apertureSample(view.frameCounter, false).point;
            // Comparing the ratio of the two shifts cancels the lens size, so only the direction
            // of the sample is checked. The sample is looked up with the counter as it stands
            // after the set-up.
            EXPECT_NEAR((shifted.y - plain.y) / (shifted.x - plain.x), sample.y / sample.x, 1e-9);
        } else {
            // 1080 / 1920 is 0 in whole numbers, so the vertical shift vanishes and exact equality
            // holds.
            EXPECT_EQ(shifted.y, plain.y);
        }
        // The lens slides within its own plane, so the distance along the view axis must not
        // change.
        EXPECT_EQ(shifted.z, plain.z);
    }
}

TEST_F(ViewCameraTest, ViewDirectionsTurnWithTheCameraAndComeBackNormalised)
{
    plainMatrices(PERSPECTIVE);
    const dvec3 v(3, -4, 12);
    // The vector (3, -4, 12) has length 13, hence the division. The length is lost on the way, so
    // turning back yields the unit vector and not v.
    expectNear(toViewDirection(v), dmat3Transform(v, view.camera.orientation) / 13.0, 1e-12, "to view");
    expectNear(rotateByViewMatrix(toViewDirection(v)), v / 13.0, 1e-12, "back");
}

TEST_F(ViewCameraTest, ReferenceDepthIsTheDepthOfTheImagePlaneCentre)
{
    for (int32_t mode : {ORTHOGRAPHIC, PERSPECTIVE}) {
        const ViewMatrices& m = plainMatrices(mode);
        // The image plane lies at the focal length in perspective, but at z = 0 in orthographic
        // mode.
        const double z = mode == PERSPECTIVE ? double(view.focalLength) : 0.0;
        const dvec3 centre = view.unproject(960, 540, view.referenceDepth());
        expectNear(transformPoint(m.worldToCamera, centre), dvec3(0, 0, z), 0.1, std::to_string(mode));
    }
}

TEST_F(ViewCameraTest, BrushVectorsSpanOnePixelAndTheLockKeepsTheFirstOne)
{
    EXPECT_EQ(view.lastBrushSize, 300.0f);
    EXPECT_EQ(view.lockedBrushVector, vec3());
    // Orthographic: one pixel is radius / (scale · smaller side) world units along the camera's x.
    plainMatrices(ORTHOGRAPHIC);
    const vec3 pixel = view.brushScaleVector(true);
    const dvec3 expected =
        dmat3Transform(dvec3(1, 0, 0), dmat3Transpose(view.camera.orientation)) * (4.0 / (1.5 * 1080));
    expectNear(dvec3(pixel), expected, 1e-6, "pixel");
    // Without perspective a pixel covers the same world length at every depth, so 0.8 changes
    // nothing.
    expectNear(dvec3(view.pixelWorldVector(0.8f, false)), expected, 1e-6, "at another depth");

    view.lockBrushSize();
    EXPECT_TRUE(brushSizeLocked);
    view.camera.scale = 3.0;
    // The new scale reaches the matrices only through another set-up. Doubling it from 1.5 to 3
    // halves the pixel's world size, which the unlocked result below shows.
    view.setupCamera(true);
    view.lockBrushSize(); // already locked: keeps the first vector
    EXPECT_EQ(view.brushScaleVector(true), pixel);
    EXPECT_EQ(view.pixelWorldVector(0.2f, true), pixel);
    expectNear(dvec3(view.brushScaleVector(false)), expected * 0.5, 1e-6, "unlocked");

    // Perspective: a pixel grows with its distance.
    plainMatrices(PERSPECTIVE);
    // The lock is still on here, so false is passed to get the vectors for the current camera;
    // with true both calls would return the locked one.
    EXPECT_GT(length(view.pixelWorldVector(0.999f, false)), 10 * length(view.pixelWorldVector(0.1f, false)));
}

TEST_F(ViewCameraTest, AccumulationMovesTheLightInItsSphereAndRotationTurnsTheBase)
{
    view.lightBasePosition = dvec3(1, 0, 0);
    view.accumulate = 1;
    view.setupCamera(false);
    const dvec3 first = view.lightPosition;
    EXPECT_LE(length(first - view.lightBasePosition), 0.03 + 1e-12);
    view.setupCamera(false);
    EXPECT_NE(view.lightPosition, first);
    // Each frame's offset starts from the unchanged base, so the light cannot drift away over many
    // frames.
    EXPECT_EQ(view.lightBasePosition, dvec3(1, 0, 0));

    // Not accumulating: the base turns about y by speed × time step, frame after frame.
    view.accumulate = 0;
    view.rotateLight = true;
    view.lightRotateSpeed = 0.5f;
    Rendering::instance().TimeStep = 0.2;
    // Each call turns the base by 0.5 * 0.2 = 0.1 radians, so two calls give 0.2 and move (1, 0,
    // 0) to about (0.980, 0, -0.199).
    view.setupCamera(true);
    view.setupCamera(true);
    expectNear(view.lightBasePosition, dvec3(std::cos(0.2), 0, -std::sin(0.2)), 1e-7, "turned");
    EXPECT_EQ(view.lightPosition, view.lightBasePosition);
}

} // namespace
} // namespace tav::test
