/*
 * Checks the number that sdfGroupDistanceBound derives from a group's shapes, placements and
 * combinations. Each case starts from two plain primitives, edits the raw arrays of the second and
 * compares the bound, with the program flag off and on. A bound of 0 means that there is none, as
 * for the empty group.
 */
#include "Scene/Tools/SDFTool/SDFDistanceBound.h"

#include "Scene/Tools/SDFTool/SDFGroupLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tav::test {
namespace {

// The arrays of a two-primitive group that the bound reads: codes, transforms, scales and radii.
struct TwoPrimitives {
    // Four codes, twelve transform values and four auxiliary values per primitive.
    std::vector<int32_t> ids = std::vector<int32_t>(8, 0);
    std::vector<float> transform = std::vector<float>(24, 0.0f);
    std::vector<float> dimsAux = std::vector<float>(8, 0.0f);
    std::vector<int32_t> ops = {1, 1};

    TwoPrimitives()
    {
        for (int i = 0; i < 2; ++i) {
            // The diagonal of a 4x3 matrix stored by columns: 0, 4 and 8 for the first primitive,
            // 12, 16 and 20 for the second.
            for (int a = 0; a < 3; ++a)
                transform[size_t(12 * i + 4 * a)] = 1.0f;
            dimsAux[size_t(4 * i)] = 1.0f;
        }
    }
    // The result points into this object's vectors, so the object must outlive it.
    SDFGroupArrays arrays()
    {
        SDFGroupArrays a;
        a.count = 2;
        a.pairCount = 1;
        a.ids = ids.data();
        a.transform = transform.data();
        a.dimsAux = dimsAux.data();
        a.ops = ops.data();
        return a;
    }
};

struct BoundCase {
    const char* name;
    // A plain function pointer is enough, as the edits capture nothing.
    void (*edit)(TwoPrimitives&);
    float bound;
};

constexpr int SECOND_CODES = 4 + 2, SECOND_SHAPE = 4 + 1;

const BoundCase BOUND_CASES[] = {
    {"two spheres in a filleted union", [](TwoPrimitives& g) { g.ids[SECOND_CODES] = 1; }, 1.0f},
    {"a primitive halved by its placement and scaled back",
     [](TwoPrimitives& g) {
         // The factor 2 of the transform and the scale of 0.5 cancel out: 2 * 0.5 = 1.
         for (int a = 0; a < 3; ++a)
             g.transform[size_t(12 + 4 * a)] = 2.0f;
         g.dimsAux[4] = 0.5f;
     },
     1.0f},
    {"a primitive stretched along one axis",
     [](TwoPrimitives& g) {
         // The largest stretch counts: 4 / cbrt(4) is about 2.52.
         g.transform[12] = 4.0f;
         g.dimsAux[4] = 1.0f / std::cbrt(4.0f);
     },
     4.0f / std::cbrt(4.0f)},
    {"a round pipe joint", [](TwoPrimitives& g) { g.ids[SECOND_CODES] = 1 << 16; }, std::sqrt(2.0f)},
    {"a rhomb pipe joint", [](TwoPrimitives& g) { g.ids[SECOND_CODES] = 3 << 16; }, 2.0f},
    {"an inflation of radius 0.5",
     [](TwoPrimitives& g) {
         g.ids[SECOND_CODES] = 18;
         // The inflation's radius sits next to the scale; here the bound is 1 + 0.5.
         g.dimsAux[5] = 0.5f;
     },
     1.5f},
    {"a linear array", [](TwoPrimitives& g) { g.ids[SECOND_CODES] = 1 << 24; }, 0.0f},
    {"a helix", [](TwoPrimitives& g) { g.ids[SECOND_SHAPE] = 10; }, 0.0f},
    {"an ellipsoid", [](TwoPrimitives& g) { g.ids[SECOND_SHAPE] = 1; }, 0.0f},
};

TEST(SDFDistanceBoundTest, BoundFollowsShapesPlacementsAndCombinations)
{
    for (const BoundCase& c : BOUND_CASES) {
        SCOPED_TRACE(c.name);
        TwoPrimitives group;
        c.edit(group);
        const SDFGroupArrays arrays = group.arrays();
        for (const bool program : {false, true})
            EXPECT_NEAR(sdfGroupDistanceBound(arrays, program), c.bound, 1e-5f) << (program ? "program" : "fold");
    }
}

TEST(SDFDistanceBoundTest, EmptyGroupHasNoBound) { EXPECT_EQ(sdfGroupDistanceBound(SDFGroupArrays(), false), 0.0f); }

} // namespace
} // namespace tav::test
