// The on-screen information lines, whole, for the states that change them: the block, the mode and
// action shown while idle, the IK level, the options of tool actions, projection, symmetry and snap.

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/File/Records/LoadProgress.h"
#include "Scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

// Checks the text, and in places the colour, of the information lines a view builds for its
// current state. SetUp puts the shared action, rendering and scene state at a known baseline. Each
// test then changes a few fields and calls texts(), which has the view rebuild infoLines and
// copies out the strings. The colour checks read infoLines directly, so they must follow a texts()
// call.
class GLViewInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ActStruct& actions = ActStruct::instance();
        actions.setAction(ActionInsert);
        actions.selectionLevel = SelectElement;
        // The fraction shows that the rate is cut, not rounded: 59.7 reads "FPS 59".
        Rendering::instance().FramesPerSecond = 59.7f;
        Rendering::instance().Groups = true;
        Scene::instance().toolMap.clear();
    }
    void TearDown() override
    {
        // A block left on would reduce the lines of later tests to its title alone.
        actionsBlocked = false;
        blockTitle.clear();
        Rendering::instance().Time = saved.time;
        Rendering::instance().FramesPerSecond = saved.fps;
        ActStruct::instance() = saved.actions;
    }

    // The texts of the lines from the fourth on (after the frame rate, the counts and the mode).
    std::vector<std::string> texts(size_t from = 0)
    {
        // Rebuilds on every call, so a field changed between two calls shows in the second. `from`
        // is the number of leading lines to skip: 2 starts at the mode, 3 at the action. The
        // result is empty if there are no more lines than that.
        view.buildInfoText();
        std::vector<std::string> result;
        for (size_t i = from; i < view.infoLines.size(); ++i)
            result.push_back(view.infoLines[i].text);
        return result;
    }

    GLView view;

private:
    // The initialisers run while the fixture is constructed, before SetUp changes the singletons,
    // so they hold the values from before the test.
    struct {
        double time = Rendering::instance().Time;
        float fps = Rendering::instance().FramesPerSecond;
        ActStruct actions = ActStruct::instance();
    } saved;
};

using Lines = std::vector<std::string>;

TEST_F(GLViewInfoTest, ABlockShowsItsTitleWithDotsCyclingOncePerSecond)
{
    actionsBlocked = true;
    blockTitle = "Loading";
    // The dots are the whole eighths of the current second: 0.49 * 8 = 3.92 gives three, 0.99 * 8
    // = 7.92 gives seven, and a full second starts again at none.
    Rendering::instance().Time = 3.49;
    EXPECT_EQ(texts(), Lines{"Loading ..."});
    ASSERT_EQ(view.infoLines.size(), 1u);
    EXPECT_EQ(view.infoLines[0].colour, 0xbb01c5fdu);
    Rendering::instance().Time = 7.99;
    EXPECT_EQ(texts(), Lines{"Loading ......."});
    Rendering::instance().Time = 8.0;
    EXPECT_EQ(texts(), Lines{"Loading "});
}

// While the reader works through a scene file the block's line tells how far it has come.
TEST_F(GLViewInfoTest, ASceneFileBeingReadShowsItsProgress)
{
    actionsBlocked = true;
    blockTitle = "Loading";
    Rendering::instance().Time = 3.25;
    fileLoadPercent.store(42);
    EXPECT_EQ(texts(), Lines{"Loading 42% .."});
    // A negative percentage takes the number out of the line. The dots stay at two, since 0.25 * 8
    // = 2.
    fileLoadPercent.store(-1);
    EXPECT_EQ(texts(), Lines{"Loading .."});
}

