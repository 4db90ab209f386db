// The toolbar tree as the shell uses it: the five tool boxes with their views, buttons found by id,
// the file and insert menus in their columns with their icons, the recent-file entries and their
// deferred handlers.

#include "OpenGL/Toolbar/UI.h"
#include "Communicate.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolbarSnapshot.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Base/Settings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test leaves the toolbar as it found it: the recent-file entries keep the names they were given.
class UITest : public ::testing::Test {
protected:
    void TearDown() override { toolbar.restore(); }

    // GoogleTest builds a new fixture for every test, so this member exists before the body
    // touches a button, and TearDown restores from it even when an ASSERT ends the body early.
    tav::test::ToolbarSnapshot toolbar;
};

TEST_F(UITest, TheFiveToolBoxesOwnTheirViewsInOrder)
{
    UI& ui = UI::instance();
    // Fatal on a mismatch, because the loop below indexes entries 0 to 4 and a shorter list would
    // be read past its end.
    ASSERT_EQ(ui.toolBoxes.size(), 5u);
    const std::pair<const char*, int32_t> expected[] = {{"Tool", tav::ToolViewTool},
                                                        {"Item", tav::ToolViewItem},
                                                        {"Axis", tav::ToolViewAxis},
                                                        {"Section", tav::ToolViewSection},
                                                        {"Alpha", tav::ToolViewAlpha}};
    for (size_t i = 0; i < 5; ++i) {
        const uiToolBox* box = ui.toolBoxes[i];
        EXPECT_EQ(box->name, expected[i].first);
        EXPECT_EQ(box->view->kind, expected[i].second);
        // Compares pointers, so the lookup by kind has to return the very view the box holds; a
        // second view of the same kind would fail here.
        EXPECT_EQ(tav::toolViewOfKind(expected[i].second), box->view);
        EXPECT_TRUE(box->view->inToolBox);
    }
    EXPECT_EQ(uiToolBox::activeToolBox(false), nullptr) << "no box starts picking";
    EXPECT_EQ(ui.toolBoxTool, ui.toolBoxes[0]);
    EXPECT_TRUE(ui.toolBoxTool->highlight);
    EXPECT_FALSE(ui.toolBoxItem->highlight);
    EXPECT_EQ(ui.toolBoxTool->view->preview->Width, tav::ToolView::PREVIEW_SIZE);

    // All boxes' buttons share one free group: checking one box's button unchecks another's.
    uiImageButton* pick = ui.toolBoxItem->buttons[2];
    uiImageButton* load = ui.toolBoxTool->buttons[1];
    EXPECT_EQ(pick->id, "ToolPick");
    // The order matters: the pick in the Item box is checked first, so that checking the load
    // button in the Tool box has something to uncheck. The active box then follows the checked
    // button from Item to Tool.
    pick->setChecked(true, false);
    load->setChecked(true, false);
    EXPECT_FALSE(pick->checked);
    EXPECT_EQ(uiToolBox::activeToolBox(false), ui.toolBoxTool);
    // Takes the check off again, so that no box is left active, as at the start of the test.
    load->setChecked(false, false);
    EXPECT_FALSE(ui.toolBoxTool->buttons[3]->checkable) << "ToolRegister is a plain command";
}

TEST_F(UITest, ButtonsAreFoundByTheirIds)
{
    UI& ui = UI::instance();
    for (const char* id : {"Insert", "PlaceEnds", "PlaceCenter", "InsertPaint", "Multiply", "DistributeOnSurface",
                           "ResetVelocities", "LockSizeWithZoom", "Recent0", "Recent7"}) {
        const uiButton* button = ui.button(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->id, id);
    }
    // An unknown id gives null, so a caller has to test the result before using it.
    EXPECT_EQ(ui.button("NoSuchButton"), nullptr);
    EXPECT_TRUE(ui.button("Insert")->checked) << "Insert starts the placement group";
    EXPECT_EQ(ui.button("Insert")->group, ui.button("DistributeOnSurface")->group);
    EXPECT_FALSE(ui.button("ResetVelocities")->checkable);
    EXPECT_TRUE(ui.button("LockSizeWithZoom")->checkable);
}

