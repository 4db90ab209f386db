// The simulated cloth's switch, the set of simulated cloth, how it follows its tool's frame, and
// its solver: Verlet steps under gravity against the recursion by hand, pins, constraints, the
// frame's motion, pressure, self-collision exclusions and subdivision.

#include "Scene/Elements/Mesh/Cloth/SimCloth.h"

#include "Math/TransformFixtures.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

using SimClothTest = MeshTest;

uint32_t clothKey(int a, int b) { return uint32_t(std::min(a, b)) | uint32_t(std::max(a, b)) << 16; }

// A cloth of the mesh, simulated, at rest, with the frame still and nothing pending.
std::unique_ptr<SimCloth> restingCloth(const PolygonSoup& soup)
{
    auto cloth = std::make_unique<SimCloth>(*buildMesh(soup));
    cloth->setSimulate(true);
    cloth->refreshPending = false;
    for (MeshVertex& v : cloth->verts)
        v.flags = MeshFlags::ACTIVE;
    cloth->attachMask = 0;
    cloth->updateNormals(); // as the first draw does; pressure and wind read the face normals
    return cloth;
}

// One frame of dt seconds.
void stepFrame(SimCloth& cloth, double dt)
{
    ++gFrameNumber;
    cloth.simulate(dt);
}

vec3 worldOf(const SimCloth& cloth, const mat34& frame, const vec3& p)
{
    return vec3(transformPoint(composeTransforms(cloth.normalizationMatrix(1.0f), frame), dvec3(p)));
}

void expectNearVec(const vec3& actual, const vec3& expected, float tolerance, const std::string& what)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << what << "[" << k << "]";
}

TEST_F(SimClothTest, TheSwitchEntersAndLeavesTheSetOfSimulatedCloth)
{
    const size_t before = SimCloth::simulated().size();
    auto cloth = std::make_unique<SimCloth>();
    cloth->setSimulate(true);
    EXPECT_TRUE(cloth->simulateOn);
    EXPECT_EQ(SimCloth::simulated().count(cloth.get()), 1u);
    cloth->refreshPending = false;
    {
        const SimCloth copy(*cloth);
        EXPECT_EQ(SimCloth::simulated().size(), before + 1) << "a copy is not entered";
    }
    {
        const std::unique_ptr<Element> clone(cloth->clone());
        EXPECT_EQ(SimCloth::simulated().size(), before + 2) << "a clone of a running cloth runs";
    }
    cloth->setSimulate(false);
    EXPECT_EQ(SimCloth::simulated().size(), before);
    EXPECT_TRUE(cloth->refreshPending) << "switching off restarts the simulation";
    cloth->setSimulate(true);
    cloth.reset();
    EXPECT_EQ(SimCloth::simulated().size(), before) << "a destroyed cloth leaves the set";
}

TEST_F(SimClothTest, FollowingTheToolsFrameKeepsTheLastOneUnlessRestarted)
{
    auto cloth = restingCloth(singleTriangle());
    cloth->gravityOn = false;
    const mat34 first = transform(rotationZ(0.5), dvec3(1, 2, 3)), second = transform(dmat3(), dvec3(0, 0, 1));
    ++gFrameNumber;
    cloth->followToolFrame(first);
    ++gFrameNumber;
    cloth->followToolFrame(second);
    EXPECT_EQ(cloth->matrix, second);
    EXPECT_EQ(cloth->previousMatrix, first);
    EXPECT_EQ(cloth->changeStamp, gFrameNumber) << "stepped in this frame";

    cloth->setSimulate(false);
    cloth->setSimulate(true);
    ++gFrameNumber;
    cloth->followToolFrame(first);
    EXPECT_EQ(cloth->previousMatrix, first) << "a restart forgets the motion";
    EXPECT_FALSE(cloth->refreshPending) << "taken by the update";
}

// Off, a move of the object, on again: the next step starts from the new placement, so the free
// vertices do not jump to keep their old place in the world.
TEST_F(SimClothTest, SwitchingOffMovingAndOnAgainDoesNotJump)
{
    auto cloth = restingCloth(grid(2));
    cloth->gravityOn = false;
    const auto start = cloth->verts;
    ++gFrameNumber;
    cloth->followToolFrame(mat34());
    cloth->setSimulate(false);
    const mat34 moved = transform(rotationZ(0.8), dvec3(3, 0, 0));
    ++gFrameNumber;
    cloth->followToolFrame(moved);
    cloth->setSimulate(true);
    ++gFrameNumber;
    cloth->followToolFrame(moved);
    for (size_t i = 0; i < start.size(); ++i)
        expectNearVec(cloth->verts[i].pos, start[i].pos, 1e-6f, "vertex " + std::to_string(i));
}

