/*
 * Checks the perspective and the box matrix builders in two ways. The first test compares the
 * matrix elements with their formulas, and the second sends corners of the viewed volume through
 * the matrices and expects them on corners of the cube from -1 to 1. Both draw on the same table
 * of bounds. Points are row vectors, so the box matrix has its translation in elements 12 to 14.
 */
#include "Math/ProjectionMatrices.h"

#include "Math/TransformFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tav::test;

namespace {

struct Bounds {
    const char* name;
    // a to b is the x range, c to d the y range, and the depths e and f land on -1 and 1. The
    // order is that of the builders' parameters.
    double a, b, c, d, e, f;
};

// Centred and off-centre images; depth bounds as the camera passes them (near and far negated)
// and the other way round.
const Bounds BOUNDS[] = {
    {"centred", -960, 960, -540, 540, -10, -10000},
    {"off centre", -3.5, 12.25, 1, 9, -0.5, -200},
    {"positive depths", -1, 2, -3, 4, 1000, -1000},
};

dvec3 projected(const Matrix4& m, const dvec3& p)
{
    // The perspective matrix puts -z into w through element 11, so a point at z = -10 is divided
    // by 10; the box matrix leaves w at 1.
    const dvec4 r = rowVectorTimesMatrix4(dvec4(p, 1.0), m);
    return dvec3(r.x / r.w, r.y / r.w, r.z / r.w);
}

// Each builder sets its named elements by its formulas and every other one to exactly 0, over a
// matrix that held something else.
TEST(ProjectionMatricesTest, EachBuilderSetsOnlyItsElements)
{
    using Builder = void (*)(Matrix4&, double, double, double, double, double, double);
    using Elements = std::function<std::map<int, double>(const Bounds&)>;
    const std::pair<Builder, Elements> builders[] = {
        {perspectiveMatrix,
         [](const Bounds& x) {
             // For the centred bounds elements 10 and 14 are about -1.002 and -20.02. At z = -10
             // they give 10.02 - 20.02 = -10, which over w = 10 is the near value -1.
             return std::map<int, double>{{0, -2 * x.e / (x.b - x.a)},      {5, -2 * x.e / (x.d - x.c)},
                                          {8, (x.a + x.b) / (x.a - x.b)},   {9, (x.c + x.d) / (x.c - x.d)},
                                          {10, (x.e + x.f) / (x.e - x.f)},  {11, -1.0},
                                          {14, 2 * x.e * x.f / (x.f - x.e)}};
         }},
        {orthographicMatrix,
         [](const Bounds& x) {
             return std::map<int, double>{{0, 2 / (x.b - x.a)},
                                          {5, 2 / (x.d - x.c)},
                                          {10, 2 / (x.f - x.e)},
                                          {12, (x.a + x.b) / (x.a - x.b)},
                                          {13, (x.c + x.d) / (x.c - x.d)},
                                          {14, (x.e + x.f) / (x.e - x.f)},
                                          {15, 1.0}};
         }},
    };
    for (const auto& [build, elements] : builders)
        for (const Bounds& x : BOUNDS) {
            Matrix4 m;
            for (double& element : m.m)
                element = 7.0;
            build(m, x.a, x.b, x.c, x.d, x.e, x.f);
            expectOnlyElements(m, elements(x),
                               std::string(build == perspectiveMatrix ? "perspective " : "box ") + x.name);
        }
}

TEST(ProjectionMatricesTest, TheBoxCornersAndTheFrustumPlanesMeetTheCube)
{
    for (const Bounds& x : BOUNDS) {
        Matrix4 box;
        orthographicMatrix(box, x.a, x.b, x.c, x.d, x.e, x.f);
        expectNear(projected(box, dvec3(x.a, x.c, x.e)), dvec3(-1, -1, -1), 1e-9, x.name);
        expectNear(projected(box, dvec3(x.b, x.d, x.f)), dvec3(1, 1, 1), 1e-9, x.name);
    }
    // A centred frustum: its near corners at depth e, its far corners scaled out to depth f.
    const Bounds& centred = BOUNDS[0];
    Matrix4 frustum;
    perspectiveMatrix(frustum, centred.a, centred.b, centred.c, centred.d, centred.e, centred.f);
    expectNear(projected(frustum, dvec3(centred.b, centred.d, centred.e)), dvec3(1, 1, -1), 1e-9, "near");
    // The frustum widens in proportion to depth: -10000 / -10 = 1000, so the far corner lies at x
    // = -960000, y = -540000.
    const double out = centred.f / centred.e;
    expectNear(projected(frustum, dvec3(centred.a * out, centred.c * out, centred.f)), dvec3(-1, -1, 1), 1e-9, "far");
}

} // namespace
