// The array's copies on synthetic axis curves: how many, where, how every second one turns, how a
// ring that cannot close up spreads the missing turn, and what the frame's lists and explode get.

#include "Scene/SceneEditFixtures.h"

#include "Math/Rotation.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Tools/Array/Array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tav::test {
namespace {

// Points on a bumpy circle of radius 3 (a zigzag in height so the frames are not all alike).
std::vector<vec3> ringPoints(int n)
{
    std::vector<vec3> points;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        points.emplace_back(float(3 * std::cos(a)), float(3 * std::sin(a)), float(0.4 * (i % 2)));
    }
    return points;
}

// A bent open line of n + 1 points.
std::vector<vec3> linePoints(int segments)
{
    std::vector<vec3> points;
    for (int i = 0; i <= segments; ++i)
        points.emplace_back(float(i), float(0.3 * i * i), float(0.5 * (i % 2)));
    return points;
}

// Rows L·n, L·(t × n), L·t at the segment's midpoint, from the curve's own frame.
mat34 expectedSegmentPlacement(const Curve& curve, int s)
{
    const vec3 a = curve.points[size_t(curve.segments[size_t(s)].a)].position;
    const vec3 b = curve.points[size_t(curve.segments[size_t(s)].b)].position;
    const vec3 d = b - a;
    const double L = double(std::sqrt(dot(d, d)));
    const dvec3 t(curve.segmentFrames[size_t(s)].tangent.toVec3f());
    const dvec3 n(curve.segmentFrames[size_t(s)].normal.toVec3f());
    mat34 M;
    M.setAxis(0, n * L);
    M.setAxis(1, cross(t, n) * L);
    M.setAxis(2, t * L);
    M.setTranslation(dvec3((a + b) * 0.5f));
    return M;
}

void expectMatrixNear(const mat34& actual, const mat34& expected, double tolerance, const std::string& what)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", element " << i;
}

// The four lists of one frame.
struct FrameLists {
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents;
    std::vector<int32_t> values;
};

// On the program's scene: explode adds its copies through it.
class ArrayCopiesTest : public SceneEditTest {
protected:
    ArrayCopiesTest() : SceneEditTest(Scene::instance()) {}

    // The curve goes into a handle of its own: pass it once.
    Array* addArray(Curve* curve, uint8_t kind, uint8_t placementMode, Tool* item = nullptr)
    {
        return addArray(Shared<Element>(curve), kind, placementMode, item);
    }
    Array* addArray(const Shared<Element>& curve, uint8_t kind, uint8_t placementMode, Tool* item = nullptr)
    {
        auto* array = new Array(curve, item ? item : newTool(elementOfKind(ElementKindMesh)), mat34(),
                                kind, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS);
        array->placementMode = placementMode;
        sceneRoot()->addChild(array);
        return array;
    }

    FrameLists frame(Array* array)
    {
        FrameLists lists;
        mat34 W;
        array->update(lists.tools, lists.matrices, lists.parents, lists.values, true, W, 0, -1);
        return lists;
    }

    // The item's entries of a frame of an array with a one-tool item: every entry after the
    // array's own.
    std::vector<mat34> copiesOf(Array* array)
    {
        const FrameLists lists = frame(array);
        return std::vector<mat34>(lists.matrices.begin() + 1, lists.matrices.end());
    }
};