TEST_F(UITest, TheSculptColumnOpensWithTheFileMenuAndTheAssembleColumnWithTheInsertTools)
{
    UI& ui = UI::instance();
    ASSERT_NE(ui.fileMenu, nullptr);
    EXPECT_EQ(ui.fileMenu->current, ui.button("FileMenu"));
    std::vector<std::string> entries;
    for (const uiButton* entry : ui.fileMenu->items) {
        entries.push_back(entry->id);
        // File entries carry no parent menu, unlike the insert tools further down, whose
        // parentMenu is the insert menu.
        EXPECT_EQ(entry->parentMenu, nullptr) << entry->id;
        EXPECT_FALSE(entry->checked) << entry->id;
    }
    // Twelve commands fill indices 0 to 11, which puts the separator at 12 and the eight
    // recent-file entries at 13 to 20. The separator is itself held as a uiButton, so the loop
    // above reads it like the others.
    EXPECT_EQ(entries,
              (std::vector<std::string>{
                  "Start",          "Open",    "Save",     "SaveAs",  "RenderToFile",     "Help",    "ReportBug",
                  "ReleaseHistory", "License", "Controls", "ResetUI", "GetInstantMeshes", "",        "Recent0",
                  "Recent1",        "Recent2", "Recent3",  "Recent4", "Recent5",          "Recent6", "Recent7"}));
    EXPECT_EQ(ui.fileMenu->items[12], ui.fileMenuSeparator);
    EXPECT_EQ(ui.button("SaveAs")->name, "Save As");
    for (const char* id : {"License", "ReleaseHistory", "Controls"})
        EXPECT_TRUE(ui.button(id)->checkable) << id;
    for (const char* id : {"Start", "Open", "Undo", "Redo"})
        EXPECT_FALSE(ui.button(id)->checkable) << id;

    // A column's entries as the ids of their faces, "|" for a separator.
    const auto faces = [](const uiLayout& column) {
        std::vector<std::string> ids;
        // A menu counts as the button it currently shows, so the result depends on which tool was
        // last chosen there. An entry that is no menu, button or separator becomes "?", which no
        // expected list contains, so an unforeseen kind fails the comparison instead of being
        // skipped.
        for (uiBase* entry : column.items)
            if (auto* menu = dynamic_cast<_uiMenuBase*>(entry))
                ids.push_back(menu->current->id);
            else if (auto* button = dynamic_cast<uiButton*>(entry))
                ids.push_back(button->id);
            else
                ids.push_back(dynamic_cast<uiSeparator*>(entry) ? "|" : "?");
        return ids;
    };
    ASSERT_NE(ui.sculptColumn, nullptr);
    EXPECT_EQ(ui.sculptColumn->vertical, 1);
    // Checks the menu object itself; the list of faces below compares only the id of the button it
    // shows.
    EXPECT_EQ(ui.sculptColumn->items[0], ui.fileMenu);
    EXPECT_EQ(faces(*ui.sculptColumn),
              (std::vector<std::string>{"FileMenu", "Undo", "Redo", "|", "Add", "AddStampCenter", "ScaleDirection",
                                        "Paint", "|", "ClosedContour", "SmoothDraw", "DrawStroke", "RadiusUniform",
                                        "|", "Groups"}));

    ASSERT_NE(ui.assembleColumn, nullptr);
    EXPECT_EQ(ui.assembleColumn->items[0], ui.insertMenu);
    EXPECT_EQ(faces(*ui.assembleColumn),
              (std::vector<std::string>{"Insert", "CSGUnion", "CSGAlternateAdd", "SetParent", "|", "Move",
                                        "ObjectPivot", "|", "MatchMaterial", "Link", "RemoveCollision", "|",
                                        "NormalOrientation", "AddToChild", "RelativeToChild"}));
    ASSERT_EQ(ui.insertMenu->items.size(), 7u);
    for (const uiButton* tool : ui.insertMenu->items) {
        EXPECT_EQ(tool->parentMenu, ui.insertMenu) << tool->id;
        EXPECT_EQ(tool->group, assembleToolGroup) << tool->id;
    }
    EXPECT_EQ(ui.insertMenu->items.back()->id, "DistributeOnSurface");
    EXPECT_EQ(ui.insertMenu->current->id, "Insert");
    EXPECT_EQ(sculptToolGroup, ui.button("Add")->group);
    // With separate groups, choosing a sculpt brush does not uncheck the chosen assemble tool.
    EXPECT_NE(sculptToolGroup, assembleToolGroup);
}

