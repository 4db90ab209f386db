// The profiles of the revolving shapes as pure functions: counts and split normals, the surfaces the
// points lie on, outer sizes, tangent joints, and no point that is not a number for degenerate sizes.

#include "Scene/Elements/Mesh/Primitives/ShapeProfiles.h"

#include "Math/Angles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace tav::test {
namespace {

float cross2(const vec2& a, const vec2& b) { return a.x * b.y - a.y * b.x; }

// The normal a segment's start uses: the point's own, or the segment's first split normal.
vec2 segmentNormal(const ShapeProfile& p, int segment, bool atEnd)
{
    if (p.split())
        return p.normals[size_t(2 * segment + (atEnd ? 1 : 0))];
    return p.normals[size_t(segment + (atEnd ? 1 : 0))];
}

struct ProfileCase {
    std::string name;
    std::function<ShapeProfile()> build;
    int points;
    int normals;
    vec2 extent; // largest distance from the axis, and the height span top
    float bottom;
};

TEST(ShapeProfilesTest, CountsSplitNormalsAndOuterSizes)
{
    const std::vector<ProfileCase> cases = {
        {"sphere", [] { return sphereProfile(0.5f); }, 17, 17, vec2(0.5f, 0.5f), -0.5f},
        {"capsule", [] { return capsuleProfile(0.5f, 1.0f); }, 18, 18, vec2(0.5f, 1.5f), -1.5f},
        {"cone", [] { return coneProfile(0.5f, 1.0f); }, 3, 4, vec2(0.5f, 1.0f), -1.0f},
        {"rounded cone", [] { return roundedConeProfile(0.5f, 1.0f, 0.2f); }, 19, 19, vec2(0.7f, 1.2f), -1.2f},
        {"cylinder", [] { return cylinderProfile(0.5f, 1.0f); }, 4, 6, vec2(0.5f, 1.0f), -1.0f},
        {"rounded cylinder", [] { return roundedCylinderProfile(0.5f, 1.0f, 0.2f); }, 20, 20, vec2(0.7f, 1.2f), -1.2f},
        {"annulus", [] { return annulusProfile(0.25f, 1.0f); }, 2, 2, vec2(1.0f, 0.0f), 0.0f},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeProfile p = c.build();
        EXPECT_EQ(p.pointCount, c.points);
        EXPECT_EQ(p.normalCount, c.normals);
        EXPECT_EQ(p.split(), c.normals > c.points);
        EXPECT_EQ(p.segmentCount(), c.points - 1);
        float widest = 0.0f, top = -1e9f, low = 1e9f;
        for (int i = 0; i < p.pointCount; ++i) {
            widest = std::max(widest, p.points[size_t(i)].x);
            top = std::max(top, p.points[size_t(i)].y);
            low = std::min(low, p.points[size_t(i)].y);
        }
        // The rounded cone's rim arc need not pass its widest angle.
        EXPECT_NEAR(widest, c.extent.x, 1e-4f);
        EXPECT_NEAR(top, c.extent.y, 1e-6f);
        EXPECT_NEAR(low, c.bottom, 1e-6f);
        // Closed shapes start and end on the axis.
        if (c.name != "annulus") {
            EXPECT_EQ(p.points[0].x, 0.0f);
            EXPECT_NEAR(p.points[size_t(p.pointCount - 1)].x, 0.0f, 1e-6f);
        }
        for (int i = 0; i < p.normalCount; ++i)
            EXPECT_NEAR(length(p.normals[size_t(i)]), 1.0f, 1e-6f) << "normal " << i;
    }
}

// Every flat segment of a profile is perpendicular to the normals at both its ends, and the normals
// point away from the axis side the solid lies on (outward), so that lit faces face out.
TEST(ShapeProfilesTest, SegmentNormalsAreOutwardAndPerpendicularToFlatSegments)
{
    const struct {
        const char* name;
        ShapeProfile profile;
        int flatSegment;
    } cases[] = {
        {"cone side", coneProfile(0.5f, 1.0f), 0},
        {"cone base", coneProfile(0.5f, 1.0f), 1},
        {"cylinder top", cylinderProfile(0.5f, 1.0f), 0},
        {"cylinder side", cylinderProfile(0.5f, 1.0f), 1},
        {"cylinder bottom", cylinderProfile(0.5f, 1.0f), 2},
        {"rounded cone side", roundedConeProfile(0.5f, 1.0f, 0.2f), 8},
        {"rounded cone base", roundedConeProfile(0.5f, 1.0f, 0.2f), 17},
        {"capsule straight part", capsuleProfile(0.5f, 1.0f), 8},
        {"annulus", annulusProfile(0.25f, 1.0f), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeProfile& p = c.profile;
        const vec2 a = p.points[size_t(c.flatSegment)];
        const vec2 b = p.points[size_t(c.flatSegment + 1)];
        const vec2 along = (b - a) / length(b - a);
        for (bool atEnd : {false, true}) {
            const vec2 n = segmentNormal(p, c.flatSegment, atEnd);
            EXPECT_NEAR(dot(n, along), 0.0f, 1e-5f);
            // Walking the profile from the top down, outward is to the left of the direction.
            EXPECT_GT(cross2(along, n), 0.0f) << "outward";
        }
    }
}

TEST(ShapeProfilesTest, RoundPartsLieOnTheirCirclesWithRadialNormals)
{
    const struct {
        const char* name;
        ShapeProfile profile;
        int first, last;
        vec2 centre;
        float radius;
    } cases[] = {
        {"sphere", sphereProfile(0.7f), 0, 16, vec2(0, 0), 0.7f},
        {"capsule top", capsuleProfile(0.5f, 1.0f), 0, 8, vec2(0, 1), 0.5f},
        {"capsule bottom", capsuleProfile(0.5f, 1.0f), 9, 17, vec2(0, -1), 0.5f},
        {"rounded cone tip", roundedConeProfile(0.5f, 1.0f, 0.2f), 0, 8, vec2(0, 1), 0.2f},
        {"rounded cone rim", roundedConeProfile(0.5f, 1.0f, 0.2f), 9, 17, vec2(0.5f, -1), 0.2f},
        {"rounded cylinder top rim", roundedCylinderProfile(0.5f, 1.0f, 0.2f), 1, 9, vec2(0.5f, 1), 0.2f},
        {"rounded cylinder bottom rim", roundedCylinderProfile(0.5f, 1.0f, 0.2f), 10, 18, vec2(0.5f, -1), 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = c.first; i <= c.last; ++i) {
            const vec2 radial = c.profile.points[size_t(i)] - c.centre;
            EXPECT_NEAR(length(radial), c.radius, 1e-6f) << i;
            const vec2 n = c.profile.normals[size_t(i)];
            EXPECT_NEAR(n.x, radial.x / c.radius, 1e-5f) << i;
            EXPECT_NEAR(n.y, radial.y / c.radius, 1e-5f) << i;
        }
    }
    // The sphere runs from pole to pole in sixteenths of a half turn.
    const ShapeProfile sphere = sphereProfile(1.0f);
    EXPECT_FLOAT_EQ(sphere.points[4].x, std::sin(float(4 * PI / 16)));
    EXPECT_FLOAT_EQ(sphere.points[4].y, std::cos(float(4 * PI / 16)));
}

TEST(ShapeProfilesTest, TwoSpheresJoinAlongTheirTangentOrAreOneSphere)
{
    ShapeProfile p;
    ASSERT_TRUE(twoSphereProfile(0.3f, 0.6f, 0.5f, p));
    EXPECT_EQ(p.pointCount, 18);
    EXPECT_FALSE(p.split());
    // The cone from point 8 (on the sphere at +h) to point 9 (at -h) touches both circles.
    const vec2 along = (p.points[9] - p.points[8]) / length(p.points[9] - p.points[8]);
    EXPECT_NEAR(dot(p.normals[8], along), 0.0f, 1e-5f);
    EXPECT_NEAR(dot(p.normals[9], along), 0.0f, 1e-5f);
    EXPECT_NEAR(length(p.points[8] - vec2(0, 0.5f)), 0.3f, 1e-6f);
    EXPECT_NEAR(length(p.points[9] - vec2(0, -0.5f)), 0.6f, 1e-6f);
    EXPECT_NEAR(p.points[17].y, -1.1f, 1e-6f);

    const struct {
        const char* name;
        float a, b, h;
    } oneSphere[] = {
        {"the lower holds the upper", 0.2f, 1.0f, 0.3f},
        {"the upper holds the lower", 1.0f, 0.2f, 0.3f},
        {"touching inside", 0.5f, 0.1f, 0.2f},
        {"no distance", 0.5f, 0.5f, 0.0f},
    };
    for (const auto& c : oneSphere) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(twoSphereProfile(c.a, c.b, c.h, p));
        EXPECT_EQ(p.pointCount, 0);
        EXPECT_EQ(p.normalCount, 0);
    }
}

TEST(ShapeProfilesTest, DegenerateSizesGiveNumbers)
{
    const ShapeProfile profiles[] = {
        coneProfile(0.0f, 0.0f),     roundedConeProfile(0.0f, 0.0f, 0.1f), roundedConeProfile(0.5f, 0.0f, 0.0f),
        cylinderProfile(0.0f, 0.0f), capsuleProfile(0.5f, 0.0f),           annulusProfile(0.0f, 1.0f)};
    for (const ShapeProfile& p : profiles) {
        for (int i = 0; i < p.pointCount; ++i)
            EXPECT_TRUE(std::isfinite(p.points[size_t(i)].x) && std::isfinite(p.points[size_t(i)].y)) << i;
        for (int i = 0; i < p.normalCount; ++i)
            EXPECT_TRUE(std::isfinite(p.normals[size_t(i)].x) && std::isfinite(p.normals[size_t(i)].y)) << i;
    }
    // A first radius of 0 makes the ring a disc.
    EXPECT_EQ(annulusProfile(0.0f, 1.0f).points[0].x, 0.0f);
}

} // namespace
} // namespace tav::test