// h = 1/360 and one substep per frame of h: y(t+1) = y(t) + k (y(t) - y(t-1)) + G with k the
// kept velocity and G = -10 h^2; pinned vertices stay.
TEST_F(SimClothTest, GravityFollowsTheVerletRecursionAndPinsHold)
{
    struct PinCase {
        const char* rule;
        uint8_t mask;
        uint8_t pinnedFlags;
        uint8_t freeFlags;
        bool red;
    };
    const PinCase cases[] = {
        {"sharp", 2, 0x2, 0x2 | 0x8, false},
        {"border", 4, 0x8, 0x2, false},
        {"red", 1, 0, 0, true},
    };
    for (const PinCase& c : cases) {
        auto cloth = restingCloth(grid(2));
        cloth->constraints.clear();
        cloth->attachMask = c.mask;
        cloth->verts[0].flags |= c.pinnedFlags;
        cloth->verts[1].flags |= c.freeFlags;
        if (c.red) {
            cloth->setDataType(1);
            for (MaterialWords& words : cloth->edgeAttributes)
                words[0] = 0x80000u; // a red channel of 1
            cloth->edgeAttributes[size_t(cloth->verts[0].e)][0] = 0x7FFFFu;
        }
        const float h = cloth->substepLength, G = -10.0f * h * h, k = 1.0f - cloth->damping;
        const vec3 pinned = cloth->verts[0].pos, free = cloth->verts[1].pos;
        float y = 0.0f, previous = 0.0f;
        for (int frame = 0; frame < 4; ++frame) {
            stepFrame(*cloth, h);
            const float next = y + k * (y - previous) + G;
            previous = y;
            y = next;
            EXPECT_EQ(cloth->verts[0].pos, pinned) << c.rule << ", frame " << frame;
            EXPECT_NEAR(cloth->verts[1].pos.y - free.y, y, 1e-9f) << c.rule << ", frame " << frame;
        }
    }
}

// 0.1 s at h = 1/360 would be 36 substeps: capped at 10, so the cloth falls as 10 substeps do.
TEST_F(SimClothTest, AFrameRunsAtMostTheMaximumSubsteps)
{
    struct Case {
        double dt;
        int substeps;
    };
    for (const Case& c : {Case{0.1, 10}, Case{1.0 / 720.0, 1}, Case{3.0 / 360.0 + 1e-9, 3}}) {
        auto cloth = restingCloth(singleTriangle());
        cloth->constraints.clear();
        cloth->damping = 0.0f;
        const float h = cloth->substepLength, y0 = cloth->verts[0].pos.y;
        stepFrame(*cloth, c.dt);
        const float fallen = -10.0f * h * h * float(c.substeps * (c.substeps + 1) / 2);
        EXPECT_NEAR(cloth->verts[0].pos.y - y0, fallen, 1e-8f) << c.dt << " s";
    }
}

// One substep, nothing moving: the constraint alone. c = (1 - rest / L) / (alpha + 2).
TEST_F(SimClothTest, AConstraintPullsByItsCorrectionAndAPinnedEndGivesItAllToTheFreeOne)
{
    struct Case {
        const char* what;
        float rest;
        bool pin0, pin1;
    };
    const Case cases[] = {
        {"at rest", 1.0f, false, false},
        {"stretched, free", 0.5f, false, false},
        {"stretched, first pinned", 0.5f, true, false},
        {"compressed, second pinned", 1.5f, false, true},
        {"both pinned", 0.5f, true, true},
    };
    for (const Case& c : cases) {
        auto cloth = restingCloth(singleTriangle());
        cloth->gravityOn = false;
        cloth->attachMask = 4;
        cloth->verts[0].flags |= c.pin0 ? 0x8 : 0;
        cloth->verts[1].flags |= c.pin1 ? 0x8 : 0;
        cloth->constraints = {{clothKey(0, 1), c.rest}};
        const vec3 p0 = cloth->verts[0].pos, p1 = cloth->verts[1].pos, d = p1 - p0;
        const float h = cloth->substepLength, m = cloth->totalMass / 3.0f;
        const float alpha = m * cloth->compliance / (h * h);
        const vec3 D = d * ((1.0f - c.rest / length(d)) / (alpha + 2.0f));
        stepFrame(*cloth, h);
        vec3 e0 = p0, e1 = p1;
        if (c.pin0 && !c.pin1)
            e1 = p1 - D * 2.0f;
        else if (c.pin1 && !c.pin0)
            e0 = p0 + D * 2.0f;
        else if (!c.pin0)
            e0 = p0 + D, e1 = p1 - D;
        expectNearVec(cloth->verts[0].pos, e0, 1e-6f, std::string(c.what) + ", end 0");
        expectNearVec(cloth->verts[1].pos, e1, 1e-6f, std::string(c.what) + ", end 1");
    }
}

