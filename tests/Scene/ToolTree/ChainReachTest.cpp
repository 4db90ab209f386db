// A chain of tools reaching toward a target: one tool, a straight chain, a half turn, a target out
// of reach, a joint of no length and a constrained joint.

#include "Scene/SceneFixtures.h"

#include "Math/TransformFixtures.h"
#include "Scene/ToolTree/ChainReach.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class ChainReachTest : public SceneTest {
protected:
    // Tools nested under the root, each with its pivot at the given offset from its parent.
    std::vector<Tool*> chainOf(const std::vector<dvec3>& offsets)
    {
        std::vector<Tool*> chain;
        Tool* parent = root.get();
        for (const dvec3& offset : offsets) {
            parent = parent->addChild(new Tool(Shared<Element>(), mat34(), transform(dmat3(), offset), Material()));
            chain.push_back(parent);
        }
        return chain;
    }

    static std::vector<mat34> framesOf(const std::vector<Tool*>& chain)
    {
        std::vector<mat34> frames;
        for (const Tool* tool : chain)
            frames.push_back(tool->parentMatrix());
        return frames;
    }

    static dvec3 pivotPoint(const Tool* tool) { return tool->pivotWorldMatrix().translation(); }

    // Solves the chain toward target with the end point `end` held on the last tool, and answers
    // where that point is afterwards.
    static dvec3 reach(const std::vector<Tool*>& chain, const dvec3& end, const dvec3& target)
    {
        const dvec3 local = mat34TransformPoint(mat34Inverse(chain.back()->worldMatrix()), end);
        std::vector<mat34> frames = framesOf(chain);
        placeTransformsAlongPolyline(chain, frames, vec3(end), vec3(target));
        const std::vector<mat34> expected = framesOf(chain);
        for (size_t j = 0; j < chain.size(); ++j)
            expectNearMatrix(frames[j], expected[j], "frame " + std::to_string(j));
        return mat34TransformPoint(chain.back()->worldMatrix(), local);
    }

    static void expectNearMatrix(const mat34& actual, const mat34& expected, const std::string& what)
    {
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4) << what;
    }
};

TEST_F(ChainReachTest, OneToolTurnsItsEndTowardTheTarget)
{
    const std::vector<Tool*> chain = chainOf({dvec3(1, 1, 0)});
    const dvec3 end = reach(chain, dvec3(2, 1, 0), dvec3(1, 4, 0));
    expectNear(end, dvec3(1, 2, 0), 1e-5, "the end keeps its distance and points at the target");
    expectNear(pivotPoint(chain[0]), dvec3(1, 1, 0), 1e-12, "the pivot");
}

TEST_F(ChainReachTest, AStraightChainBendsToAReachableTarget)
{
    const std::vector<Tool*> chain = chainOf({dvec3(0, 0, 0), dvec3(1, 0, 0), dvec3(1, 0, 0)});
    const dvec3 target(1.5, 1.8, 0.4);
    const dvec3 end = reach(chain, dvec3(3, 0, 0), target);
    EXPECT_LT(length(end - target), 1e-3);
    expectNear(pivotPoint(chain[0]), dvec3(0, 0, 0), 1e-12, "the topmost pivot");
    // The segments keep their lengths.
    EXPECT_NEAR(length(pivotPoint(chain[1]) - pivotPoint(chain[0])), 1, 1e-5);
    EXPECT_NEAR(length(pivotPoint(chain[2]) - pivotPoint(chain[1])), 1, 1e-5);
    EXPECT_NEAR(length(end - pivotPoint(chain[2])), 1, 1e-5);
}

TEST_F(ChainReachTest, ATargetOutOfReachStretchesTheChainTowardIt)
{
    const std::vector<Tool*> chain = chainOf({dvec3(0, 0, 0), dvec3(1, 0, 0), dvec3(1, 0, 0)});
    const dvec3 direction = normalizedVec3d(dvec3(1, 2, -2));
    const dvec3 end = reach(chain, dvec3(3, 0, 0), direction * 10.0);
    expectNear(end, direction * 3.0, 1e-4, "the end");
    expectNear(pivotPoint(chain[1]), direction, 1e-4, "the first joint");
    expectNear(pivotPoint(chain[2]), direction * 2.0, 1e-4, "the second joint");
}

TEST_F(ChainReachTest, AnOppositeTargetTurnsTheToolHalfAround)
{
    const std::vector<Tool*> chain = chainOf({dvec3(0, 0, 0)});
    const dvec3 end = reach(chain, dvec3(1, 0, 0), dvec3(-3, 0, 0));
    expectNear(end, dvec3(-1, 0, 0), 1e-6, "the end");
    // A half turn: the segment's own axis goes to its opposite, the others stay perpendicular.
    const dmat3 turn = chain[0]->transform.linear();
    EXPECT_NEAR(dmat3Determinant(turn), 1, 1e-9);
    EXPECT_NEAR(turn.axis(0).x, -1, 1e-9);
}

TEST_F(ChainReachTest, AJointOfNoLengthIsNeverTurned)
{
    // The second tool's pivot sits on the first's: the first segment has no length.
    const std::vector<Tool*> chain = chainOf({dvec3(1, 0, 0), dvec3(0, 0, 0)});
    const dvec3 end = reach(chain, dvec3(2, 0, 0), dvec3(1, 3, 0));
    EXPECT_EQ(chain[0]->transform, mat34());
    expectNear(end, dvec3(1, 1, 0), 1e-5, "the end, turned by the second tool alone");
}

TEST_F(ChainReachTest, AConstrainedToolTurnsOnlyAboutItsAxis)
{
    const std::vector<Tool*> chain = chainOf({dvec3(0, 0, 0), dvec3(1, 0, 0)});
    chain[0]->rotationConstraint = vec3(0, 0, 1);
    const dvec3 end = reach(chain, dvec3(2, 0, 0), dvec3(0, 1, 1.5));
    // The first joint stays in the plane z = 0; the second tool takes the rest of the way.
    EXPECT_NEAR(pivotPoint(chain[1]).z, 0, 1e-9);
    EXPECT_NEAR(length(pivotPoint(chain[1])), 1, 1e-9);
    EXPECT_GT(end.z, 0.5);
}

TEST_F(ChainReachTest, AnEmptyChainDoesNothing)
{
    std::vector<mat34> frames;
    placeTransformsAlongPolyline({}, frames, vec3(), vec3(1, 0, 0));
    EXPECT_TRUE(frames.empty());
}

} // namespace
} // namespace tav::test
