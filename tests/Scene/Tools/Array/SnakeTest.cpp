// The snake's instance layout, its bending on the CPU, and the bake and explode built on it.

#include "Scene/SceneFixtures.h"

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Tools/Array/Snake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tav::test {
namespace {

// n points on the x axis, one apart.
Curve* straightAxis(int n)
{
    std::vector<vec3> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(float(i), 0.0f, 0.0f);
    return new Curve(points, false, 0);
}

// A circle of radius 2 in the XY plane. The turn is divided by n, not n - 1, so the closed curve
// does not hold its first point twice: 8 points lie 45 degrees apart.
Curve* ringAxis(int n)
{
    std::vector<vec3> points;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        points.emplace_back(float(2 * std::cos(a)), float(2 * std::sin(a)), 0.0f);
    }
    return new Curve(points, true, 0);
}

// A small open mesh spanning z from -0.5 to 0.5.
Mesh* strip()
{
    // One quad as two triangles. Its length in Z is exactly one slot, so neighbouring instances
    // meet end to end, and its 4 vertices make instance counts easy to read from a baked mesh.
    auto* mesh = new Mesh();
    mesh->addVertex(vec3(-0.1f, 0, -0.5f));
    mesh->addVertex(vec3(0.1f, 0, -0.5f));
    mesh->addVertex(vec3(0.1f, 0, 0.5f));
    mesh->addVertex(vec3(-0.1f, 0, 0.5f));
    mesh->addFace({0, 1, 2});
    mesh->addFace({0, 2, 3});
    mesh->changed(0);
    return mesh;
}

void expectNear(const vec3& actual, const vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

class SnakeTest : public SceneTest {
protected:
    // An empty itemElement gives a snake with no item at all. The two translations are neither
    // identity nor equal, so the baked transform and pivot cannot match by chance. The snake hangs
    // in the root's tree on return.
    Snake* addSnake(Curve* curve, uint8_t kind, uint8_t placementMode, const Shared<Element>& itemElement)
    {
        Tool* item = itemElement ? newTool(itemElement) : nullptr;
        auto* snake = new Snake(Shared<Element>(curve), item, mat34(), kind, placementMode, mat34(),
                                translationTransform(dvec3(0, 0, 3)), translationTransform(dvec3(1, 0, 0)),
                                Material::DEFAULT_WORDS);
        root->addChild(snake);
        return snake;
    }

    // The skin of the snake with identity item matrices before the alternate one.
    SnakeSkin skinOf(Snake* snake)
    {
        // The frames are updated first because the skin refers to them as its bones.
        EXPECT_TRUE(snake->axis()->updateFrames());
        return snake->skinFor(mat34());
    }
};

TEST_F(SnakeTest, TheInstanceLayoutFollowsThePlacementMode)
{
    // The multiplier is the number of points less one, divided by the count: 9 / 3 = 3 for a
    // stored count of 3, 7 / 1 = 7 for the stretched ring. A closed axis draws one instance more
    // than it counts, and its last bone is 8 for 8 points, where an open axis of 10 ends at 9.
    const struct {
        const char* what;
        Curve* (*axis)(int);
        int points;
        uint8_t mode;
        int32_t stored;
        int32_t count, drawn;
        float multiplier;
        int32_t lastBone;
    } cases[] = {
        {"stretched over 10 open points", straightAxis, 10, 0, 5, 1, 1, 9.0f, 9},
        {"a slot per interval of 10 open points", straightAxis, 10, 1, 5, 9, 9, 1.0f, 9},
        {"a slot per interval of a closed 8", ringAxis, 8, 1, 5, 7, 8, 1.0f, 8},
        {"stretched over a closed 8", ringAxis, 8, 0, 5, 1, 2, 7.0f, 8},
        {"a stored count of 3", straightAxis, 10, 2, 3, 3, 3, 3.0f, 9},
        // No interval to share out: at least one instance, never a division by zero.
        {"a slot per interval of one point", straightAxis, 1, 1, 5, 1, 1, 0.0f, 0},
        {"a stored count of 0", straightAxis, 10, 2, 0, 1, 1, 9.0f, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Snake* snake = addSnake(c.axis(c.points), 0, c.mode, Shared<Element>());
        // Set before deriving, since deriveInstances both reads and writes it. The 5 in modes 0
        // and 1 matches none of their counts, so a missing write-back fails.
        snake->instanceCount = c.stored;
        const SnakeInstances layout = snake->deriveInstances();
        EXPECT_EQ(layout.count, c.count);
        EXPECT_EQ(layout.drawn, c.drawn);
        EXPECT_EQ(layout.multiplier, c.multiplier);
        EXPECT_EQ(layout.lastBone, c.lastBone);
        EXPECT_EQ(layout.detail, 1.0f);
        // Modes 0 and 1 write their count back; others keep the stored one.
        EXPECT_EQ(snake->instanceCount, c.mode <= 1 ? c.count : c.stored);
    }
}

TEST_F(SnakeTest, StretchedOverTheAxisTheItemRunsFromFirstToLastPoint)
{
    const SnakeSkin skin = skinOf(addSnake(straightAxis(10), 0, 0, Shared<Element>()));
    // Z maps to (z + 0.5 + instance) times the multiplier: -0.5 gives bone 0, 0.5 gives 9, and 0
    // gives 4.5, halfway between bones 4 and 5.
    expectNear(skinSnakePoint(skin, vec3(0, 0, -0.5f), 0), vec3(0, 0, 0), "start");
    expectNear(skinSnakePoint(skin, vec3(0, 0, 0.5f), 0), vec3(9, 0, 0), "end");
    expectNear(skinSnakePoint(skin, vec3(0, 0, 0.0f), 0), vec3(4.5f, 0, 0), "middle");
    // The section widens with the slot: X and Y follow the bone's rows times 9.
    const SnakeSkin& s = skin;
    // Bone 4 can stand for the blend of bones 4 and 5 because the frames of a straight axis agree.
    // The offsets 0.1 and 0.2 times 9 give the 0.9 and 1.8 below.
    const vec3 X = (*s.bones)[4].columns[0], Y = (*s.bones)[4].columns[1];
    expectNear(skinSnakePoint(skin, vec3(0.1f, 0.2f, 0.0f), 0), vec3(4.5f, 0, 0) + X * 0.9f + Y * 1.8f, "offset");
}

TEST_F(SnakeTest, OneItemPerIntervalEveryOddOneTurnedForAChain)
{
    const SnakeSkin skin = skinOf(addSnake(straightAxis(10), 1, 1, Shared<Element>()));
    // Bone 3 serves for instances 2 and 3 alike, as the section does not turn along a straight
    // axis.
    const vec3 X = (*skin.bones)[3].columns[0], Y = (*skin.bones)[3].columns[1];
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        expectNear(skinSnakePoint(skin, vec3(0, 0, -0.5f), i), vec3(float(i), 0, 0), "start");
        expectNear(skinSnakePoint(skin, vec3(0, 0, 0.5f), i), vec3(float(i + 1), 0, 0), "end");
    }
    // The item's X goes to -Y on odd instances.
    expectNear(skinSnakePoint(skin, vec3(0.1f, 0, 0), 2), vec3(2.5f, 0, 0) + X * 0.1f, "even");
    expectNear(skinSnakePoint(skin, vec3(0.1f, 0, 0), 3), vec3(3.5f, 0, 0) - Y * 0.1f, "odd");
}

TEST_F(SnakeTest, OnARingTheExtraInstanceClosesTheGap)
{
    Snake* snake = addSnake(ringAxis(8), 0, 1, Shared<Element>());
    const SnakeSkin skin = skinOf(snake);
    const std::deque<CurvePointFrame>& bones = *skin.bones;
    // Instance i runs from bone i + 1 to bone i + 2, wrapping past the last bone.
    for (int i = 0; i < skin.instances.drawn; ++i) {
        SCOPED_TRACE(i);
        // Instance 6 runs from bone 7 to bone 0, the interval that closes the ring, and instance 7
        // from bone 0 to bone 1.
        expectNear(skinSnakePoint(skin, vec3(0, 0, -0.5f), i), bones[size_t((i + 1) % 8)].columns[3], "start");
        expectNear(skinSnakePoint(skin, vec3(0, 0, 0.5f), i), bones[size_t((i + 2) % 8)].columns[3], "end");
    }
}

TEST_F(SnakeTest, BakingTwiceGivesTheSameMeshAndKeepsAStoredCount)
{
    // Mode 2 takes the count from the snake, so baking must leave the 3 alone although the ring
    // draws 4 instances.
    Snake* snake = addSnake(ringAxis(8), 0, 2, Shared<Element>(strip()));
    snake->instanceCount = 3;
    ASSERT_EQ(snake->item->element()->normScale, 1.0f);
    Mesh* first = nullptr;
    Mesh* second = nullptr;
    // The caller owns the returned tool, while the mesh comes back through the last argument. Both
    // tools are kept until the comparisons are done.
    std::unique_ptr<Tool> a(snake->bakeChildren(false, false, first));
    std::unique_ptr<Tool> b(snake->bakeChildren(false, false, second));
    ASSERT_TRUE(a && b && first && second);
    EXPECT_EQ(snake->instanceCount, 3);
    ASSERT_EQ(first->verts.size(), 4u * 4); // one more instance than stored on a ring
    ASSERT_EQ(first->verts.size(), second->verts.size());
    // Exact equality on purpose: the second bake has to start from the same item and axis, so a
    // bake that altered either one would shift the positions.
    for (size_t v = 0; v < first->verts.size(); ++v)
        EXPECT_EQ(first->verts[v].pos, second->verts[v].pos) << v;
    EXPECT_EQ(a->transform, snake->transform);
    EXPECT_EQ(a->pivot, snake->pivot);
    EXPECT_EQ(first->normOffset, snake->axis()->normOffset);
}

// Without a mesh form nothing can be bent into a mesh: an empty object at the snake's place.
TEST_F(SnakeTest, BakingWithoutAMeshFormGivesAnEmptyObject)
{
    // Each case lacks one thing bending needs: an item, an item with a mesh form (curve and
    // sprite), or an interval on the axis to bend along.
    const struct {
        const char* what;
        Curve* axis;
        Shared<Element> item;
    } cases[] = {
        {"no item", straightAxis(4), Shared<Element>()},
        {"a curve item", straightAxis(4), Shared<Element>(straightAxis(2))},
        {"a sprite item", straightAxis(4), elementOfKind(ElementKindSprite)},
        {"an axis without segments", straightAxis(1), Shared<Element>(strip())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Snake* snake = addSnake(c.axis, 0, 1, c.item);
        // A value set by hand, so the check at the end shows the snake's material reaching even
        // the empty object.
        snake->material.value = 3.0f;
        Mesh* mesh = nullptr;
        std::unique_ptr<Tool> baked(snake->bakeChildren(false, false, mesh));
        ASSERT_TRUE(baked);
        // The mesh pointer stays null, and the tool is still returned: callers have to test the
        // mesh, not the tool.
        EXPECT_EQ(mesh, nullptr);
        EXPECT_EQ(baked->element(), nullptr);
        EXPECT_EQ(baked->transform, snake->transform);
        EXPECT_EQ(baked->pivot, snake->pivot);
        EXPECT_EQ(baked->material.value, 3.0f);
    }
}

TEST_F(SnakeTest, ExplodeMakesAnObjectOfEveryInstance)
{
    Snake* snake = addSnake(straightAxis(5), 0, 1, Shared<Element>(strip()));
    // Five points have four intervals, so mode 1 gives four pieces, gathered under a single group
    // in instance order.
    const std::deque<Tool*> parts = snake->explode();
    ASSERT_EQ(parts.size(), 1u);
    Tool* group = parts[0];
    EXPECT_TRUE(group->isGroup());
    ASSERT_EQ(group->children.size(), 4u);
    EXPECT_EQ(group->children[0]->linkCount(), 4);
    // Piece 2 spans the third interval, from x = 2 to x = 3.
    Tool* piece = group->children[2];
    // Measured with an identity matrix, so the bend itself must have carried the strip's ends, at
    // z = -0.5 and 0.5, to x = 2 and x = 3.
    const Box box = piece->element()->boundingBox(mat34());
    EXPECT_NEAR(box.min.x, 2.0, 1e-4);
    EXPECT_NEAR(box.max.x, 3.0, 1e-4);
    root->addChild(group);

    // Unlike baking, which still returns an empty object, exploding an item without a mesh form
    // returns no parts.
    EXPECT_TRUE(addSnake(straightAxis(5), 0, 1, elementOfKind(ElementKindSprite))->explode().empty());
}

} // namespace
} // namespace tav::test
