// The pieces of an SDF group's GPU layout: the packed codes, the operation program, the group box,
// the culling-sphere growth and the std140 record.

#include "Scene/Tools/SDFTool/SDFGroupLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tav::test {
namespace {

using OperationPairs = std::vector<std::pair<int, int>>;

// Runs the builder on one row of bracket counts and returns its flat output as (first, second)
// pairs, so that a case can be compared with a single ==. Only the pairs the builder counts are
// copied; the rest of the buffer is ignored.
OperationPairs operationProgram(const std::vector<int16_t>& counts)
{
    // The fill value 99 occurs in no expected pair, so a pair that is counted but never written
    // fails the comparison.
    std::vector<int32_t> pairs(2 * counts.size() + 2, 99);
    std::vector<int32_t> stack(64, 0);
    const int count = buildSDFOperationProgram(counts.data(), int(counts.size()), pairs.data(), stack.data());
    OperationPairs result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(pairs[size_t(2 * i)], pairs[size_t(2 * i + 1)]);
    return result;
}

// The second number of a pair names the primitive whose operation is applied, the first the last
// primitive reached before that. For counts {0, 1, -1}, (2, 2) joins primitives 1 and 2 by the
// operation of 2, then (2, 1) joins that result to primitive 0 by the operation of 1, with no new
// primitive in between.
TEST(SDFGroupLayoutTest, OperationProgramsPairEachPrimitiveWithItsCombine)
{
    // A positive count opens that many brackets before its primitive and -1 closes one after it. A
    // bracket opened at the first primitive has nothing below it to protect, so {1, 0, -1} gives
    // the same program as {0, 0, 0}.
    const struct {
        std::vector<int16_t> counts;
        OperationPairs program;
    } cases[] = {
        {{0}, {}},
        {{0, 0, 0}, {{1, 1}, {2, 2}}},
        {{1, 0, -1}, {{1, 1}, {2, 2}}},
        {{0, 1, -1}, {{2, 2}, {2, 1}}},
        // Two groups opened at one primitive: only the outer one combines with what lies below.
        {{0, 2, -1, -1}, {{2, 2}, {3, 3}, {3, 1}}},
        // An opener without a closer is closed at the last primitive.
        {{0, 1, 0}, {{2, 2}, {2, 1}}},
        {{0, 0, 1}, {{1, 1}, {2, 2}}},
        // A closer without an opener closes nothing.
        {{0, -1, 0}, {{1, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        const OperationPairs program = operationProgram(c.counts);
        EXPECT_EQ(program, c.program) << ::testing::PrintToString(c.counts);
        // Joining n values takes n - 1 combines, however they are bracketed. The subtraction is
        // unsigned, so a case needs at least one primitive.
        EXPECT_EQ(program.size(), c.counts.size() - 1) << ::testing::PrintToString(c.counts);
    }
}

// Sets only what the combine code depends on. The falloff goes into x, with y zero, and the other
// fields keep their defaults.
SDFPrimitive primitiveWith(uint8_t operation, uint8_t blend, float falloff)
{
    SDFPrimitive p;
    p.operation = operation;
    p.blend = blend;
    p.falloff = vec2(falloff, 0.0f);
    return p;
}

// The first int is the index plus one, 41 giving 42. The second holds the shape with the clip
// flags from bit 16. The third holds the combine code, here (7 - 1) * 3 + 2 = 20, then the shell
// mode from bit 8, the joint from bit 16 and the array kind from bit 24.
TEST(SDFGroupLayoutTest, IdsPackTheCodesOfTheirBits)
{
    SDFPrimitive p = primitiveWith(7, 2, 0.3f);
    p.shape = 12;
    p.shellMode = 3;
    p.joint = 2;
    p.jointSize = vec2(0.05f, 0.25f);
    p.clipMax.z = 0.5f;
    p.clipShell = 1;
    p.arrayCount = {1, 3, 1};
    int32_t ids[4];
    packSDFIds(p, 41, 0, ids);
    EXPECT_EQ(ids[0], 42);
    EXPECT_EQ(uint32_t(ids[1]), 12u | 1u << 16 | 1u << 17);
    EXPECT_EQ(uint32_t(ids[2]), (3u * 6 + 2) | 3u << 8 | 2u << 16 | 1u << 24);
    float w;
    // The fourth int carries the bits of jointSize.y, not its rounded value, which would be 0 for
    // 0.25. Copying the bytes reads them back without breaking the aliasing rules.
    std::memcpy(&w, &ids[3], sizeof w);
    EXPECT_EQ(w, 0.25f);

    // The pick marks: picked wins over active.
    packSDFIds(p, 41, 0x2 | 0x10, ids);
    // Flag 0x2 sets bit 31 and 0x10 sets bit 30, but both together set only bit 31. Bit 31 is the
    // sign bit of the int, hence the unsigned comparison.
    EXPECT_EQ(uint32_t(ids[0]), 42u | 0x80000000u);
    packSDFIds(p, 41, 0x10, ids);
    EXPECT_EQ(uint32_t(ids[0]), 42u | 0x40000000u);

    // Default clip ranges set no clip bit; an array of one copy is no array.
    SDFPrimitive plain;
    plain.arrayKind = 4;
    plain.circularCount = 1;
    packSDFIds(plain, 0, 0, ids);
    EXPECT_EQ(ids[1], 0);
    // Only the top byte is compared, since the lower bytes hold the combine code, shell mode and
    // joint.
    EXPECT_EQ(uint32_t(ids[2]) >> 24, 0u);
    plain.circularCount = 2;
    packSDFIds(plain, 0, 0, ids);
    EXPECT_EQ(uint32_t(ids[2]) >> 24, 4u);
}

// The code is (operation - 1) * 3 + blend, and the blend counts as 0 unless the falloff is above
// 1e-5. Operation 5 with blend 1 thus gives 12 at 1e-5 and 13 at 2e-5.
TEST(SDFGroupLayoutTest, CombineCodesAreSharpUpToTheLeastFalloff)
{
    const struct {
        uint8_t operation, blend;
        float falloff;
        int code;
    } cases[] = {
        {0, 1, 0.1f, 1}, // a root packs like Add
        {1, 0, 0.1f, 0},   {1, 1, 0.1f, 1},  {1, 2, 0.1f, 2},
        {4, 1, 0.1f, 10},  {8, 2, 0.1f, 23}, {5, 1, 1e-5f, 12}, // exactly the least falloff: sharp
        {5, 1, 2e-5f, 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdfCombineCode(primitiveWith(c.operation, c.blend, c.falloff)), c.code)
            << int(c.operation) << " " << int(c.blend) << " " << c.falloff;
}

// Builds a cube with the same range on all three axes, so one pair of numbers describes each case.
SDFBoxEntry boxEntry(double lo, double hi, uint8_t operation, float falloff = 0.0f, float bulge = 0.0f,
                     float seam = 0.0f)
{
    return {Box(dvec3(lo, lo, lo), dvec3(hi, hi, hi)), operation, falloff, bulge, seam};
}

// Add and Push take the union of both boxes, Intersect their overlap. Sub, Paint and Deflate leave
// the first box as it is, even when the second is far larger.
TEST(SDFGroupLayoutTest, TheFoldedGroupBoxFollowsTheOperations)
{
    const SDFBoxEntry first = boxEntry(0, 1, 5); // the first primitive's Intersect is ignored
    const struct {
        const char* name;
        SDFBoxEntry second;
        Box expected;
    } cases[] = {
        {"Add", boxEntry(2, 3, 1), Box(dvec3(0, 0, 0), dvec3(3, 3, 3))},
        {"Push", boxEntry(-1, 0.5, 3), Box(dvec3(-1, -1, -1), dvec3(1, 1, 1))},
        {"Sub", boxEntry(-5, 5, 4), first.box},
        {"Paint", boxEntry(-5, 5, 6), first.box},
        {"Deflate", boxEntry(-5, 5, 8), first.box},
        {"Intersect", boxEntry(0.5, 2, 5), Box(dvec3(0.5, 0.5, 0.5), dvec3(1, 1, 1))},
        // A blended union reaches past both boxes, a joint's seam past the union or the overlap.
        {"Add blended", boxEntry(2, 3, 1, 0.4f, 0.1f), Box(dvec3(-0.1, -0.1, -0.1), dvec3(3.1, 3.1, 3.1))},
        {"Add with a joint", boxEntry(2, 3, 1, 0.4f, 0.1f, 0.05f),
         Box(dvec3(-0.15, -0.15, -0.15), dvec3(3.15, 3.15, 3.15))},
        {"Intersect with a joint", boxEntry(0.5, 2, 5, 0.0f, 0.0f, 0.05f),
         Box(dvec3(0.45, 0.45, 0.45), dvec3(1.05, 1.05, 1.05))},
        // 3 × (0.2 / 10) × 0.5 on every side.
        {"Inflate", boxEntry(0.5, 1, 7, 0.2f), Box(dvec3(-0.03, -0.03, -0.03), dvec3(1.03, 1.03, 1.03))},
        {"Inflate apart", boxEntry(1, 2, 7, 0.2f), first.box},
    };
    for (const auto& c : cases) {
        const SDFBoxEntry entries[2] = {first, c.second};
        const Box box = foldSDFGroupBox(entries, 2);
        // Falloff, bulge and seam are floats while the expected corners are doubles, and 0.1f is
        // not exactly 0.1, so the corners are compared with a tolerance.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(box.min[k], c.expected.min[k], 1e-6) << c.name;
            EXPECT_NEAR(box.max[k], c.expected.max[k], 1e-6) << c.name;
        }
    }
}

// With three codes to an operation, 1 and 2 are the blended forms of Add. Push has 7 and 8 and
// gets no bulge, although its box is a union too.
TEST(SDFGroupLayoutTest, OnlyBlendedUnionsBulgeAndByTheirBlendsLargestDip)
{
    EXPECT_FLOAT_EQ(sdfBlendBulge(1, 0.25f), 0.0625f) << "a fillet dips by r / 4 where the values meet";
    EXPECT_FLOAT_EQ(sdfBlendBulge(2, 0.25f), 0.125f) << "a chamfer by r / 2";
    for (const int code : {0, 3, 4, 5, 7, 8, 10, 11, 13, 14, 16})
        EXPECT_EQ(sdfBlendBulge(code, 0.25f), 0.0f) << code;
}

// The pairs are (2, 2) and (2, 1). B and C overlap from 5 to 6, and the union with A then spans 0
// to 6. The fold first unites A and B to 0 to 6, and C cuts that to 5 to 6.
TEST(SDFGroupLayoutTest, TheProgrammedGroupBoxCombinesABracketFirst)
{
    // A ∪ (B ∩ C): the bracket makes C cut B only. As a fold, C would cut A ∪ B.
    const SDFBoxEntry entries[3] = {boxEntry(0, 1, 0), boxEntry(4, 6, 1), boxEntry(5, 7, 5)};
    const std::vector<int16_t> counts = {0, 1, -1};
    int32_t pairs[4];
    int32_t stack[4];
    const int pairCount = buildSDFOperationProgram(counts.data(), 3, pairs, stack);
    // The first pair comes after all three primitives, so the stack has room for three boxes.
    Box boxStack[3];
    const Box box = programSDFGroupBox(entries, 3, pairs, pairCount, boxStack);
    EXPECT_EQ(box, Box(dvec3(0, 0, 0), dvec3(6, 6, 6)));
    EXPECT_EQ(foldSDFGroupBox(entries, 3), Box(dvec3(5, 5, 5), dvec3(6, 6, 6)));
}

// Sphere 0 takes 0.3 from sphere 2 instead of its own 0.1. Growth does not travel the other way:
// sphere 3 takes its own 0.2, not the 0.3 before it.
TEST(SDFGroupLayoutTest, SpheresGrowByTheLargestGrowthFromThemOn)
{
    // Growth −1 is no growth: it passes the next one's on without growing.
    std::vector<float> radii = {1, 1, 1, 1};
    std::vector<float> growth = {0.1f, -1, 0.3f, 0.2f};
    growSDFSpheres(radii.data(), growth.data(), 4);
    EXPECT_FLOAT_EQ(radii[0], 1.3f);
    EXPECT_FLOAT_EQ(radii[1], 1.0f);
    EXPECT_FLOAT_EQ(radii[2], 1.3f);
    EXPECT_FLOAT_EQ(radii[3], 1.2f);
}

TEST(SDFGroupLayoutTest, ARecordHoldsItsSlotAtTheStd140Offsets)
{
    float transform[12], sphere[4], dimsR[4], dimsAux[4], step[4], clip0[4], clip1[4], bezier[16];
    int32_t ids[4], n[4];
    float value = 1.0f;
    // The floats run from 1 to 52 without a repeat, and the ints start at 100 and 200, so a field
    // written to the wrong place or from the wrong array shows up as a wrong value.
    for (float* array : {transform, sphere, dimsR, dimsAux, step, clip0, clip1, bezier}) {
        const int size = array == transform ? 12 : array == bezier ? 16 : 4;
        for (int i = 0; i < size; ++i)
            array[i] = value++;
    }
    for (int i = 0; i < 4; ++i) {
        ids[i] = 100 + i;
        n[i] = 200 + i;
    }
    SDFGroupArrays arrays;
    arrays.count = 1;
    arrays.transform = transform, arrays.sphere = sphere, arrays.ids = ids, arrays.dimsR = dimsR;
    arrays.dimsAux = dimsAux, arrays.step = step, arrays.n = n, arrays.clip0 = clip0, arrays.clip1 = clip1;
    arrays.bezier = bezier;
    uint8_t record[SDF_DATA_BYTES];
    // The record starts out non-zero, so the zeros expected in the transform's fourth row must
    // really have been written.
    std::memset(record, 0xAB, sizeof record);
    writeSDFData(record, arrays, 0);

    const auto floatAt = [&](size_t offset) {
        float f;
        std::memcpy(&f, record + offset, sizeof f);
        return f;
    };
    const auto intAt = [&](size_t offset) {
        int32_t i;
        std::memcpy(&i, record + offset, sizeof i);
        return i;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(floatAt(size_t(4 * i)), sphere[i]);
        EXPECT_EQ(intAt(size_t(16 + 4 * i)), ids[i]);
        EXPECT_EQ(floatAt(size_t(96 + 4 * i)), dimsR[i]);
        EXPECT_EQ(floatAt(size_t(112 + 4 * i)), dimsAux[i]);
        EXPECT_EQ(floatAt(size_t(128 + 4 * i)), step[i]);
        EXPECT_EQ(intAt(size_t(144 + 4 * i)), n[i]);
        EXPECT_EQ(floatAt(size_t(160 + 4 * i)), clip0[i]);
        EXPECT_EQ(floatAt(size_t(176 + 4 * i)), clip1[i]);
    }
    // The source packs three floats to a column, while std140 gives each column 16 bytes. Column
    // 2, row 1 therefore moves from transform[7] to byte 32 + 32 + 4 = 68. The added fourth row is
    // 0, 0, 0, 1, which keeps the matrix affine.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(floatAt(size_t(32 + 16 * column + 4 * row)), transform[3 * column + row]);
        EXPECT_EQ(floatAt(size_t(32 + 16 * column + 12)), column == 3 ? 1.0f : 0.0f);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(floatAt(size_t(192 + 4 * i)), bezier[i]);
}

} // namespace
} // namespace tav::test