// A stretched 3 x 3 sheet, one substep, nothing moving: the constraints relax one after another
// in the map's order, each from the positions the ones before it left.
TEST_F(SimClothTest, ConstraintsRelaxInTheMapsOrder)
{
    auto cloth = restingCloth(grid(2));
    cloth->gravityOn = false;
    ASSERT_GT(cloth->constraints.size(), 12u) << "edges, face diagonals and ring spans";
    std::vector<vec3> expected;
    for (MeshVertex& v : cloth->verts)
        expected.push_back(v.pos = v.pos * 1.5f);
    cloth->previousPositions = expected;
    const float h = cloth->substepLength, m = cloth->totalMass / float(expected.size());
    const float alpha = m * cloth->compliance / (h * h);
    for (const auto& [key, rest] : cloth->constraints) {
        vec3 &a = expected[key & 0xFFFFu], &b = expected[key >> 16];
        const vec3 d = b - a;
        const vec3 D = d * ((1.0f - rest / std::max(0.00001f, length(d))) / (alpha + 2.0f));
        a = a + D;
        b = b - D;
    }
    stepFrame(*cloth, h);
    for (size_t i = 0; i < expected.size(); ++i)
        expectNearVec(cloth->verts[i].pos, expected[i], 1e-6f, "vertex " + std::to_string(i));
}

// The object moves 1 along x; its scale s limits how far free vertices hold their world place:
// they lag by 0.1 s and are carried the rest of the way.
TEST_F(SimClothTest, AMoveBeyondTheLimitCarriesTheCloth)
{
    auto cloth = restingCloth(singleTriangle());
    cloth->gravityOn = false;
    cloth->constraints.clear();
    const mat34 moved = transform(dmat3(), dvec3(1, 0, 0));
    cloth->previousMatrix = mat34();
    cloth->matrix = moved;
    const double s = matrixUniformScale(composeTransforms(cloth->normalizationMatrix(1.0f), moved).linear());
    ASSERT_LT(0.1 * s, 1.0) << "the fixture moves beyond the limit";
    const vec3 before = worldOf(*cloth, mat34(), cloth->verts[0].pos);
    stepFrame(*cloth, cloth->substepLength);
    const vec3 after = worldOf(*cloth, moved, cloth->verts[0].pos);
    expectNearVec(after - before, vec3(float(1.0 - 0.1 * s), 0, 0), 1e-5f, "world motion");
}

// The frame turns half-way over a frame: a free vertex keeps its world place in a frame turned by
// half the angle, so in the world it turns by the other half.
TEST_F(SimClothTest, TheFrameTurnsHalfTheRotationPerFrame)
{
    auto cloth = restingCloth(singleTriangle());
    cloth->gravityOn = false;
    cloth->constraints.clear();
    const double angle = 0.6;
    cloth->previousMatrix = mat34();
    cloth->matrix = transform(rotationZ(angle), dvec3());
    const vec3 before = worldOf(*cloth, mat34(), cloth->verts[1].pos);
    stepFrame(*cloth, cloth->substepLength);
    const vec3 after = worldOf(*cloth, cloth->matrix, cloth->verts[1].pos);
    const vec3 expected = vec3(transformVector(rotationZ(angle / 2.0), dvec3(before)));
    expectNearVec(after, expected, 1e-5f, "world position");
}

