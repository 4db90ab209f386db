// Frames along curves: the first normal of a chain, transport with twist, the closing of rings,
// the frame at a point with its mitre stretch, and the point frames.

#include "Scene/Elements/Curve/CurveFixtures.h"

#include "Math/Angles.h"
#include "Math/Half3.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tav::test {
namespace {

// Halves keep about three decimal digits.
constexpr float HALF_TOLERANCE = 2e-3f;

// Each component gets its own check, so a failure names the axis. The default tolerance suits
// values unpacked from halves, whose steps near 1 are about 0.001.
void expectNear(const vec3& actual, const vec3& expected, float tolerance = HALF_TOLERANCE)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

vec3 normalOf(const Curve& curve, size_t s) { return curve.segmentFrames[s].normal.toVec3f(); }
vec3 tangentOf(const Curve& curve, size_t s) { return curve.segmentFrames[s].tangent.toVec3f(); }

// The angle about the unit axis t that turns r into n.
double angleAbout(const vec3& t, const vec3& r, const vec3& n)
{
    // The sine part is measured along t and the cosine part in the plane, which gives a signed
    // angle from -pi to pi. With t = (1, 0, 0), r = (0, 0, -1) and n = (0, 1, 0), the cross
    // product is (1, 0, 0) and the angle is +pi/2. A common scale of r and n cancels, so slightly
    // short half normals do no harm.
    return std::atan2(double(dot(t, cross(r, n))), double(dot(r, n)));
}

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(CurveTest, FirstNormalsComeFromTheUpAxis)
{
    struct Case {
        vec3 step;
        vec3 normal;
    };
    // The first normal is minus the z axis with its part along the tangent removed. A chain along
    // z leaves nothing of that axis, so the second case pins the direction used in its place, -x.
    for (const Case& c : {Case{vec3(1, 0, 0), vec3(0, 0, -1)}, Case{vec3(0, 0, 1), vec3(-1, 0, 0)}}) {
        auto curve = orientedChain(pointsAlong(4, c.step));
        curve->computeFrames(false);
        for (size_t s = 0; s < curve->segments.size(); ++s) {
            expectNear(tangentOf(*curve, s), c.step);
            expectNear(normalOf(*curve, s), c.normal);
        }
        // computeFrames settles the segment frames only. framesDirty therefore stays set until
        // updateFrames has built the point frames as well.
        EXPECT_FALSE(curve->framesInvalid);
        EXPECT_TRUE(curve->framesDirty);
    }
}

TEST_F(CurveTest, TwistIsSpreadOverTheLength)
{
    auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
    curve->twist = float(M_PI);
    curve->computeFrames(false);
    // The segments are looked up by their points, so the test does not depend on their stored
    // order. A twist of pi over a length of 2 is pi/2 per unit, which is the turn from the first
    // segment to the second.
    const size_t first = size_t(curve->segmentBetween(0, 1));
    const size_t second = size_t(curve->segmentBetween(1, 2));
    EXPECT_NEAR(angleAbout(vec3(1, 0, 0), normalOf(*curve, first), normalOf(*curve, second)), M_PI / 2, 2e-3);
}

TEST_F(CurveTest, AFlatSquareClosesWithoutCorrection)
{
    auto curve = orientedChain(unitSquare(), true);
    curve->computeFrames(false);
    // Turning about z at each corner leaves a normal along z where it was, so the last frame
    // already meets the first and there is no error to spread.
    for (size_t s = 0; s < 4; ++s)
        expectNear(normalOf(*curve, s), vec3(0, 0, -1));
}

// A twist of -0.4 over four unit sides carries the last normal 0.3 past the first: the closing
// joint then turns segment k (from the one leaving point 0) by a further 0.3 k / 4.
TEST_F(CurveTest, ARingSpreadsItsClosingErrorOverItsSegments)
{
    // The untwisted ring serves as the zero for the angles below: both curves share their
    // tangents, so what differs is the twist and the closing correction.
    auto untwisted = orientedChain(unitSquare(), true);
    untwisted->computeFrames(false);
    auto curve = orientedChain(unitSquare(), true);
    const double twist = -0.4;
    curve->twist = float(twist);
    curve->computeFrames(false);
    for (size_t s = 0; s < 4; ++s) {
        const double k = double(curve->segments[s].a);
        const double turned = angleAbout(tangentOf(*curve, s), normalOf(*untwisted, s), normalOf(*curve, s));
        // For k = 2 the twist gives -0.2 and the correction +0.15, so the normal ends up turned by
        // -0.05. For k = 0 both parts vanish and the first normal stays put.
        EXPECT_NEAR(turned, k * twist / 4 + 0.3 * k / 4, 3e-3) << "segment " << s;
    }
}

// A long helix: the frames stay rotation-minimising to the end, held against the double-reflection
// frame (computed in double from the same points and the same first normal) and across their
// tangents.
TEST_F(CurveTest, FramesAlongALongHelixStayRotationMinimising)
{
    constexpr int SEGMENTS = 10000;
    constexpr double TURNS = 20.0, RISE = 0.2;
    std::vector<vec3> positions;
    for (int i = 0; i <= SEGMENTS; ++i) {
        const double u = 2.0 * PI * TURNS * double(i) / SEGMENTS;
        positions.emplace_back(float(std::cos(u)), float(std::sin(u)), float(RISE * u));
    }
    std::unique_ptr<Curve> helix = orientedChain(positions);
    helix->computeFrames(false);
    ASSERT_EQ(helix->segmentFrames.size(), size_t(SEGMENTS));

    const auto point = [&](int i) { return dvec3(positions[size_t(i)]); };
    const auto tangent = [&](int s) { return normalizedVec3d(point(s + 1) - point(s)); };
    // Mirrors v in the plane perpendicular to across. Dividing by the squared length means across
    // need not be a unit vector, but it must not be zero.
    const auto reflected = [](const dvec3& v, const dvec3& across) {
        return v - across * (2.0 * dot(across, v) / dot(across, across));
    };
    dvec3 t = tangent(0);
    // The reference has to start from the same normal as the curve, because an offset here would
    // be carried through all later segments.
    dvec3 reference = -normalizedVec3d(dvec3(0, 0, 1) - t * t.z);
    double worstAngle = 0.0, worstDot = 0.0;
    for (int s = 0; s < SEGMENTS; ++s) {
        if (s > 0) {
            const dvec3 next = tangent(s);
            const dvec3 v1 = (point(s + 1) - point(s - 1)) * 0.5;
            // With segments of nearly equal length v1 lies along t + next, so the first mirror
            // sends t to about -next. That makes v2 about 2 next, well away from zero, and the
            // second mirror brings the tangent round to next.
            const dvec3 v2 = next - reflected(t, v1);
            reference = reflected(reflected(reference, v1), v2);
            t = next;
        }
        const dvec3 n(normalOf(*helix, size_t(s))), stored(tangentOf(*helix, size_t(s)));
        worstDot = std::max(worstDot, std::fabs(dot(n, stored)));
        const dvec3 unit = normalizedVec3d(n);
        // atan2 of the cross and dot products stays accurate for tiny angles, where an arc cosine
        // near 1 loses its digits.
        worstAngle = std::max(worstAngle, std::atan2(length(cross(unit, reference)), dot(unit, reference)));
    }
    EXPECT_LT(worstAngle, 1e-3);
    EXPECT_LT(worstDot, 1e-3);
}

TEST_F(CurveTest, BendsStretchTheFrameAtThePointUpToThreeTimes)
{
    struct Case {
        const char* name;
        std::vector<vec3> positions;
        double stretch;
    };
    // The stretch is 1 / cos of half the turn: a right angle gives 1 / cos 45° = 1.414. The
    // hairpin would reach about 2000, so it shows the limit of 3.
    const std::vector<Case> cases = {
        {"straight", pointsAlong(3, vec3(1, 0, 0)), 1.0},
        {"right angle", {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0)}, std::sqrt(2.0)},
        {"hairpin", {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 0.001f, 0)}, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto curve = orientedChain(c.positions);
        curve->pointData[1].scale = floatToHalf(2.0f);
        curve->computeFrames(false);
        const double plain = dmat3Determinant(curve->pointTransform(1, true));
        // Passing true leaves the stretch out, so scale 2 on three axes gives 2 x 2 x 2 = 8.
        // Dividing by this value below cancels both the scale and the sign of the determinant.
        EXPECT_NEAR(std::fabs(plain), 8.0, 0.05);
        EXPECT_NEAR(dmat3Determinant(curve->pointTransform(1, false)) / plain, c.stretch, 0.01);
    }
    // An end takes its segment's frame, scaled.
    auto curve = orientedChain(pointsAlong(2, vec3(1, 0, 0)));
    curve->computeFrames(false);
    EXPECT_EQ(curve->pointTransform(0, false), curve->segmentFrameMatrix(0));
}