TEST_F(ArrayCopiesTest, ACopyPerSegmentOrPerPoint)
{
    const struct {
        const char* what;
        int points;
        bool closed;
        uint8_t mode;
        size_t copies;
    } cases[] = {
        {"open 5 segments, edge mode", 6, false, 1, 5},
        {"open 5 segments, point mode", 6, false, 0, 6},
        {"closed 4 segments, edge mode", 4, true, 1, 4},
        {"closed 4 segments, point mode", 4, true, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<vec3> points = c.closed ? ringPoints(c.points) : linePoints(c.points - 1);
        auto* curve = new Curve(points, c.closed, 0);
        const std::vector<mat34> copies = copiesOf(addArray(curve, 0, c.mode));
        ASSERT_EQ(copies.size(), c.copies);
        if (c.mode == 1) {
            // The chain walk meets the segments in storage order on these curves.
            for (size_t j = 0; j < copies.size(); ++j)
                EXPECT_EQ(copies[j], expectedSegmentPlacement(*curve, int(j))) << "copy " << j;
        } else if (c.closed) {
            EXPECT_EQ(copies.back(), copies.front());
        } else {
            for (size_t j = 0; j < copies.size(); ++j) {
                EXPECT_EQ(copies[j].translation(), dvec3(points[j])) << "copy " << j;
                EXPECT_EQ(copies[j].linear(), curve->pointTransform(int(j), true)) << "copy " << j;
            }
        }
    }
}

// Every second copy of a chain turns a quarter turn about the curve, of a zipper mirrors; a ring
// with an odd number of them also turns copy j by j times the missing turn over the count.
TEST_F(ArrayCopiesTest, AlternationAndTheClosureTwist)
{
    const double threeHalvesPi = 4.71238898038469, pi = 3.141592653589793;
    const struct {
        const char* what;
        int segments;
        uint8_t kind;
        double step;
    } cases[] = {
        {"chain on 5", 5, 1, threeHalvesPi / 5},
        {"chain on 6", 6, 1, 0.0},
        {"zipper on 7", 7, 2, pi / 7},
        {"zipper on 8", 8, 2, 0.0},
        {"mirror on 5", 5, 3, 0.0},
        {"plain on 5", 5, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* curve = new Curve(ringPoints(c.segments), true, 0);
        const std::vector<mat34> copies = copiesOf(addArray(curve, c.kind, 1));
        ASSERT_EQ(copies.size(), size_t(c.segments));
        const mat34 alternate = alternateMatrixOfKind(c.kind, mat34());
        for (size_t j = 0; j < copies.size(); ++j) {
            mat34 expected;
            if (c.kind != 0 && j % 2 == 1)
                expected = alternate;
            const double angle = double(j) * double(float(c.step));
            expected *= rotationFromAxisSinCos(dvec3(0, 0, 1), std::sin(angle), std::cos(angle));
            expected *= expectedSegmentPlacement(*curve, int(j));
            expectMatrixNear(copies[j], expected, 1e-9, "copy " + std::to_string(j));
        }
    }
}

TEST_F(ArrayCopiesTest, EveryChainStartsAtItsOwnFirstSegment)
{
    // Two open chains, 0-1-2 and 3-4-5, the second stored from its middle on.
    auto* curve = new Curve();
    for (int i = 0; i < 6; ++i)
        curve->addPoint(vec3(float(i % 3), float(i / 3), 0.2f * float(i % 2)), false, -1);
    curve->addSegment(4, 5, -1, -1, false, false);
    curve->addSegment(0, 1, -1, -1, false, false);
    curve->addSegment(1, 2, -1, -1, false, false);
    curve->addSegment(3, 4, -1, -1, false, false);
    curve->changed(0);
    ASSERT_EQ(curve->segments[3].next, 0);
    const Shared<Element> axis(curve);

    for (uint8_t mode : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(mode));
        const FrameLists lists = frame(addArray(axis, 0, mode));
        const std::vector<int32_t> segments(lists.values.begin() + 1, lists.values.end());
        EXPECT_EQ(segments, mode == 1 ? (std::vector<int32_t>{3, 0, 1, 2}) : (std::vector<int32_t>{3, 3, 0, 1, 1, 2}));
        if (mode == 0) {
            EXPECT_EQ(lists.matrices[1].translation(), dvec3(curve->points[3].position));
            EXPECT_EQ(lists.matrices[4].translation(), dvec3(curve->points[0].position));
        }
    }
}

TEST_F(ArrayCopiesTest, TheFrameGetsTheItemSubtreeOncePerCopy)
{
    Tool* item = newTool(elementOfKind(ElementKindMesh));
    Tool* part = item->addChild(new Tool(elementOfKind(ElementKindMesh), translationTransform(dvec3(0, 0, 1)), mat34(),
                                         Material()));
    auto* curve = new Curve(linePoints(3), false, 0);
    Array* array = addArray(curve, 0, 1, item);
    array->transform = translationTransform(dvec3(10, 0, 0));
    Tool* child = array->addChild(newTool());

    FrameLists lists;
    lists.tools.push_back(sceneRoot()); // the array is not the first of the frame
    lists.matrices.emplace_back();
    lists.parents.push_back(-1);
    lists.values.push_back(-1);
    mat34 W;
    array->update(lists.tools, lists.matrices, lists.parents, lists.values, true, W, 0, 7);

    ASSERT_EQ(lists.tools.size(), 3u + 3 * 2);
    EXPECT_EQ(lists.tools[1], array);
    EXPECT_EQ(lists.values[1], 7);
    EXPECT_EQ(lists.tools[2], child);
    const mat34 F = translationTransform(dvec3(10, 0, 0));
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const size_t at = 3 + 2 * size_t(j);
        EXPECT_EQ(lists.tools[at], item);
        EXPECT_EQ(lists.parents[at], 1);
        EXPECT_EQ(lists.values[at], j);
        EXPECT_EQ(lists.matrices[at], composeTransforms(expectedSegmentPlacement(*curve, j), F));
        EXPECT_EQ(lists.tools[at + 1], part);
        EXPECT_EQ(lists.parents[at + 1], int32_t(at));
        EXPECT_EQ(lists.values[at + 1], -1);
        EXPECT_EQ(lists.matrices[at + 1], lists.matrices[at]); // the item's own matrix, then the copy
    }
}

