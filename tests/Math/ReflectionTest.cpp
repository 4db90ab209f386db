// Reflections about planes through the origin and through a point.

#include "Math/Reflection.h"

#include "Math/TransformFixtures.h"

#include <gtest/gtest.h>

using namespace tav::test;

namespace {

TEST(HouseholderReflection, MirrorsAlongTheNormalAndKeepsItsPlane)
{
    // The normal has length 2 and the matrix still holds a plain -1, so its length does not
    // matter.
    EXPECT_EQ(householderReflection(dvec3(0, 2, 0)), (dmat3{{1, 0, 0, 0, -1, 0, 0, 0, 1}}));
    EXPECT_EQ(householderReflection(dvec3()), dmat3());
    EXPECT_EQ(householderReflection(dvec3(5e-11, 0, -5e-11)), dmat3()) << "a zero normal mirrors nothing";
    const dvec3 n(1, -2, 0.5);
    const dmat3 H = householderReflection(n);
    expectNear(dmat3Transform(n, H), -n, 1e-14, "the normal flips");
    // A cross product with n is perpendicular to n and so lies in the mirror plane, here (-2, -1,
    // 0).
    const dvec3 inPlane = cross(n, dvec3(0, 0, 1));
    expectNear(dmat3Transform(inPlane, H), inPlane, 1e-14, "the plane stays");
    // A reflection turns a right-handed frame into a left-handed one, hence -1 and not 1.
    EXPECT_NEAR(dmat3Determinant(H), -1.0, 1e-14);
}

TEST(MirrorAboutPlane, MirrorsAboutThePlaneThroughThePoint)
{
    // The plane is y = 2, so y = 3 goes to 2 * 2 - 3 = 1.
    const mat34 M = mirrorAboutPlane(dvec3(0, 1, 0), dvec3(0, 2, 0));
    EXPECT_EQ(mat34TransformPoint(M, dvec3(0, 3, 0)), dvec3(0, 1, 0));
    EXPECT_EQ(mat34TransformPoint(M, dvec3(5, 2, -1)), dvec3(5, 2, -1)) << "on the plane";
    const dvec3 normal(1, 1, 1), point(1, -2, 3), unit = normalizedVec3d(normal);
    // The factor 4 must make no difference; the expected points use the unit normal, which puts
    // them 0.5 from the plane on either side.
    const mat34 oblique = mirrorAboutPlane(normal * 4.0, point);
    expectNear(mat34TransformPoint(oblique, point + unit * 0.5), point - unit * 0.5, 1e-14, "across the plane");
    expectNear(mat34TransformPoint(oblique, mat34TransformPoint(oblique, dvec3(7, 8, 9))), dvec3(7, 8, 9), 1e-13,
               "twice is nothing");
    EXPECT_EQ(mirrorAboutPlane(dvec3(), point), mat34()) << "a zero normal mirrors nothing";
}

} // namespace
