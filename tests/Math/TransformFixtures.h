#pragma once

// Named transforms for the matrix tests: rotations, non-uniform scales, shears and their
// combinations, with and without translation, and a few probe points.

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"
#include "Math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tav::test {

constexpr double kPi = 3.14159265358979323846;

inline void expectNear(const dvec3& actual, const dvec3& expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The elements of m named in the map equal their values (to a few units in the last place); every
// other element is exactly 0.
inline void expectOnlyElements(const Matrix4& m, const std::map<int, double>& named, const std::string& what)
{
    for (int i = 0; i < 16; ++i) {
        const auto it = named.find(i);
        if (it == named.end())
            EXPECT_EQ(m[i], 0.0) << what << " [" << i << "]";
        else
            EXPECT_DOUBLE_EQ(m[i], it->second) << what << " [" << i << "]";
    }
}

inline dmat3 scale(double x, double y, double z) { return dmat3{{x, 0.0, 0.0, 0.0, y, 0.0, 0.0, 0.0, z}}; }

// Axis y picks up some x: a shear.
inline dmat3 shearXY(double k) { return dmat3{{1.0, 0.0, 0.0, k, 1.0, 0.0, 0.0, 0.0, 1.0}}; }

inline mat34 transform(const dmat3& r, const dvec3& t) { return toMat34(r, t); }

struct NamedMat3 {
    std::string name;
    dmat3 m;
};

struct NamedMat34 {
    std::string name;
    mat34 m;
};

inline std::vector<NamedMat3> linearTable()
{
    return {{"identity", dmat3()},
            {"rotZ90", rotationZ(kPi / 2)},
            {"rotX30", rotationX(kPi / 6)},
            {"scale(2,3,0.5)", scale(2, 3, 0.5)},
            {"shear0.7", shearXY(0.7)},
            {"mixed", dmat3Multiply(dmat3Multiply(shearXY(-0.4), scale(1.5, 0.25, 2)), rotationX(1.1))}};
}

inline std::vector<NamedMat34> transformTable()
{
    return {
        {"identity", mat34()},
        {"translate", transform(dmat3(), dvec3(1, -2, 3))},
        {"rotZ90+t", transform(rotationZ(kPi / 2), dvec3(0.5, 0, -1))},
        {"scale+t", transform(scale(2, 3, 0.5), dvec3(-4, 1, 2))},
        {"shear+t", transform(shearXY(0.7), dvec3(0, 3, 0))},
        {"mixed",
         transform(dmat3Multiply(shearXY(-0.4), dmat3Multiply(scale(1.5, 0.25, 2), rotationX(1.1))), dvec3(2, 2, -7))}};
}

inline const std::vector<dvec3> points = {{0, 0, 0}, {1, 0, 0},          {0, 1, 0},
                                          {0, 0, 1}, {1.5, -2.25, 3.75}, {-7, 0.125, 11}};

} // namespace tav::test