// After the view regained the focus the current code is idle: the selected Smooth is shown.
TEST_F(GLViewInfoTest, IdleShowsTheSelectedActionWithItsSelectionMode)
{
    ActStruct& actions = ActStruct::instance();
    actions.setAction(ActionSmooth);
    // Set after setAction so that selected and current differ: "Smooth" can then only come from
    // the selected code.
    actions.current = ActionIdle;
    actions.selectionLevel = SelectPatch;
    EXPECT_EQ(texts(),
              (Lines{"FPS 59", "Objects 0/0/0", "SCULPT", "Smooth", "Sel: Patch", "Groups", "Proj: Same Depth",
                     "Frame: Object"}));
    const uint32_t grey = 0xaacccccc, amber = 0xee01c5fd, dim = 0xbb01c5fd;
    std::vector<uint32_t> colours;
    for (const InfoLine& line : view.infoLines)
        colours.push_back(line.colour);
    EXPECT_EQ(colours, (std::vector<uint32_t>{grey, grey, amber, amber, dim, dim, grey, grey}));
}

TEST_F(GLViewInfoTest, ToolActionsShowLevelHierarchyAndLinkOption)
{
    view.interacting = 1; // the link option is frozen while interacting
    view.linkedOption = 1;
    EXPECT_EQ(texts(2),
              (Lines{"ASSEMBLE...", "Insert", "To Child", "Rel. To Child", "On Linked", "Groups", "Proj: Same Depth",
                     "Frame: Object"}));
    view.insertionLevel = InsertIntoWorld;
    view.frameMode = 4;
    view.linkedOption = 0;
    Rendering::instance().Groups = false;
    EXPECT_EQ(texts(4),
              (Lines{"To Scene", "Match Hierarchy", "On Single", "Items", "Proj: Same Depth", "Frame: World"}));
    // The frame line still reads World with frameMode back at 0, while insertionLevel stays
    // InsertIntoWorld. Link shows neither the level nor the hierarchy line.
    view.frameMode = 0;
    ActStruct::instance().setAction(ActionLink);
    EXPECT_EQ(texts(2), (Lines{"ASSEMBLE...", "Link", "Unlinked", "Items", "Proj: Same Depth", "Frame: World"}));
    view.interacting = 0;
}

TEST_F(GLViewInfoTest, NamesAreSplitIntoWordsAndTheIKLevelReplacesBase)
{
    ActStruct& actions = ActStruct::instance();
    actions.setAction(ActionPlaceEndsCSGAdd);
    // A run of capitals stays one word up to the capital that starts the next: CSGAdd becomes "CSG
    // Add".
    EXPECT_EQ(texts(3).front(), "Place Ends CSG Add");
    actions.setAction(ActionBase);
    view.chainLevels = 0;
    EXPECT_EQ(texts(3).front(), "IK Base");
    view.chainLevels = 3;
    EXPECT_EQ(texts(3).front(), "IK 3");
}

TEST_F(GLViewInfoTest, ProjectionSymmetryAndSnapLines)
{
    const struct {
        std::array<uint8_t, 3> mirror, rotation;
        int32_t count;
        // Mirror axes are run together, and a rotation follows as its axis and count. The third
        // case keeps a count of 6, but without a rotation axis it is not shown.
        const char* line; // null: no symmetry line
    } cases[] = {{{1, 0, 1}, {0, 1, 0}, 6, "Sym  : xz, ry-6"},
                 {{0, 0, 0}, {0, 0, 1}, 8, "Sym  : rz-8"},
                 {{0, 1, 0}, {0, 0, 0}, 6, "Sym  : y"},
                 {{0, 0, 0}, {0, 0, 0}, 6, nullptr}};
    view.drawProjection = 0;
    for (const auto& c : cases) {
        view.mirrorSymmetry = c.mirror;
        view.rotationSymmetry = c.rotation;
        view.rotationSymmetryCount = c.count;
        const Lines lines = texts();
        // The symmetry line comes last, after the frame line, so the projection is third from the
        // end with it and second without.
        EXPECT_EQ(lines[lines.size() - (c.line ? 3 : 2)], "Proj: ");
        EXPECT_EQ(lines.back(), c.line ? c.line : "Frame: Object");
    }
    view.snapToAxes = 1;
    view.snapToGrid = 1;
    view.snapToSymmetry = 1;
    EXPECT_EQ(texts().back(), "Snap: Axes Grid Sym");
    EXPECT_EQ(view.infoLines.back().colour, 0xaaffffffu);
    view.snapToGrid = 0;
    EXPECT_EQ(texts().back(), "Snap: Axes Sym");
}

} // namespace
} // namespace tav::test
