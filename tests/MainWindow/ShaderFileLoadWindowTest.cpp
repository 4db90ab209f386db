// Files of shader code opened from the shown main window as a user opens them: the file is read in
// the background while the view goes on drawing, its block line telling how far the read has
// come, and the code arrives with the include files it names; a file that is refused leaves the
// scene as it was and says why in the log window.

#include "ActionsBlocked.h"
#include "Communicate.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/TabPages/ShadersTabPage.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Base/Settings.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "SettingsFile.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/RecordedControls.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tav::test {
namespace {

class ShaderFileLoadWindowTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settingsFilePath = path("vandrelis.xml");
        // The loaded code is not to be built: only its reading is looked at.
        Rendering::instance().ShaderLayerGroupEnabled[Rendering::POST_SCENE] = false;
        InViewWindowTest::SetUp();
        pointer.clickAt(controlCentre("ShadersTab"));
    }
    void TearDown() override
    {
        waitUntilUnblocked();
        InViewWindowTest::TearDown();
        Rendering& rendering = Rendering::instance();
        rendering.shaderLayerGroup(Rendering::POST_SCENE).clear();
        rendering.ShaderLayerGroupEnabled[Rendering::POST_SCENE] = true;
        settingsFilePath.clear();
        postShadersPath = keptPostShaders;
        objectShadersPath = keptObjectShaders;
    }

    std::string path(const std::string& name) const
    {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    static ShaderLayerGroup& layers() { return Rendering::instance().shaderLayerGroup(Rendering::POST_SCENE); }

    // The Shaders page's open button of the post-scene group, the file chosen in the dialog it
    // opens; returns once the load has started.
    void openLayerFile(const std::string& file)
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(QString::fromStdString(file)));
        pointer.clickAt(controlCentre("OpenShaderLayer##PostScene"));
        processEventsUntil([&] { return answers.answers.empty(); });
    }

    // A warning beginning with `shown` was logged and the log window opened with it; the window is
    // closed again for the next load.
    void expectWarningInTheLogWindow(const LogCapture& log, const std::string& shown)
    {
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& line) {
            return line.first.rfind(shown, 0) == 0 && line.second == Communicate::Warning;
        })) << shown;
        EXPECT_TRUE(framesUntil(viewport(), [] { return openGuiPopup("pLogWindow") != nullptr; }));
        closePopupRequest = true;
        EXPECT_TRUE(framesUntil(viewport(), [] { return openGuiPopup("pLogWindow") == nullptr; }));
    }

    // The live scene as the writer stores it, shader layers and object shaders included.
    std::string sceneDump()
    {
        viewport()->makeCurrent();
        std::ostringstream out;
        EXPECT_TRUE(writeSceneStream(Scene::instance(), out));
        return out.str();
    }

    QTemporaryDir folder;
    const std::string keptPostShaders = postShadersPath;
    const std::string keptObjectShaders = objectShadersPath;
};

