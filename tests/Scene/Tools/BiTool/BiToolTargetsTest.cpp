// Pairing two-target tools: which ends point at which, the primary mark, and one history step that
// undoes to the pairs before it.

#include "Scene/SceneFixtures.h"

#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/BiTool/BiToolTargets.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class BiToolTargetsTest : public SceneTest {
protected:
    BiToolSimple* addEnd() { return static_cast<BiToolSimple*>(root->addChild(new BiToolSimple())); }
};

TEST_F(BiToolTargetsTest, PairingBindsBothEndsAndUndoesToTheFormerPartners)
{
    BiToolSimple* t0 = addEnd();
    BiToolSimple* t1 = addEnd();
    BiToolSimple* x = addEnd();
    history.clearCommands();

    setBiToolTargets(t0, t1);
    EXPECT_EQ(t0->target, t1);
    EXPECT_EQ(t1->target, t0);
    EXPECT_TRUE(t0->primary) << "neither had the mark";
    EXPECT_FALSE(t1->primary);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->kind, 14);
    EXPECT_EQ(history.last()->name(), "Set Targets");
    EXPECT_TRUE(history.last()->done);

    // t1 pairs anew with x: t0 loses its partner, and the undo gives both pairs back as they were.
    setBiToolTargets(x, t1);
    EXPECT_EQ(x->target, t1);
    EXPECT_EQ(t1->target, x);
    EXPECT_EQ(t0->target, nullptr);
    EXPECT_TRUE(x->primary) << "neither of the new pair had the mark";
    EXPECT_FALSE(t1->primary);
    history.moveTo(0);
    EXPECT_EQ(t0->target, t1);
    EXPECT_EQ(t1->target, t0);
    EXPECT_EQ(x->target, nullptr);
    history.moveTo(-1);
    for (BiToolSimple* end : {t0, t1, x})
        EXPECT_EQ(end->target, nullptr);
    EXPECT_TRUE(t0->primary) << "the marks are not part of the step";
    history.moveTo(1);
    EXPECT_EQ(x->target, t1);
    EXPECT_EQ(t0->target, nullptr);
}

TEST_F(BiToolTargetsTest, UnpairingPartsBothEndsAndNeedsAPair)
{
    BiToolSimple* t0 = addEnd();
    BiToolSimple* t1 = addEnd();
    history.clearCommands();
    setBiToolTargets(t0, nullptr);
    EXPECT_EQ(history.count(), 0) << "an unpaired end pushes nothing";
    setBiToolTargets(t0, t0);
    EXPECT_EQ(history.count(), 0) << "an end is never its own partner";
    EXPECT_EQ(t0->target, nullptr);

    t0->primary = true;
    t1->primary = true;
    setBiToolTargets(t0, t1);
    EXPECT_TRUE(t0->primary && t1->primary) << "both marks stay";
    setBiToolTargets(t1, nullptr);
    EXPECT_EQ(t0->target, nullptr);
    EXPECT_EQ(t1->target, nullptr);
    ASSERT_EQ(history.count(), 2);
    EXPECT_EQ(history.last()->kind, 15);
    EXPECT_EQ(history.last()->name(), "Reset Targets");
    history.moveTo(0);
    EXPECT_EQ(t0->target, t1);
    EXPECT_EQ(t1->target, t0);
    history.moveTo(1);
    EXPECT_EQ(t0->target, nullptr);

    // A destroyed end leaves its partner without one instead of pointing at it.
    setBiToolTargets(t0, t1);
    history.clearCommands();
    delete t1;
    EXPECT_EQ(t0->target, nullptr);
}

TEST(BiToolTargetsDeathTest, OnlyTwoTargetToolsPair)
{
    EXPECT_DEATH(setBiToolTargets(nullptr, nullptr), "t0 && t0->isBiTool\\(\\)");
}

} // namespace
} // namespace tav::test
