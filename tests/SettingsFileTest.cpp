// The settings file: the round trip, the version gates, the lists, the camera, the defaults a
// missing or damaged file leaves, and a save that fails.

#include "SettingsFile.h"

#include "DataFolder.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Settings.h"
#include "Scene/RecordFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>

#include <fstream>
#include <sstream>

namespace tav::test {
namespace {

// Every setting the file holds, to compare and to restore.
struct SettingsState {
    // The initialisers read the live globals, so constructing a SettingsState takes a snapshot of
    // the settings at that moment. Tests edit a snapshot and apply it, or compare a fresh one with
    // an earlier one.
    bool capFps = CAP_FPS;
    float fpsMax = FPS_MAX;
    int32_t sdfIterations = Rendering::instance().SDFIterations;
    int32_t ssrRays = Rendering::instance().SSRRays;
    bool showHandles = Rendering::instance().ShowHandles;
    // The order must match targets in apply(), which pairs the two lists by index; a path added to
    // this list alone would index past that array's end.
    std::vector<std::string> paths = {scenesPath,       objectsPath,       texturesPath,     soundsPath,
                                      glslIncludePath,  alphasPath,        preShadersPath,   postShadersPath,
                                      finalShadersPath, objectShadersPath, renderImagesPath, instantMeshesPath};
    std::deque<std::string> recent = recentFiles;
    std::deque<std::string> assets = assetFolders;
    std::string bookmarks = fileDialogBookmarks;

    void apply() const
    {
        CAP_FPS = capFps;
        FPS_MAX = fpsMax;
        Rendering::instance().SDFIterations = sdfIterations;
        Rendering::instance().SSRRays = ssrRays;
        Rendering::instance().ShowHandles = showHandles;
        std::string* targets[] = {&scenesPath,       &objectsPath,       &texturesPath,     &soundsPath,
                                  &glslIncludePath,  &alphasPath,        &preShadersPath,   &postShadersPath,
                                  &finalShadersPath, &objectShadersPath, &renderImagesPath, &instantMeshesPath};
        for (size_t i = 0; i < paths.size(); ++i)
            *targets[i] = paths[i];
        recentFiles = recent;
        assetFolders = assets;
        fileDialogBookmarks = bookmarks;
    }

    // Rates are compared exactly, and the camera is not part of the state, so tests check it
    // separately.
    bool operator==(const SettingsState& o) const
    {
        return capFps == o.capFps && fpsMax == o.fpsMax && sdfIterations == o.sdfIterations && ssrRays == o.ssrRays
            && showHandles == o.showHandles && paths == o.paths && recent == o.recent && assets == o.assets
            && bookmarks == o.bookmarks;
    }
};

// GoogleTest builds a new fixture for each test, so the member saved captures the settings before
// SetUp runs, and TearDown puts them back even after a failed ASSERT. The globals outlive the
// test: a further setting that a test changes must join SettingsState or be restored here.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPath = settingsFilePath;
        settingsFilePath = folder.filePath("vandrelis.xml").toStdString();
        mainView = &view;
    }
    void TearDown() override
    {
        saved.apply();
        settingsFilePath = savedPath;
        // The view dies with the fixture, so the global pointer to it must not outlive the test.
        mainView = nullptr;
    }