void writeShaderFile(const std::string& file, const std::string& bytes)
{
    QFile written(QString::fromStdString(file));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    ASSERT_EQ(written.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

TEST_F(ShaderFileLoadWindowTest, ALargeLayerFileLoadsWhileTheViewDrawsAndShowsHowFarItHasCome)
{
    const std::string include = path("common.h");
    writeShaderFile(include, "float fromCommon() { return 1.0; }\n");
    ShaderLayer source{QString()};
    source.stencilMode = 2;
    source.code =
        QString::fromStdString("#include \"" + include + "\"\nvoid main() { oColor = vec4(fromCommon()); }\n");
    const QString padding = "// " + QString(96, 'x') + "\n";
    while (source.code.size() < (32 << 20))
        source.code += padding;
    const std::string file = path("large.xml");
    ASSERT_TRUE(source.saveXML(file));

    int blockedFrames = 0;
    std::vector<std::string> blockLines;
    const QMetaObject::Connection frames = QObject::connect(viewport(), &QOpenGLWidget::frameSwapped, [&] {
        const std::deque<InfoLine>& lines = viewport()->mainViewOfWidget()->infoLines;
        if (!actionsBlocked || lines.empty())
            return;
        ++blockedFrames;
        blockLines.push_back(lines.front().text);
    });
    // Seen as the block lifts, before any frame could build the code and read its include itself.
    bool includeReadBeforeBuild = false;
    const QMetaObject::Connection unblock =
        QObject::connect(&Communicate::instance(), &Communicate::BlockAllActions, [&](bool blocking) {
            if (!blocking)
                includeReadBeforeBuild = ShaderIncludeManager::instance().texts.count(include) == 1;
        });
    const size_t before = layers().size();
    openLayerFile(file);
    EXPECT_TRUE(actionsBlocked) << "the slot returned with the file still loading";
    waitUntilUnblocked();
    QObject::disconnect(frames);
    QObject::disconnect(unblock);

    EXPECT_GE(blockedFrames, 2) << "the view drew on while the file loaded";
    const std::regex progress("Loading [0-9]+% \\.*");
    EXPECT_TRUE(std::any_of(blockLines.begin(), blockLines.end(), [&](const std::string& line) {
        return std::regex_match(line, progress);
    })) << (blockLines.empty() ? std::string("no frame while blocked") : blockLines.front());
    ASSERT_EQ(layers().size(), before + 1);
    EXPECT_TRUE(layers().back()->code == source.code) << "the layer holds the file's code";
    EXPECT_EQ(layers().back()->stencilMode, 2);
    EXPECT_TRUE(includeReadBeforeBuild) << "the include the code names was read with the file";
    EXPECT_EQ(ShaderIncludeManager::instance().getText(include), "float fromCommon() { return 1.0; }\n");
    ShaderIncludeManager::instance().texts.erase(include);
}

// Each refused file, opened into a layer from the Shaders page and into an object shader as its
// editor's load button asks for it: the scene is as it was, and the log window tells why.
TEST_F(ShaderFileLoadWindowTest, ARefusedFileLeavesTheSceneAsItWasAndSaysWhyInTheLogWindow)
{
    Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), mat34(), mat34(), Material());
    Scene::instance().root->addChild(cube);
    cube->objectShader.sections = {"a", "b", "c", "d", "e"};
    const Shared<ShaderLayer> kept = appendNewShaderLayer(Rendering::POST_SCENE);
    kept->code = "// kept\n";

    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"noise", std::string("\x01\x8f<<&\0zz", 8), "is not readable XML"},
        {"another root", "<Other_Root><Version value=\"1\"/></Other_Root>", "holds no"},
        {"too large", std::string(size_t(64 << 20) + 1, ' '), "is larger than 64 MiB"},
    };
    for (const bool objectShader : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (objectShader ? " into an object shader" : " into a layer"));
            const std::string file = path(std::string(c.name) + ".xml");
            writeShaderFile(file, c.bytes);
            // The open button appends the layer the file is for: the scene without it is compared.
            const std::string dump = sceneDump();
            LogCapture log;
            if (objectShader) {
                ModalAnswers answers;
                answers.add(ModalAnswers::file(QString::fromStdString(file)));
                emit Communicate::instance().ObjectShaderLoad(cube);
            } else {
                openLayerFile(file);
            }
            waitUntilUnblocked();
            if (!objectShader) {
                ASSERT_FALSE(layers().empty());
                EXPECT_TRUE(layers().back()->code.isEmpty()) << "the new layer took nothing";
                layers().pop_back();
            }
            EXPECT_EQ(sceneDump(), dump) << "the scene is as it was";
            expectWarningInTheLogWindow(log, file + " " + c.message);
        }
    }
    EXPECT_EQ(kept->code, "// kept\n");
    EXPECT_EQ(cube->objectShader.sections, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// A named pipe chosen in the dialog as a layer file, and a file of GLSL code too large: the load
// ends at once, the layer takes nothing and the log window tells why.
TEST_F(ShaderFileLoadWindowTest, APipeOrATooLargeCodeFileEndsTheLoadAndSaysWhyInTheLogWindow)
{
    const std::string xmlPipe = path("pipe.xml"), codePipe = path("pipe.glsl");
    for (const std::string& pipe : {xmlPipe, codePipe})
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string large = path("large.glsl");
    writeShaderFile(large, std::string(size_t(64 << 20) + 1, ' '));
    const std::pair<std::string, std::string> cases[] = {
        {xmlPipe, "is not a regular file"}, {codePipe, "is not a regular file"}, {large, "is larger than 64 MiB"}};
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        LogCapture log;
        openLayerFile(file);
        waitUntilUnblocked();
        ASSERT_FALSE(layers().empty());
        EXPECT_TRUE(layers().back()->code.isEmpty()) << "the new layer took nothing";
        layers().pop_back();
        expectWarningInTheLogWindow(log, file + " " + message);
    }
}

} // namespace
} // namespace tav::test
