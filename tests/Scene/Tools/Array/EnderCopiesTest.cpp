// The ender's copies: one at every open end, facing outward, sized by the end point's width.

#include "Scene/SceneEditFixtures.h"

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Tools/Array/Ender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tav::test {
namespace {

// Checks the copies an ender makes for open and closed curves. A test builds a curve, addEnder
// hangs an ender for it in the scene, and copiesOf runs the ender's update and drops the leading
// entry, so index 0 is the copy at the stroke's start. The copies are compared with the curve's
// own points, widths and segments, and for open chains explode must give as many children as
// update gave copies.
class EnderCopiesTest : public SceneEditTest {
protected:
    EnderCopiesTest() : SceneEditTest(Scene::instance()) {}

    Ender* addEnder(Curve* curve)
    {
        auto* ender = new Ender(Shared<Element>(curve), newTool(elementOfKind(ElementKindMesh)), mat34(), mat34(), mat34(),
                                Material::DEFAULT_WORDS);
        sceneRoot()->addChild(ender);
        return ender;
    }

    // The item's entries of one frame.
    std::vector<mat34> copiesOf(Ender* ender, std::vector<int32_t>* segments = nullptr)
    {
        std::vector<Tool*> tools;
        std::vector<mat34> matrices;
        std::vector<int32_t> parents, values;
        mat34 W;
        ender->update(tools, matrices, parents, values, true, W, 0, -1);
        if (segments)
            segments->assign(values.begin() + 1, values.end());
        return matrices.empty() ? matrices : std::vector<mat34>(matrices.begin() + 1, matrices.end());
    }
};

const std::vector<vec3> STROKE{vec3(0, 0, 0), vec3(1, 0.5f, 0), vec3(2, 0, 0.5f)};

TEST_F(EnderCopiesTest, AnOpenStrokeGetsACapAtEachEndFacingOutward)
{
    // The widths all differ, so a copy scaled by the wrong point shows: the ends expect 1.0 and
    // 2.0, and the middle 1.5 must appear in neither.
    auto* curve = new Curve(STROKE, {1.0f, 1.5f, 2.0f}, {}, false);
    std::vector<int32_t> segments;
    const std::vector<mat34> copies = copiesOf(addEnder(curve), &segments);
    ASSERT_EQ(copies.size(), 2u);

    const dmat3 start = copies[0].linear(), end = copies[1].linear();
    EXPECT_LT(dmat3Determinant(start), 0.0); // the start cap is mirrored, not turned
    EXPECT_GT(dmat3Determinant(end), 0.0);
    EXPECT_NEAR(matrixUniformScale(start), 1.0, 1e-3);
    EXPECT_NEAR(matrixUniformScale(end), 2.0, 1e-3);
    EXPECT_EQ(copies[0].translation(), dvec3(STROKE.front()));
    EXPECT_EQ(copies[1].translation(), dvec3(STROKE.back()));

    // Each Z points away from the stroke.
    const dvec3 outAtStart = normalizedVec3d(dvec3(STROKE[0] - STROKE[1]));
    // At the end, outward is the stroke's own direction, (1, -0.5, 0.5); at the start it runs
    // against the stroke, (-1, -0.5, 0).
    const dvec3 outAtEnd = normalizedVec3d(dvec3(STROKE[2] - STROKE[1]));
    EXPECT_NEAR(dot(normalizedVec3d(start.axis(2)), outAtStart), 1.0, 1e-3);
    EXPECT_NEAR(dot(normalizedVec3d(end.axis(2)), outAtEnd), 1.0, 1e-3);
    EXPECT_EQ(segments, (std::vector<int32_t>{curve->points[0].segment, curve->points[2].segment}));
}

TEST_F(EnderCopiesTest, EndsPerChain)
{
    const struct {
        const char* what;
        int chains;
        bool closed;
        size_t copies;
    } cases[] = {
        {"closed", 1, true, 0},
        {"three open chains", 3, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* curve = new Curve(STROKE, {}, {}, c.closed);
        // The constructor already made the first chain, so three chains take two appends, moved by
        // 3 and 6 in Y. Two open ends per chain give the 6 copies.
        for (int k = 1; k < c.chains; ++k) {
            std::vector<vec3> moved = STROKE;
            for (vec3& p : moved)
                p.y += float(3 * k);
            curve->appendChain(moved, {}, c.closed);
        }
        curve->changed(0);
        Ender* ender = addEnder(curve);
        EXPECT_EQ(copiesOf(ender).size(), c.copies);
        const std::deque<Tool*> parts = ender->explode();
        if (c.copies == 0) {
            EXPECT_TRUE(parts.empty());
            continue;
        }
        // The copies of all chains arrive under one part, not one part per chain.
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0]->children.size(), c.copies);
        sceneRoot()->addChild(parts[0]);
    }
}

} // namespace
} // namespace tav::test