TEST_F(ArrayCopiesTest, AnAxisWithoutSegmentsPutsNothingInTheFrame)
{
    auto* curve = new Curve();
    curve->addPoint(vec3(1, 2, 3), false, -1);
    curve->changed(0);
    Array* array = addArray(curve, 1, 1);
    EXPECT_TRUE(array->explode().empty());
    Tool* child = array->addChild(newTool());
    EXPECT_TRUE(frame(array).tools.empty());
    // Its children still come out of an explode, in a group of their own.
    const std::deque<Tool*> parts = array->explode();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->children, std::deque<Tool*>{child});
    sceneRoot()->addChild(parts[0]);
}

TEST_F(ArrayCopiesTest, ExplodeMakesOneGroupOfTheCopiesAndTheChildren)
{
    auto* curve = new Curve(linePoints(4), false, 0);
    Array* array = addArray(curve, 1, 1);
    array->transform = translationTransform(dvec3(0, 5, 0));
    Tool* child = array->addChild(newTool());

    const std::deque<Tool*> parts = array->explode();
    ASSERT_EQ(parts.size(), 1u);
    Tool* group = parts[0];
    EXPECT_TRUE(group->isGroup());
    EXPECT_EQ(group->transform, array->transform);
    EXPECT_EQ(group->pivot, mat34());
    ASSERT_EQ(group->children.size(), 5u);
    EXPECT_EQ(group->children.back(), child);
    EXPECT_TRUE(array->children.empty());
    const mat34 alternate = alternateMatrixOfKind(1, mat34());
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        Tool* copy = group->children[size_t(j)];
        EXPECT_EQ(copy->element(), array->item->element());
        mat34 expected = j % 2 == 1 ? alternate : mat34();
        expected *= expectedSegmentPlacement(*curve, j);
        expectMatrixNear(copy->localMatrix(), expected, 1e-9, "copy");
    }
    sceneRoot()->addChild(group);
}

} // namespace
} // namespace tav::test