bool allFinite(const SimCloth& cloth)
{
    for (const MeshVertex& v : cloth.verts)
        if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y) || !std::isfinite(v.pos.z))
            return false;
    return true;
}

// A flat cloth on the volume's reference plane (z = 10) encloses nothing: no pressure, no division
// by zero, and the rest volume waits for a volume. A closed cube with a rest volume of 0 takes its volume as rest, so P = multiplier - 1.
TEST_F(SimClothTest, PressureSkipsAFlatClothAndStartsAtMultiplierMinusOne)
{
    PolygonSoup plane = grid(2);
    for (vec3& p : plane.points)
        p.z = 10.0f;
    auto flat = restingCloth(plane);
    ASSERT_EQ(flat->signedVolumeTimes6(), 0.0);
    flat->gravityOn = false;
    flat->pressureOn = true;
    flat->restVolume = 0.0;
    stepFrame(*flat, flat->substepLength);
    EXPECT_TRUE(allFinite(*flat));
    EXPECT_EQ(flat->restVolume, 0.0);

    struct Case {
        float multiplier;
        bool grows;
    };
    for (const Case& c : {Case{1.0f, false}, Case{3.0f, true}}) {
        auto cube = restingCloth(tav::test::cube());
        cube->gravityOn = false;
        cube->pressureOn = true;
        cube->pressure = c.multiplier;
        cube->restVolume = 0.0;
        const double V = cube->signedVolumeTimes6();
        ASSERT_GT(V, 0.0);
        stepFrame(*cube, cube->substepLength);
        EXPECT_EQ(cube->restVolume, V) << c.multiplier;
        // Each unit face gets q (2 area) P / 4 with P = multiplier - 1 and q = h^2 / (m n), here
        // well below the cap.
        const float h = cube->substepLength, m = cube->totalMass / 8.0f;
        ASSERT_EQ(cube->facePressure.size(), 6u);
        EXPECT_NEAR(cube->facePressure[0], h * h / m * 2.0f * (c.multiplier - 1.0f) / 4.0f, 1e-9f) << c.multiplier;
        EXPECT_TRUE(allFinite(*cube));
        if (c.grows)
            EXPECT_GT(cube->signedVolumeTimes6(), V * (1.0 + 1e-6)) << c.multiplier;
        else
            EXPECT_NEAR(cube->signedVolumeTimes6(), V, V * 1e-6) << c.multiplier;
    }
}

// The exclusions answer, pair for pair, what the table of all pairs would: one vertex, both
// pinned, or reference positions within 1.1 times the longest edge.
TEST_F(SimClothTest, SelfCollisionExclusionsMatchTheTableOfAllPairs)
{
    auto cloth = restingCloth(grid(5));
    cloth->attachMask = 4;
    for (size_t i : {0u, 3u, 17u})
        cloth->verts[i].flags |= 0x8;
    for (size_t i = 0; i < cloth->referencePositions.size(); ++i)
        cloth->referencePositions[i] = cloth->referencePositions[i] * (1.0f + 0.05f * std::sin(float(i)));
    cloth->updateCollisionParameters();
    const size_t N = cloth->verts.size();
    const float reach = 1.1f * cloth->selfCollisionDistance;
    ASSERT_GT(reach, 0.0f);
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) {
            const vec3 d = cloth->referencePositions[i] - cloth->referencePositions[j];
            const bool expected = i == j || (cloth->isPinned(i) && cloth->isPinned(j)) || dot(d, d) <= reach * reach;
            EXPECT_EQ(cloth->excludedPair(int(i), int(j)), expected) << i << ", " << j;
        }
}

// Two triangles far apart at rest are not excluded from each other; moved onto one point they
// give self-collision no direction to part along.
TEST_F(SimClothTest, CoincidentUnexcludedVerticesStayFinite)
{
    for (uint8_t mode : {uint8_t(1), uint8_t(2)}) {
        auto cloth = restingCloth(twoSeparateTriangles());
        cloth->gravityOn = false;
        cloth->selfCollision = mode;
        cloth->updateCollisionParameters();
        ASSERT_FALSE(cloth->excludedPair(0, 3));
        cloth->verts[3].pos = cloth->verts[0].pos;
        cloth->previousPositions[3] = cloth->verts[0].pos;
        stepFrame(*cloth, cloth->substepLength);
        EXPECT_TRUE(allFinite(*cloth)) << "mode " << int(mode);
    }
}

