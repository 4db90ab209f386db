// The simulated cloth's switch, the set of simulated cloth, and how it follows its tool's frame.

#include "Scene/Elements/Mesh/Cloth/SimCloth.h"

#include "Math/TransformFixtures.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <memory>

namespace tav::test {
namespace {

using SimClothTest = MeshTest;

TEST_F(SimClothTest, TheSwitchEntersAndLeavesTheSetOfSimulatedCloth)
{
    const size_t before = SimCloth::simulated().size();
    auto cloth = std::make_unique<SimCloth>();
    cloth->setSimulate(true);
    EXPECT_TRUE(cloth->simulate);
    EXPECT_EQ(SimCloth::simulated().count(cloth.get()), 1u);
    cloth->refreshPending = false;
    {
        const SimCloth copy(*cloth);
        EXPECT_EQ(SimCloth::simulated().size(), before + 1) << "a copy is not entered";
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
    SimCloth cloth;
    cloth.setSimulate(true);
    cloth.refreshPending = false;
    const mat34 first = transform(rotationZ(0.5), dvec3(1, 2, 3)), second = transform(dmat3(), dvec3(0, 0, 1));
    ++gFrameNumber;
    cloth.followToolFrame(first);
    ++gFrameNumber;
    cloth.followToolFrame(second);
    EXPECT_EQ(cloth.matrix, second);
    EXPECT_EQ(cloth.previousMatrix, first);
    EXPECT_EQ(cloth.updatedFrame, gFrameNumber);

    cloth.setSimulate(false);
    cloth.setSimulate(true);
    ++gFrameNumber;
    cloth.followToolFrame(first);
    EXPECT_EQ(cloth.previousMatrix, first) << "a restart forgets the motion";
    EXPECT_FALSE(cloth.refreshPending) << "taken by the update";
}

} // namespace
} // namespace tav::test
