/*
 * Checks the overlay helpers in two ways: matrices and colours by plain arithmetic, and circles,
 * segments and points by drawing them and reading the pixels back. The fixture draws into a 64 by
 * 64 float target cleared to zero alpha, so lit can take each pixel with a positive alpha as
 * drawn. Expected positions are worked out on the CPU with window and compared with pixel centres
 * through distanceFrom. A test that draws twice must clear the target in between, or lit returns
 * both drawings together.
 */
#include "OpenGL/Passes/OverlayDrawing.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Shaders/Shader.h"
#include "PassFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tav {
namespace {

using test::PassTarget;
using test::pointTimesMatrix;
using test::readTexels;

constexpr double OVERLAY_TWO_PI = 6.283185307179586;

// The tolerance holds for each component by itself, not for the length of the difference, and a
// failure shows which axis is off.
void expectVec3Near(const vec3& actual, const vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(OverlayMatricesTest, VectorOntoMatrixTakesFromOntoTo)
{
    struct Case {
        vec3 from, to;
    };
    // Covers a change of length (2 to 3 in the third case), a zero target, and a target pointing
    // exactly backwards, where the cross product of the two vectors vanishes and gives no rotation
    // axis.
    const Case cases[] = {
        {{1, 0, 0}, {0, 3, 0}},  {{1, 0, 0}, {0, 0, 0}},     {{2, 0, 0}, {-1, 2, 2}},
        {{1, 0, 0}, {-4, 0, 0}}, {{0.5f, 1, -1}, {3, 0, 1}}, {{1, 0, 0}, {1, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.to.x << ", " << c.to.y << ", " << c.to.z);
        expectVec3Near(transformVector(vectorOntoMatrix(c.from, c.to), c.from), c.to, 1e-5f);
    }
    // A segment from start to start: both unit-segment ends collapse onto the start.
    const mat3 collapsed = vectorOntoMatrix(vec3(1, 0, 0), vec3(0, 0, 0));
    EXPECT_EQ(transformVector(collapsed, vec3(1, 0, 0)), vec3(0, 0, 0));
    EXPECT_EQ(transformVector(vectorOntoMatrix(vec3(0, 0, 0), vec3(0, 3, 0)), vec3(0, 1, 0)), vec3(0, 1, 0))
        << "a zero from: the identity";
}

TEST(OverlayMatricesTest, CircleMatrixPutsTheUnitCircleAroundTheCentreNormalToTheAxis)
{
    const Matrix4f identity = toFloatMatrix4(Matrix4());
    // The axis has length 5 and the radius is 2: the distance check below fails if the axis length
    // leaks into the scale. Only distance and plane are checked here, as the axis alone does not
    // fix where vertex 0 lies.
    const Matrix4f tilted = circleMatrix(2.0f, vec3(0, 0, 5), vec3(1, 1, 1), identity);
    // A zero axis gives no direction, and the circle is then expected in the xy plane, starting on
    // x.
    const Matrix4f flat = circleMatrix(2.0f, vec3(0, 0, 0), vec3(1, 1, 1), identity);
    for (int i = 0; i < 48; ++i) {
        SCOPED_TRACE(i);
        const double angle = i * OVERLAY_TWO_PI / 48;
        const dvec4 p = pointTimesMatrix(tilted, std::cos(angle), std::sin(angle), 0.0);
        EXPECT_NEAR(length(dvec3(p.x, p.y, p.z) - dvec3(1, 1, 1)), 2.0, 1e-6);
        EXPECT_NEAR(p.z, 1.0, 1e-6);
        EXPECT_EQ(p.w, 1.0);
        const dvec4 q = pointTimesMatrix(flat, std::cos(angle), std::sin(angle), 0.0);
        EXPECT_NEAR(q.x, 1.0 + 2.0 * std::cos(angle), 1e-6) << "the identity basis: vertex 0 on x";
        EXPECT_NEAR(q.y, 1.0 + 2.0 * std::sin(angle), 1e-6);
        EXPECT_EQ(q.z, 1.0);
    }
}

TEST(OverlayMatricesTest, ColourBytesAreSentAsUnitFloats)
{
    const vec4 c = colourFromBytes({255, 128, 0, 255});
    // Compared exactly, which pins the factor itself: 255 times 0.003921569 is 1.0000001, not 1,
    // hence the tolerance in the next check.
    EXPECT_EQ(c, vec4(255.0f * 0.003921569f, 128.0f * 0.003921569f, 0.0f, 255.0f * 0.003921569f));
    EXPECT_NEAR(c.x, 1.0f, 1e-6f);
    EXPECT_NEAR(c.y, 0.502f, 1e-3f);
}

struct Pixel {
    int x, y;
    vec4 colour;
};

class OverlayDrawingTest : public test::GLTest {
protected:
    static constexpr int SIZE = 64;

    void SetUp() override
    {
        GLTest::SetUp();
        // The reset comes before the depth test is switched off, so it cannot undo that.
        OpenGLManager::instance().resetState();
        OpenGLManager::instance().disable(GL_DEPTH_TEST);
        target = std::make_unique<PassTarget>(SIZE, SIZE);
        target->clear(0, 0, 0, 0, 0);
    }

    // The pixels drawn on, with their colours.
    std::vector<Pixel> lit()
    {
        const std::vector<float> texels = readTexels(*target->colour());
        std::vector<Pixel> pixels;
        for (int j = 0; j < SIZE; ++j)
            for (int i = 0; i < SIZE; ++i) {
                // Texels lie row by row from the bottom, four floats each: pixel (3, 2) starts at
                // (2 * 64 + 3) * 4 = 524.
                const float* t = &texels[size_t((j * SIZE + i) * 4)];
                if (t[3] > 0.0f)
                    pixels.push_back({i, j, vec4(t[0], t[1], t[2], t[3])});
            }
        return pixels;
    }

    // Window position of a clip-space point.
    static dvec2 window(const dvec4& clip)
    {
        // Clip x of -w, 0 and w lands on 0, 32 and 64. Dividing by w here lets the same function
        // serve perspective points.
        return dvec2((clip.x / clip.w + 1) * SIZE / 2, (clip.y / clip.w + 1) * SIZE / 2);
    }

    // Pixel (i, j) covers a unit square, so its centre lies half a pixel further along both axes.
    static double distanceFrom(const Pixel& p, const dvec2& q) { return length(dvec2(p.x + 0.5, p.y + 0.5) - q); }

    std::unique_ptr<PassTarget> target; // made with the context current
    const Matrix4f identity = toFloatMatrix4(Matrix4());
    const ColourBytes white = {255, 255, 255, 255};
};

TEST_F(OverlayDrawingTest, ALineLoopCircleLandsOnTheRingAtItsRadius)
{
    drawCircle(0.75f, vec3(0, 0, 1), vec3(0, 0, 0), identity, white, 48, false);
    float delta = 0.0f;
    // Reads the uniform from the program that drawCircle leaves in use, so this has to come before
    // another draw changes it.
    glGetUniformfv(Shader::CURRENT_ID, glGetUniformLocation(Shader::CURRENT_ID, "delta_angle"), &delta);
    EXPECT_FLOAT_EQ(delta, float(OVERLAY_TWO_PI / 48));

    const double radius = 0.75 * SIZE / 2;
    const dvec2 centre(SIZE / 2, SIZE / 2);
    std::vector<bool> sectorHit(48, false);
    for (const Pixel& p : lit()) {
        ASSERT_NEAR(distanceFrom(p, centre), radius, 1.0) << p.x << ", " << p.y;
        const double angle = std::atan2(p.y + 0.5 - centre.y, p.x + 0.5 - centre.x);
        // atan2 returns -pi to pi; adding 48 before fmod keeps the index in range. An angle of
        // -pi/2 gives -12, then 36. A sector is about 3.1 pixels long at radius 24, so a loop left
        // open would show up as an empty sector.
        sectorHit[size_t(std::fmod(angle / OVERLAY_TWO_PI * 48 + 48, 48))] = true;
    }
    for (size_t s = 0; s < sectorHit.size(); ++s)
        EXPECT_TRUE(sectorHit[s]) << "sector " << s << " of the loop";
}

TEST_F(OverlayDrawingTest, ADottedCircleDrawsItsSegmentsAsPoints)
{
    drawCircle(0.75f, vec3(0, 0, 1), vec3(0, 0, 0), identity, white, 96, true);
    const std::vector<Pixel> pixels = lit();
    // At radius 24 the 96 dots lie about 1.57 pixels apart along the ring. Each lights at most one
    // pixel, and the lower bound leaves room for some that share one.
    EXPECT_LE(pixels.size(), 96u);
    EXPECT_GE(pixels.size(), 80u) << "the dots are more than a pixel apart";
    for (const Pixel& p : pixels)
        EXPECT_LE(std::fabs(distanceFrom(p, dvec2(SIZE / 2, SIZE / 2)) - 0.75 * SIZE / 2), 0.75) << p.x << ", " << p.y;
}

TEST_F(OverlayDrawingTest, ASegmentLightsThePixelsBetweenItsEnds)
{
    const vec3 start(-0.5f, -0.25f, 0), end(0.5f, 0.25f, 0);
    drawSegment(start, end, identity, white);
    const dvec2 a = window(dvec4(dvec3(start), 1)), b = window(dvec4(dvec3(end), 1));
    std::vector<bool> column(SIZE, false);
    for (const Pixel& p : lit()) {
        const dvec2 q(p.x + 0.5, p.y + 0.5);
        // Position along the segment from a = (16, 24) to b = (48, 40), clamped so that a pixel
        // beyond an end is measured from that end.
        const double t = std::clamp(dot(q - a, b - a) / dot(b - a, b - a), 0.0, 1.0);
        EXPECT_LE(length(q - (a + t * (b - a))), 1.0) << p.x << ", " << p.y;
        column[size_t(p.x)] = true;
    }
    // Runs over columns 17 to 47. The end columns are left out because rasterisation may drop a
    // pixel there.
    for (int x = int(a.x) + 1; x < int(b.x); ++x)
        EXPECT_TRUE(column[size_t(x)]) << "column " << x;

    // The bare line draw repeats the two vertices of the program left in use.
    const size_t count = lit().size();
    target->clear(0, 0, 0, 0, 0);
    drawLinePrimitive();
    EXPECT_EQ(lit().size(), count);
}

TEST_F(OverlayDrawingTest, APointOfSizeSevenCoversASevenPixelSquareAndEndsProgramPointSize)
{
    // Switched on beforehand so that the check after the draw proves drawPoint turned it off.
    glEnable(GL_PROGRAM_POINT_SIZE);
    const ColourBytes orange = {255, 128, 0, 255};
    // Puts the point on the centre of pixel 32: 32.5 / 64 * 2 - 1 = 0.015625. Seven pixels then
    // reach from 29.0 to 36.0, which is exactly pixels 29 to 35.
    const float centre = 32.5f / SIZE * 2 - 1;
    drawPoint(identity, vec3(centre, centre, 0), orange, 7.0f);
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));

    const std::vector<Pixel> pixels = lit();
    EXPECT_EQ(pixels.size(), 49u);
    for (const Pixel& p : pixels) {
        EXPECT_TRUE(p.x >= 29 && p.x <= 35 && p.y >= 29 && p.y <= 35) << p.x << ", " << p.y;
        EXPECT_EQ(p.colour, colourFromBytes(orange));
    }
}

// A perspective projection (row-vector convention) looking down -z.
Matrix4f perspective()
{
    const double n = 1.0, f = 10.0;
    Matrix4 p;
    p[0] = p[5] = 1.5;
    p[10] = (f + n) / (n - f);
    // With row vectors this entry makes w equal to -z, so points in front of the eye get a
    // positive w. Depth -1 maps to -1 and depth -10 to 1 after the division.
    p[11] = -1.0;
    p[14] = 2.0 * f * n / (n - f);
    // Matrix4 starts as the identity, so the last entry must be zeroed, or 1 would be added to w.
    p[15] = 0.0;
    return toFloatMatrix4(p);
}

TEST_F(OverlayDrawingTest, WithAPerspectiveAPointLandsOnTheSegmentEnd)
{
    const Matrix4f projection = perspective();
    const vec3 start(-0.8f, -0.5f, -2.0f), end(0.6f, 0.4f, -3.0f);
    const dvec4 clip = pointTimesMatrix(projection, end.x, end.y, end.z);
    const dvec2 expected = window(clip);
    // The end has w = 3 and projects to (41.6, 38.4). Without the division it would land at (60.8,
    // 51.2), about 23 pixels away, so a draw that ignored w could not pass.
    ASSERT_GT(length(window(dvec4(clip.x, clip.y, clip.z, 1.0)) - expected), 10.0) << "w matters here";
    drawSegment(start, end, projection, white);
    // Starts at the target's width, so an empty drawing fails the check below.
    double nearestSegmentPixel = SIZE;
    for (const Pixel& p : lit())
        nearestSegmentPixel = std::min(nearestSegmentPixel, distanceFrom(p, expected));
    // Lines leave out their last pixel.
    EXPECT_LE(nearestSegmentPixel, 1.5) << "the segment ends where the end projects";

    target->clear(0, 0, 0, 0, 0);
    drawPoint(projection, end, white, 5.0f);
    dvec2 pointCentre;
    const std::vector<Pixel> pixels = lit();
    for (const Pixel& p : pixels)
        pointCentre = pointCentre + dvec2(p.x + 0.5, p.y + 0.5);
    // Asserted before the averages, which divide by this count.
    ASSERT_EQ(pixels.size(), 25u);
    EXPECT_NEAR(pointCentre.x / 25, expected.x, 0.5);
    EXPECT_NEAR(pointCentre.y / 25, expected.y, 0.5);
}

TEST_F(OverlayDrawingTest, APointBehindTheEyeIsNotDrawn)
{
    glEnable(GL_PROGRAM_POINT_SIZE);
    // At z = 2 this projection gives w = -2, so the point is clipped. The point-size switch must
    // still be turned off although nothing is drawn.
    drawPoint(perspective(), vec3(0, 0, 2), white, 5.0f);
    EXPECT_TRUE(lit().empty());
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
}

} // namespace
} // namespace tav