// Two 5 x 5 sheets of unit spacing, the second shifted by the offset, apart at rest: each vertex of
// one lies within the self-collision distance (1) of exactly one of the other, in a neighbouring
// cell of the grid. One separation parts every such pair to the distance, whatever the direction
// between their cells, and leaves each sheet's own pairs alone.
TEST_F(SimClothTest, SelfCollisionPartsEveryClosePairAcrossNeighbouringCells)
{
    for (const vec3& offset : {vec3(0.1f, 0.1f, 0.5f), vec3(-0.1f, 0.1f, -0.5f), vec3(0.1f, -0.15f, 0.45f)}) {
        PolygonSoup soup = grid(4);
        const size_t half = soup.points.size();
        for (size_t i = 0; i < half; ++i)
            soup.points.push_back(soup.points[i] + offset);
        for (size_t f = 0, faces = soup.polygons.size(); f < faces; ++f) {
            std::vector<int> shifted = soup.polygons[f];
            for (int& v : shifted)
                v += int(half);
            soup.polygons.push_back(shifted);
        }
        auto cloth = restingCloth(soup);
        cloth->gravityOn = false;
        cloth->constraints.clear();
        cloth->selfCollision = 1;
        for (size_t i = half; i < 2 * half; ++i)
            cloth->referencePositions[i].z += 100.0f;
        cloth->updateCollisionParameters();
        ASSERT_FLOAT_EQ(cloth->selfCollisionDistance, 1.0f);
        stepFrame(*cloth, cloth->substepLength);
        for (size_t i = 0; i < half; ++i) {
            const float apart = length(cloth->verts[i + half].pos - cloth->verts[i].pos);
            EXPECT_NEAR(apart, 1.0f, 1e-5f) << "pair " << i << ", offset " << offset.x << " " << offset.y;
            if (i + 1 < half && (i + 1) % 5 != 0)
                EXPECT_NEAR(length(cloth->verts[i + 1].pos - cloth->verts[i].pos), 1.0f, 1e-6f) << i;
        }
    }
}

// Subdivision: the reference shape is subdivided alike, pinned vertices take their current
// positions as reference, rest lengths come from the reference and the cloth is at rest.
TEST_F(SimClothTest, SubdivisionKeepsReferencePinsAndRest)
{
    auto cloth = restingCloth(grid(2));
    cloth->attachMask = 4;
    cloth->verts[0].flags |= 0x8;
    for (MeshVertex& v : cloth->verts)
        v.pos.z += 0.5f * v.pos.x;
    cloth->updateGeometry(0);

    auto reference = buildMesh(grid(2));
    reference->updateGeometry(0);
    ASSERT_EQ(cloth->verts.size(), reference->verts.size());
    ASSERT_EQ(cloth->referencePositions.size(), cloth->verts.size());
    ASSERT_EQ(cloth->previousPositions.size(), cloth->verts.size());
    for (size_t i = 0; i < cloth->verts.size(); ++i) {
        const vec3 expected = cloth->isPinned(i) ? cloth->verts[i].pos : reference->verts[i].pos;
        EXPECT_EQ(cloth->referencePositions[i], expected) << "vertex " << i;
        EXPECT_EQ(cloth->previousPositions[i], cloth->verts[i].pos) << "vertex " << i;
    }
    EXPECT_TRUE(cloth->isPinned(0));
    ASSERT_FALSE(cloth->constraints.empty());
    for (const auto& [key, rest] : cloth->constraints) {
        const size_t i = key & 0xFFFFu, j = key >> 16;
        EXPECT_FLOAT_EQ(rest, length(reference->verts[j].pos - reference->verts[i].pos)) << i << "-" << j;
    }
}

TEST_F(SimClothTest, MeshesBeyondSixteenBitKeysBuildNoConstraintsAndStayOff)
{
    SimCloth cloth(*buildMesh(grid(256)));
    ASSERT_GT(cloth.verts.size(), CLOTH_MAX_VERTICES);
    EXPECT_TRUE(cloth.constraints.empty());
    cloth.setSimulate(true);
    EXPECT_FALSE(cloth.simulateOn);
    EXPECT_EQ(SimCloth::simulated().count(&cloth), 0u);
}

} // namespace
} // namespace tav::test