    // Binary mode keeps zeros and line ends as given. The temporary stream closes at the end of
    // the statement, so the text is in the file before loadSettings() reads it.
    void writeSettings(const std::string& text) const { std::ofstream(settingsFilePath, std::ios::binary) << text; }
    std::string savedText() const
    {
        std::ifstream in(settingsFilePath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    QTemporaryDir folder;
    GLView view;
    SettingsState saved;
    std::string savedPath;
};

TEST_F(SettingsFileTest, EverySettingSurvivesARoundTrip)
{
    SettingsState set;
    set.capFps = false;
    set.fpsMax = 72.5f;
    set.sdfIterations = 77;
    set.ssrRays = 3;
    set.showHandles = false;
    // The numbers make two swapped paths show, and the quotes, ampersand and angle brackets must
    // be escaped in an XML attribute and come back unchanged.
    for (size_t i = 0; i < set.paths.size(); ++i)
        set.paths[i] = "/data/folder " + std::to_string(i) + " \"quoted\" & <b>";
    set.recent = {"/a/one.tvs", "/b/two.obj", "/c/three four.tvs"};
    set.assets = {"/assets", "/more assets"};
    set.bookmarks = "home##/home/user##";
    set.apply();
    view.camera.mode = 0;
    ASSERT_TRUE(saveSettings());

    SettingsState().apply();
    recentFiles.clear();
    // Loading adds to the asset folders already held, as the list test below shows, so the list
    // has to be empty first.
    assetFolders.clear();
    loadSettings();
    EXPECT_TRUE(SettingsState() == set);
    EXPECT_EQ(view.camera.mode, 0);
}

TEST_F(SettingsFileTest, WriterLayout)
{
    SettingsState state;
    // An empty recent list writes no element at all, while empty bookmarks and paths still write
    // theirs with an empty attribute.
    state.recent.clear();
    state.assets = {"/assets"};
    state.bookmarks = "";
    state.capFps = true;
    state.fpsMax = 200.0f;
    state.paths.assign(12, "");
    state.sdfIterations = 50;
    state.ssrRays = 16;
    state.showHandles = true;
    state.apply();
    ASSERT_TRUE(saveSettings());
    EXPECT_EQ(savedText(),
              "<Vandrelis>\n"
              "    <Version value=\"20250326\"/>\n"
              "    <FPS cap=\"1\" max=\"200\"/>\n"
              "    <Camera type=\"0\"/>\n"
              "    <UIScale auto=\"1\" value=\"1\"/>\n"
              "    <SDFIterations value=\"50\"/>\n"
              "    <SSRRays value=\"16\"/>\n"
              "    <ShowHandles value=\"1\"/>\n"
              "    <Paths>\n"
              "        <Scenes path=\"\"/>\n"
              "        <Objects path=\"\"/>\n"
              "        <Textures path=\"\"/>\n"
              "        <Sounds path=\"\"/>\n"
              "        <GlslInclude path=\"\"/>\n"
              "        <Alphas path=\"\"/>\n"
              "        <PreShaders path=\"\"/>\n"
              "        <PostShaders path=\"\"/>\n"
              "        <FinalShaders path=\"\"/>\n"
              "        <ObjectShaders path=\"\"/>\n"
              "        <RenderImages path=\"\"/>\n"
              "        <InstantMeshes path=\"\"/>\n"
              "    </Paths>\n"
              "    <AssetFolders>\n"
              "        <Folder0 path=\"/assets\"/>\n"
              "    </AssetFolders>\n"
              "    <Bookmarks paths=\"\"/>\n"
              "</Vandrelis>\n");
}

// Version 20191111 spreads the single Shaders folder over the three shader paths, 20191112 reads
// the three separate ones, and 20191110 leaves all three as they were. 20191111x is not a whole
// number and ends like the earlier version. The Scenes path is read in each case.
TEST_F(SettingsFileTest, ShaderFoldersFollowTheVersion)
{
    struct Case {
        const char* version;
        std::string pre, post, final_;
    };
    const char* paths = "<Paths><Shaders path=\"S\"/><PreShaders path=\"A\"/><PostShaders path=\"B\"/>"
                        "<FinalShaders path=\"C\"/><Scenes path=\"scenes\"/></Paths>";
    for (const Case& c : {Case{"20191111", "S", "S", "S"}, Case{"20191110", "old", "old", "old"},
                          Case{"20191112", "A", "B", "C"}, Case{"20191111x", "old", "old", "old"}}) {
        // The globals carry over from one case to the next, so they are reset each time; "old"
        // marks a path that loading did not touch.
        preShadersPath = postShadersPath = finalShadersPath = "old";
        scenesPath.clear();
        writeSettings(std::string("<Tarvisel><Version value=\"") + c.version + "\"/>" + paths + "</Tarvisel>");
        loadSettings();
        EXPECT_EQ(preShadersPath, c.pre) << c.version;
        EXPECT_EQ(postShadersPath, c.post) << c.version;
        EXPECT_EQ(finalShadersPath, c.final_) << c.version;
        EXPECT_EQ(scenesPath, "scenes") << c.version;
    }
}

// File2 is absent, so reading ends after b and File3 is ignored. Folder0 does exist, only without
// a path, so counting goes on to Folder1, and x is added behind the folder already in the list.
TEST_F(SettingsFileTest, ListsStopAtTheFirstMissingPosition)
{
    recentFiles.clear();
    assetFolders = {"kept"};
    writeSettings("<Vandrelis><RecentFiles><File0 path=\"a\"/><File1 path=\"b\"/><File3 path=\"d\"/></RecentFiles>"
                  "<AssetFolders><Folder0/><Folder1 path=\"x\"/></AssetFolders></Vandrelis>");
    loadSettings();
    EXPECT_EQ(recentFiles, (std::deque<std::string>{"a", "b"}));
    EXPECT_EQ(assetFolders, (std::deque<std::string>{"kept", "x"})) << "a child without a path is passed over";
}

TEST_F(SettingsFileTest, NumbersAreReadAsTheFileGivesThem)
{
    FPS_MAX = 90.0f;
    writeSettings("<Vandrelis><FPS cap=\"3abc\"/><SDFIterations value=\"12abc\"/><SSRRays value=\"5x\"/>"
                  "<ShowHandles value=\"0x\"/></Vandrelis>");
    loadSettings();
    EXPECT_TRUE(CAP_FPS) << "the leading number";
    EXPECT_EQ(FPS_MAX, 90.0f) << "no rate: the redraw interval stays defined";
    EXPECT_EQ(Rendering::instance().SDFIterations, 0) << "only a whole number counts";
    EXPECT_EQ(Rendering::instance().SSRRays, 0);
    EXPECT_FALSE(Rendering::instance().ShowHandles);

    writeSettings("<Vandrelis><FPS cap=\"0\" max=\"30.5\"/><ShowHandles/></Vandrelis>");
    loadSettings();
    EXPECT_FALSE(CAP_FPS);
    EXPECT_EQ(FPS_MAX, 30.5f);
    // The first load left this false, so the true comes from the element without a value.
    EXPECT_TRUE(Rendering::instance().ShowHandles) << "a missing value reads as 1";
}

TEST_F(SettingsFileTest, FrameRateIsHeldToOneWithARedrawInterval)
{
    struct Case {
        const char* max;
        float expected;
    };
    // The rates below 1 are raised to 1, and inf and 1e300, too large for a float, end at FLT_MAX.
    // A nan is ignored, so the 90 set at the start of each round stays.
    for (const Case& c : {Case{"0", 1.0f}, Case{"-5", 1.0f}, Case{"1e-9", 1.0f}, Case{"nan", 90.0f},
                          Case{"inf", FLT_MAX}, Case{"1e300", FLT_MAX}, Case{"60", 60.0f}}) {
        FPS_MAX = 90.0f;
        writeSettings(std::string("<Vandrelis><FPS cap=\"1\" max=\"") + c.max + "\"/></Vandrelis>");
        loadSettings();
        EXPECT_EQ(FPS_MAX, c.expected) << c.max;
    }
}

TEST_F(SettingsFileTest, TurntableCameraKeepsHeadingAndTilt)
{
    const double c = std::cos(2.0944), s = std::sin(2.0944); // a tilt of 120 degrees
    // The matrix turns about the x axis only, so the heading is 0. The tilt of 2.0944 radians
    // exceeds a right angle and is held to pi / 2.
    view.camera.orientation = dmat3{{1, 0, 0, 0, c, s, 0, -s, c}};
    writeSettings("<Vandrelis><Camera type=\"1\"/></Vandrelis>");
    loadSettings();
    EXPECT_EQ(view.camera.mode, 1);
    EXPECT_EQ(view.camera.yaw, 0.0);
    EXPECT_EQ(view.camera.pitch, 1.5707963267948966);
    // The cosine of this double is about 6e-17, not 0, so it is computed here for the comparison
    // to hold. The sine rounds to exactly 1.
    const dmat3 expected{{1, 0, 0, 0, std::cos(1.5707963267948966), 1, 0, -1, std::cos(1.5707963267948966)}};
    EXPECT_EQ(view.camera.orientation, expected);

    writeSettings("<Vandrelis><Camera type=\"0\"/></Vandrelis>");
    loadSettings();
    EXPECT_EQ(view.camera.mode, 0);
}

TEST_F(SettingsFileTest, TheOlderRootIsPreferred)
{
    // The Tarvisel root comes second in the text and still wins, so the choice goes by name, not
    // by position.
    writeSettings("<Vandrelis><SSRRays value=\"1\"/></Vandrelis><Tarvisel><SSRRays value=\"2\"/></Tarvisel>");
    loadSettings();
    EXPECT_EQ(Rendering::instance().SSRRays, 2);
}

TEST_F(SettingsFileTest, AnUnreadableFileChangesNothing)
{
    SettingsState before;
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string name = folder.filePath("vandrelis.xml").toStdString();
    // An empty text stands for no file at all, and its empty message is found in any line, so that
    // case checks only the state and the number of lines. The truncated text has a complete
    // SSRRays before the break, which must not be applied either. The third text needs its
    // explicit length of 16, since a plain literal would end at the first zero byte.
    const std::vector<Case> cases = {
        {"", ""},
        {"<Vandrelis><SSRRays value=\"1\"/><Paths><Scenes path=\"x\"/>", "is not readable XML"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "is not readable XML"},
        {"<Other><SSRRays value=\"1\"/></Other>", "holds no settings"},
    };
    for (const Case& c : cases) {
        if (c.text.empty())
            QFile::remove(QString::fromStdString(name));
        else
            writeSettings(c.text);
        LogLines log;
        loadSettings();
        EXPECT_TRUE(SettingsState() == before) << c.message;
        ASSERT_EQ(log.texts().size(), 1u) << c.message;
        EXPECT_NE(log.texts()[0].find(c.message), std::string::npos) << log.texts()[0];
    }
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFile)
{
    writeSettings("<Vandrelis/>");
    // Nothing creates the folder "missing", so the file cannot be opened there and the save has to
    // report failure.
    settingsFilePath = folder.filePath("missing/vandrelis.xml").toStdString();
    LogLines log;
    EXPECT_FALSE(saveSettings());
    EXPECT_EQ(log.count("Cannot save " + settingsFilePath), 1);
}

TEST_F(SettingsFileTest, AKnownRemesherNeedsNoDialog)
{
    instantMeshesPath = folder.filePath("Instant Meshes").toStdString();
    // An existing file at the known path is enough; the test does not make it executable. TearDown
    // restores the path with the other eleven.
    std::ofstream(instantMeshesPath) << "#!/bin/sh\n";
    EXPECT_TRUE(chooseInstantMeshesPath());
}

} // namespace
} // namespace tav::test