// The icons come from the resources, fitted into 34 x 34 (the logo at its own size); buttons
// whose icon file is the same share one texture, which keeps its pixels for a later GL context.
TEST_F(UITest, IconButtonsShareTheTextureOfTheirFile)
{
    UI& ui = UI::instance();
    // The cast is unchecked and the lookup result is dereferenced at once, so pass only ids of
    // existing image buttons; an entry such as Recent0 is a uiTextButton and must not be used
    // here.
    const auto icon = [&](const char* id) { return static_cast<uiImageButton*>(ui.button(id))->icon; };
    for (const char* id : {"Undo", "Redo", "Insert", "PlaceEnds", "PlaceCenter", "Duplicate", "Multiply"}) {
        ASSERT_TRUE(icon(id)) << id;
        EXPECT_FALSE(icon(id)->loadFailed) << id;
        EXPECT_EQ(icon(id)->width(), 34) << id;
        EXPECT_EQ(icon(id)->height(), 34) << id;
        EXPECT_TRUE(icon(id)->keepData) << id;
    }
    // Compares the addresses behind the two handles: equal size or pixels would not be enough,
    // both buttons must hold the same texture object.
    EXPECT_EQ(icon("Insert").object, icon("InsertPaint").object);
    EXPECT_EQ(icon("Multiply").object, icon("DistributeOnSurface").object);
    EXPECT_NE(icon("Insert").object, icon("PlaceEnds").object);
    EXPECT_EQ(icon("FileMenu")->width(), 256);
    EXPECT_EQ(icon("FileMenu")->filter, GLenum(GL_NEAREST));
}

TEST_F(UITest, RecentFileEntriesShowTheRecentFilesAndLoadThem)
{
    UI& ui = UI::instance();
    ASSERT_EQ(ui.recentFileButtons.size(), RECENT_FILES_MAX);
    // The list is shared by the whole program, so it is copied here and put back at the end,
    // followed by one more update so that the buttons match it again.
    const std::deque<std::string> saved = recentFiles;
    // Three files for eight buttons: entries 0 to 2 are shown and 3 to 7 hidden.
    recentFiles = {"/scenes/a.tvs", "/scenes/b.tvs", "/scenes/c.obj"};
    ui.updateRecentFiles();
    for (size_t i = 0; i < ui.recentFileButtons.size(); ++i) {
        const uiTextButton* entry = ui.recentFileButtons[i];
        EXPECT_EQ(entry->hidden, i >= 3) << i;
        // Beyond the third entry there is no file to compare with, and indexing the deque there
        // would be out of range.
        if (i < 3)
            EXPECT_EQ(entry->name, recentFiles[i]);
        // The text is the same for shown and hidden entries; the path is carried by the name.
        EXPECT_EQ(entry->text, "#");
    }

    // A spy records only signals emitted after its construction, so it has to exist before the
    // click.
    QSignalSpy loads(&Communicate::instance(), &Communicate::LoadScene);
    // Drops actions left by earlier work, so that the size of 1 checked below counts this click
    // alone.
    uiActionQueue.clear();
    ui.recentFileButtons[1]->click();
    EXPECT_TRUE(loads.isEmpty()) << "the load runs after the frame";
    ASSERT_EQ(uiActionQueue.size(), 1u);
    runDeferredActions();
    ASSERT_EQ(loads.size(), 1);
    // Button 1 loads the second path, which shows that the handler uses its own index and not the
    // first or latest file.
    EXPECT_EQ(loads.first().at(0).value<std::string>(), "/scenes/b.tvs");
    EXPECT_FALSE(loads.first().at(1).toBool());

    // An empty list has to hide even the first entry, which was visible a moment ago.
    recentFiles.clear();
    ui.updateRecentFiles();
    EXPECT_TRUE(ui.recentFileButtons[0]->hidden);
    recentFiles = saved;
    ui.updateRecentFiles();
}

} // namespace
