// Undo commands of SDF parameters: what each restores and which of them merge.

#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// Gives each test two tools under the root and an empty history. The first command a test pushes
// is then at index 0, and moving to -1 undoes everything.
class SDFCommandsTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        tool = addSDFTool(root.get());
        other = addSDFTool(root.get());
        history.clearCommands();
    }

    // Edits a parameter of the tool, then records the record from before as the panel does.
    template <class Edit>
    void editOld(SDFTool* target, Edit edit)
    {
        // The command is given only the tool and the old record, so the edit must already be in
        // the tool when the command is built.
        const SDFPrimitive before = target->primitive;
        edit(target->primitive);
        history.pushCommand(std::make_unique<CommandSDFSaveOld>(target, before));
    }

    SDFTool* tool = nullptr;
    SDFTool* other = nullptr;
};

TEST_F(SDFCommandsTest, ConsecutiveSavesOfOneToolMergeAndUndoToTheFirstValues)
{
    tool->primitive.priority = 2;
    const SDFPrimitive original = tool->primitive;
    SDFPrimitive edited = original;
    edited.dims.x = 1.0f;
    // Parameter 1 covers dims.x, and the mask limits the save to it.
    tool->saveParameters({1}, edited);
    edited.dims.x = 2.0f;
    tool->primitive.priority = 5; // a renumbering between the two edits
    // The edited record still carries priority 2, but the mask leaves priority out, so the tool
    // keeps 5.
    tool->saveParameters({1}, edited);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(tool->primitive.dims.x, 2.0f);

    // The merged step keeps the state before the first save and the state after the last. Priority
    // therefore returns to 2 and comes back as 5, though neither save named it.
    history.moveTo(-1);
    EXPECT_EQ(tool->primitive.dims.x, original.dims.x);
    EXPECT_EQ(tool->priority(), 2);
    history.moveTo(0);
    EXPECT_EQ(tool->primitive.dims.x, 2.0f);
    EXPECT_EQ(tool->priority(), 5);

    // Same mask and same values, but another tool, so it is a step of its own.
    other->saveParameters({1}, edited);
    EXPECT_EQ(history.count(), 2);
}

TEST_F(SDFCommandsTest, MaskedSavesChangeOnlyTheMaskedParameters)
{
    SDFPrimitive edited;
    edited.shape = 2;
    edited.operation = 4;
    edited.dims = vec3(5, 5, 5);
    tool->primitive.dims = vec3(1, 2, 3);
    // Parameter 0 is the shape and 21 the operation. The edited dims of (5, 5, 5) are not in the
    // mask and must not reach the tool.
    tool->saveParameters({0, 21}, edited);
    EXPECT_EQ(tool->primitive.shape, 2);
    EXPECT_EQ(tool->primitive.operation, 4);
    EXPECT_EQ(tool->primitive.dims, vec3(1, 2, 3));
}

TEST_F(SDFCommandsTest, OldStyleSavesMergeOnlyForTheSameFirstParameter)
{
    // Both saves differ first in dims.x, so they merge. The operation and the shape are different
    // first parameters and add a step each, three in all.
    editOld(tool, [](SDFPrimitive& p) { p.dims.x = 1; });
    editOld(tool, [](SDFPrimitive& p) { p.dims.x = 2; });
    EXPECT_EQ(history.count(), 1);
    editOld(tool, [](SDFPrimitive& p) { p.operation = 4; });
    editOld(tool, [](SDFPrimitive& p) { p.shape = 3; });
    ASSERT_EQ(history.count(), 3);
    EXPECT_EQ(static_cast<CommandSDFSaveOld*>(entry(1))->firstDifference, SDFPrimitive::OPERATION_PARAMETER);
    EXPECT_EQ(static_cast<CommandSDFSaveOld*>(entry(2))->firstDifference, 0);
    EXPECT_EQ(entry(2)->name(), "SDF Parameters");

    // Undoes the shape and the operation, and leaves the merged dims edit applied.
    history.moveTo(0);
    EXPECT_EQ(tool->primitive.shape, 0);
    EXPECT_EQ(tool->primitive.operation, SDF_ADD);
    history.moveTo(-1);
    EXPECT_EQ(tool->primitive.dims.x, 0.0f);
}

TEST_F(SDFCommandsTest, MaskCommandsMergeForTheSameToolAndMask)
{
    // The later command is asked about the earlier one, and neither is pushed. Masks must be
    // equal: {1, 2} contains {1} and still doesn't merge.
    const struct {
        SDFTool* second;
        std::deque<uint8_t> mask;
        bool merges;
    } cases[] = {{tool, {1}, true}, {tool, {1, 2}, false}, {other, {1}, false}};
    for (const auto& c : cases) {
        CommandSDFParametersMask first(tool, {1});
        CommandSDFParametersMask second(c.second, c.mask);
        EXPECT_EQ(second.canMerge(&first), c.merges);
    }
}

TEST_F(SDFCommandsTest, PrioritySnapshotsNeverMergeAndRestoreBothValues)
{
    tool->primitive.priority = 3;
    tool->primitive.groupCount = 1;
    // The snapshot is pushed before the change it guards, since it is given no old record and
    // takes the tool's present values.
    history.pushCommand(std::make_unique<CommandSDFSavePriorityGroup>(tool));
    tool->primitive.priority = 4;
    history.pushCommand(std::make_unique<CommandSDFSavePriorityGroup>(tool));
    // This follows the last snapshot, so the redo to 0 works only if undoing picks up the values
    // it replaces.
    tool->primitive.groupCount = 0;
    EXPECT_EQ(history.count(), 2);
    history.moveTo(-1);
    EXPECT_EQ(tool->priority(), 3);
    EXPECT_EQ(tool->primitive.groupCount, 1);
    history.moveTo(1);
    EXPECT_EQ(tool->priority(), 4);
    EXPECT_EQ(tool->primitive.groupCount, 0);
}

TEST_F(SDFCommandsTest, MapSavesKnowTheirFirstChangedValue)
{
    SDFMapTool* map = static_cast<SDFMapTool*>(root->addChild(new SDFMapTool("", mat34(), mat34(), Material())));
    const SDFMapParameters before = map->parameters;
    map->parameters.scale = 2.0f;
    // Built only to read its first difference and never pushed; the scale is value 0.
    EXPECT_EQ(CommandSDFMapSave(map, before).firstDifference, 0);
    map->parameters = before;
    map->parameters.clipMax.y = 0.5f;
    // Drops what adding the map recorded, so that the next command is entry 0.
    history.clearCommands();
    history.pushCommand(std::make_unique<CommandSDFMapSave>(map, before));
    EXPECT_EQ(static_cast<CommandSDFMapSave*>(entry(0))->firstDifference, 5);
    // The second save starts from the dragged 0.5, as in a continuing drag. Both differ first at
    // value 5 and merge, so undo gives the original 1.0 and not 0.5.
    const SDFMapParameters dragged = map->parameters;
    map->parameters.clipMax.y = 0.7f;
    history.pushCommand(std::make_unique<CommandSDFMapSave>(map, dragged));
    EXPECT_EQ(history.count(), 1);
    history.moveTo(-1);
    EXPECT_EQ(map->parameters.clipMax.y, 1.0f);
}

} // namespace
} // namespace tav::test
