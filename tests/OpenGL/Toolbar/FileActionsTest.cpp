// The file, help and window buttons and the actions other code queues: the shader-playground
// export opens its page before the clipboard takes the text, which is used up; a tool box's
// ToolLoad asks for a file only for a box with a checked button; the headset request follows the
// button that shows it; the URL entries open the address their name holds.

#include "Communicate.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Toolbar/UIFileActions.h"
#include "OpenGL/Toolbar/WebAddresses.h"
#include "OpenGL/Visuals/GLVisual.h"
#include "OpenGL/Headset/VRStruct.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

class FileActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UI::instance();
        uiActionQueue.clear();
        for (uiToolBox* box : UI::instance().toolBoxes)
            for (uiImageButton* button : box->buttons)
                button->checked = false;
    }
    void TearDown() override
    {
        uiActionQueue.clear();
        for (uiToolBox* box : UI::instance().toolBoxes)
            for (uiImageButton* button : box->buttons)
                button->checked = false;
        UI::instance().pendingClipboardText.clear();
        VR_STRUCT::instance().requested = false;
    }
};

TEST_F(FileActionsTest, TheExportOpensThePageFirstThenTheClipboardTakesTheTextOnce)
{
    Communicate& bus = Communicate::instance();
    std::vector<std::string> emitted;
    const QMetaObject::Connection url =
        QObject::connect(&bus, &Communicate::OpenURL, [&](std::string address) { emitted.push_back("url " + address); });
    const QMetaObject::Connection copy = QObject::connect(
        &bus, &Communicate::CopyTextToClipboard, [&](std::string text) { emitted.push_back("copy " + text); });
    UI::instance().pendingClipboardText = "float sdScene(vec3 p);";
    uiActionQueue.push_back(openShadertoyExport);
    runDeferredActions();
    EXPECT_EQ(emitted, (std::vector<std::string>{std::string("url ") + webAddress(WebPage::ShaderPlayground),
                                                 "copy float sdScene(vec3 p);"}));
    EXPECT_TRUE(UI::instance().pendingClipboardText.empty());

    // A second export without a new text still opens the page and copies the empty text.
    emitted.clear();
    uiActionQueue.push_back(openShadertoyExport);
    runDeferredActions();
    EXPECT_EQ(emitted, (std::vector<std::string>{std::string("url ") + webAddress(WebPage::ShaderPlayground), "copy "}));
    QObject::disconnect(url);
    QObject::disconnect(copy);
}

// ToolLoad is a checkable button of the boxes' shared group: a press checks it and asks for a file
// for its box; pressed while checked it unchecks, and with no box checked nothing is asked.
TEST_F(FileActionsTest, ToolLoadAsksForAToolFileOnlyForACheckedBox)
{
    QSignalSpy loads(&Communicate::instance(), &Communicate::tool_load);
    uiImageButton* load = UI::instance().toolBoxSection->buttons[uiToolBox::TOOL_LOAD];
    load->click();
    runDeferredActions();
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first().at(0).value<void*>(), UI::instance().toolBoxSection);
    load->click();
    EXPECT_FALSE(load->checked);
    runDeferredActions();
    EXPECT_EQ(loads.size(), 1) << "no box holds a checked button";
}

TEST_F(FileActionsTest, TheHeadsetButtonSwitchesTheRequestItShows)
{
    VR_STRUCT& vr = VR_STRUCT::instance();
    UI::instance().OculusOff->click();
    runDeferredActions();
    EXPECT_TRUE(vr.requested);
    UI::instance().OculusOn->click();
    runDeferredActions();
    EXPECT_FALSE(vr.requested);
}

TEST_F(FileActionsTest, TheWebEntriesOpenTheAddressTheirNameHolds)
{
    QSignalSpy urls(&Communicate::instance(), &Communicate::OpenURL);
    UI& ui = UI::instance();
    for (uiButton* entry : std::initializer_list<uiButton*>{ui.Help, ui.ReportBug, ui.GetInstantMeshes})
        entry->click();
    runDeferredActions();
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls[0].at(0).value<std::string>(), webAddress(WebPage::Tutorials));
    EXPECT_EQ(urls[1].at(0).value<std::string>(), webAddress(WebPage::Contact));
    EXPECT_EQ(urls[2].at(0).value<std::string>(), webAddress(WebPage::RemesherDownload));
    EXPECT_EQ(ui.Help->text, " Help");
}

} // namespace
} // namespace tav::test
