// The mannequin demo scene: one skeleton of bones from the pelvis, every limb a mesh bound to the
// bone whose segment it covers, so that posing a bone carries exactly the limbs beyond it.

#include "Scene/SceneEditFixtures.h"

#include "DemoSceneRecipe.h"

#include "Math/Rotation.h"
#include "Scene/Tools/Bone/Bone.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Builds the mannequin recipe into a fresh scene for each test and sorts its tools into bones and
// limbs. One test reads the parent links to prove a single skeleton with leaf limbs; the other
// turns a bone and compares the limbs' world positions before and after.
class MannequinSceneTest : public SceneEditTest {
protected:
    void SetUp() override
    {
        SceneEditTest::SetUp();
        const std::vector<DemoSceneRecipe> recipes = mannequinRecipes();
        // A fatal failure here ends the set-up before front() could read an empty list.
        ASSERT_EQ(recipes.size(), 1u);
        EXPECT_STREQ(recipes.front().path, "Mannequin/Mannequin01.tvs");
        recipes.front().build(scene);
        // A tool that is neither a bone nor holds an element lands in neither list.
        Scene::forEachTool(sceneRoot(), [&](Tool* tool) {
            if (tool->isBone())
                bones.push_back(tool);
            else if (tool->element())
                limbs.push_back(tool);
        });
    }

    std::vector<Tool*> bones;
    std::vector<Tool*> limbs;
};

TEST_F(MannequinSceneTest, IsOneSkeletonWithEveryLimbBoundToABone)
{
    ASSERT_GE(bones.size(), 15u);
    int chainTops = 0;
    for (Tool* bone : bones) {
        if (static_cast<Bone*>(bone)->isChainTop())
            ++chainTops;
        else
            EXPECT_TRUE(bone->Parent->isBone()) << "a bone outside the skeleton";
    }
    // Two tops would mean two separate skeletons, even with every other bone correctly parented.
    EXPECT_EQ(chainTops, 1);

    ASSERT_GE(limbs.size(), 10u);
    for (Tool* limb : limbs) {
        ASSERT_NE(limb->Parent, nullptr);
        EXPECT_TRUE(limb->Parent->isBone()) << "a limb not bound to a bone";
        EXPECT_TRUE(limb->children.empty());
    }
}

// Turning one shoulder moves the arm beyond it and nothing else.
TEST_F(MannequinSceneTest, PosingABoneCarriesTheLimbsBeyondIt)
{
    Tool* shoulder = nullptr;
    // The grandparent is read only once the parent is known to be a bone. If several bones match,
    // the last one visited wins.
    for (Tool* bone : bones)
        if (!bone->children.empty() && bone->Parent->isBone() && bone->Parent->Parent->isBone()
            && bone->worldMatrix().translation().x > 0.15 && bone->worldMatrix().translation().y > 1.3)
            shoulder = bone;
    ASSERT_NE(shoulder, nullptr) << "no left shoulder";

    // Taken before the turn and in the order of limbs, so that index i names the same limb in
    // both.
    std::vector<dvec3> before;
    for (Tool* limb : limbs)
        before.push_back(limb->worldMatrix().translation());
    shoulder->transform = composeTransforms(toMat34(rotationZ(1.2)), shoulder->transform);

    int moved = 0;
    for (size_t i = 0; i < limbs.size(); ++i) {
        bool beyond = false;
        // The walk starts at the limb's own parent, so a limb bound directly to the shoulder
        // counts as beyond it.
        for (const Tool* up = limbs[i]->Parent; up; up = up->Parent)
            beyond = beyond || up == shoulder;
        const double shift = length(limbs[i]->worldMatrix().translation() - before[i]);
        if (beyond) {
            EXPECT_GT(shift, 0.05) << "limb " << i;
            ++moved;
        } else {
            EXPECT_LT(shift, 1e-12) << "limb " << i;
        }
    }
    // Guards the choice of bone too: turning the forearm's bone instead would carry two limbs, not
    // three.
    EXPECT_EQ(moved, 3) << "upper arm, forearm and hand";
}

} // namespace
} // namespace tav::test