TEST_F(CurveTest, ChainsOfNoLengthGetFiniteFrames)
{
    // The first chain has a total length of zero to spread the twist over; the second has a first
    // segment without a direction, where the first normal would be taken.
    for (const std::vector<vec3>& positions :
         {std::vector<vec3>(3, vec3(1, 2, 3)), std::vector<vec3>{vec3(0, 0, 0), vec3(0, 0, 0), vec3(1, 0, 0)}}) {
        auto curve = orientedChain(positions);
        curve->twist = 1.0f;
        curve->computeFrames(false);
        for (size_t s = 0; s < curve->segments.size(); ++s) {
            EXPECT_TRUE(finite(normalOf(*curve, s)));
            EXPECT_TRUE(finite(tangentOf(*curve, s)));
        }
        ASSERT_TRUE(curve->updateFrames());
        for (const CurvePointFrame& frame : curve->pointFrames)
            for (const vec3& column : frame.columns)
                EXPECT_TRUE(finite(column));
    }
}

TEST_F(CurveTest, PointFramesFollowTheirFlags)
{
    auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
    ASSERT_TRUE(curve->updateFrames());
    ASSERT_EQ(curve->pointFrames.size(), 3u);
    EXPECT_FALSE(curve->framesDirty);
    EXPECT_TRUE(curve->frameTextureDirty);
    const CurvePointFrame& middle = curve->pointFrames[1];
    expectNear(middle.columns[0], vec3(0, 0, -1));
    expectNear(middle.columns[2], vec3(1, 0, 0));
    EXPECT_EQ(middle.columns[3], vec3(1, 0, 0));

    // Only a touch makes the frames computed again.
    curve->segmentFrames[0].normal = Half3{};
    // The zeroed normal is a marker: it survives this call because the frames still count as
    // valid, and disappears once touch has marked them for renewal.
    curve->computeFrames(false);
    EXPECT_EQ(normalOf(*curve, 0), vec3());
    curve->touch();
    curve->computeFrames(false);
    expectNear(normalOf(*curve, 0), vec3(0, 0, -1));

    Curve empty;
    EXPECT_FALSE(empty.updateFrames());
}

