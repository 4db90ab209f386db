/*
 * Checks the limit on SDFs per tree for a given uniform block size, and the GUI scale's way
 * through the settings file. The second test writes small files, loads them into a live widget,
 * which registers itself as mainWidget, then saves and reads the text back.
 */
#include "OpenGL/GLWidget.h"

#include "DataFolder.h"
#include "SettingsFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(GLWidgetTest, SdfsPerTreeFollowUniformBlockSize)
{
    struct Case {
        GLint blockSize;
        int sdfs;
    };
    // One SDF for each full 256 bytes, at most 200: 51199 / 256 is just under 200 and gives 199,
    // while 65536 / 256 = 256 is capped.
    for (const Case& c : {Case{65536, 200}, Case{16384, 64}, Case{16640, 65}, Case{51200, 200}, Case{51199, 199}})
        EXPECT_EQ(sdfsPerTreeForUniformBlockSize(c.blockSize), c.sdfs) << c.blockSize;
}

// The settings file keeps the GUI zoom (1 / uiScale) between 1 and 4, and the automatic scaling.
TEST(GLWidgetTest, SettingsKeepTheUiScale)
{
    QTemporaryDir folder;
    const std::string savedPath = settingsFilePath;
    settingsFilePath = folder.filePath("vandrelis.xml").toStdString();
    GLWidget widget(nullptr);
    ASSERT_EQ(mainWidget, &widget);
    struct Case {
        const char* text;
        float uiScale;
        bool autoScale;
    };
    // The zoom is clamped first and then inverted: 8 becomes 4, so the scale is 0.25. The last
    // case follows auto="0", so it also shows that a missing attribute turns automatic scaling
    // back on.
    for (const Case& c :
         {Case{"<UIScale value=\"0.5\"/>", 1.0f, true}, Case{"<UIScale value=\"8\"/>", 0.25f, true},
          Case{"<UIScale auto=\"0\" value=\"2\"/>", 0.5f, false}, Case{"<UIScale value=\"nan\"/>", 1.0f, true}}) {
        std::ofstream(settingsFilePath) << "<Vandrelis>" << c.text << "</Vandrelis>";
        loadSettings();
        EXPECT_EQ(widget.uiScale, c.uiScale) << c.text;
        EXPECT_EQ(widget.autoScaleUI, c.autoScale) << c.text;
    }
    ASSERT_TRUE(saveSettings());
    std::ifstream in(settingsFilePath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<UIScale auto=\"1\" value=\"1\"/>"), std::string::npos);
    widget.uiScale = 0.5f;
    ASSERT_TRUE(saveSettings());
    std::ifstream again(settingsFilePath);
    text.str("");
    text << again.rdbuf();
    EXPECT_NE(text.str().find("<UIScale auto=\"1\" value=\"2\"/>"), std::string::npos);
    settingsFilePath = savedPath;
}

} // namespace