TEST_F(CurveTest, OpenEndsGetTheFramesOfTheirSegments)
{
    auto chain = orientedChain(pointsAlong(4, vec3(0, 0, 1)));
    chain->computeFrames(false);
    chain->updateEnds();
    // The entries hold the point index plus one, negative for the far end: 1 is point 0 and ~3,
    // which is -4, is point 3.
    ASSERT_EQ(chain->endPoints, (std::deque<int32_t>{1, ~3}));
    ASSERT_EQ(chain->endFrames.size(), 2u);
    EXPECT_EQ(chain->endFrames[1].translation(), dvec3(0, 0, 3));
    EXPECT_EQ(chain->endFrames[1].linear(), chain->segmentFrameMatrix(chain->points[3].segment));
    EXPECT_FALSE(chain->endFramesDirty);

    auto ring = orientedChain(unitSquare(), true);
    ring->updateEnds();
    EXPECT_TRUE(ring->endPoints.empty());

    // Three segments at point 1: no ends, whatever the flags say.
    chain->addSegment(1, 0, -1, -1, false, false);
    // Point 1 already has two segments, so changed finds a third and marks the curve invalid.
    // updateEnds then has to empty the lists it filled for this chain above.
    chain->changed(0);
    ASSERT_TRUE(chain->invalid);
    chain->updateEnds();
    EXPECT_TRUE(chain->endPoints.empty());
    EXPECT_TRUE(chain->endFrames.empty());
}

} // namespace
} // namespace tav::test
