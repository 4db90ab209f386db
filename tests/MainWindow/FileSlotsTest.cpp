// The main window's file slots as the user answers their dialogs: which file a name loads, the
// question before a scene is replaced, the saves a question asks for, which must be written before
// the scene goes, and the names saves and renders are written under.

#include "DataFolder.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Settings.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <fstream>
#include <sstream>

namespace tav::test {
namespace {

class FileSlotsTest : public SceneLoadTest {};

void writeObjCubeFile(const std::string& path)
{
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                           "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
}

// A name loads as given, else with ".tvs", else with ".obj" appended; no such file, no load.
TEST_F(FileSlotsTest, ANameLoadsTheFirstFileThatExistsOfItselfItsSceneAndItsMesh)
{
    addCube();
    const std::string scene = saveLiveScene("scene.tvs");
    clearLiveScene();
    QFile::copy(QString::fromStdString(scene), QString::fromStdString(path("plain")));
    QFile::copy(QString::fromStdString(scene), QString::fromStdString(path("both.tvs")));
    writeObjCubeFile(path("both.obj"));
    writeObjCubeFile(path("mesh.obj"));
    struct Case {
        const char* name;
        const char* loaded;
    };
    const Case cases[] = {
        {"plain", "plain"},   {"scene", "scene.tvs"},     {"mesh", "mesh.obj"},
        {"both", "both.tvs"}, {"scene.tvs", "scene.tvs"}, {"missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recentFiles.clear();
        Unblocks unblocks;
        window.LoadScene(path(c.name), true);
        waitUntilUnblocked();
        if (!c.loaded) {
            EXPECT_EQ(unblocks.count(), 0) << "nothing was started";
            EXPECT_TRUE(recentFiles.empty());
            continue;
        }
        ASSERT_EQ(recentFiles.size(), 1u);
        EXPECT_EQ(recentFiles.front(),
                  QFileInfo(QString::fromStdString(path(c.loaded))).absoluteFilePath().toStdString());
    }
}

// "Cancel" loads nothing and saves nothing, whatever the check box shows; with the box checked the
// Save As dialog comes first, and a cancelled one stops the load as well.
TEST_F(FileSlotsTest, TheQuestionBeforeAReplaceSavesFirstWhenAskedAndCancelStopsEverything)
{
    addCube();
    const std::string other = saveLiveScene("other.tvs");
    Tool* before = Scene::instance().root->children.front();
    for (bool saveFirst : {false, true}) {
        SCOPED_TRACE(saveFirst);
        Unblocks unblocks;
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::replaceOrAppend(saveFirst, "Cancel"));
            window.LoadScene(other, false);
        }
        EXPECT_EQ(unblocks.count(), 0);
        EXPECT_EQ(Scene::instance().root->children.front(), before);
    }
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::replaceOrAppend(true, "New Scene"));
        answers.add(ModalAnswers::file(QString()));
        window.LoadScene(other, false);
    }
    EXPECT_EQ(Scene::instance().root->children.front(), before) << "the save did not happen, so no load either";

    Scene::instance().root->children.front()->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material()));
    addCube();
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::replaceOrAppend(true, "New Scene"));
        answers.add(ModalAnswers::file(QString::fromStdString(path("saved.tvs"))));
        window.LoadScene(other, false);
    }
    waitUntilUnblocked();
    EXPECT_EQ(toolsInFile(path("saved.tvs")), 2u) << "written before the load replaced the scene";
    ASSERT_EQ(Scene::instance().root->children.size(), 1u);
    EXPECT_NE(Scene::instance().root->children.front(), before);
}

// "Save current scene?" answered Yes writes the scene before it is cleared: the next frame must not
// write the empty scene over the user's file. A save that does not happen keeps the scene.
TEST_F(FileSlotsTest, ANewEmptySceneIsOnlyMadeOnceTheCurrentOneIsWritten)
{
    addCube();
    const std::string file = saveLiveScene("mine.tvs");
    gSceneFilePath = file;
    addCube();
    QString asked;
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::Yes, &asked));
        window.EmptyScene();
    }
    EXPECT_EQ(asked, "Save current scene?");
    EXPECT_TRUE(Scene::instance().root->children.empty());
    EXPECT_EQ(window.windowTitle(), "VANDRELIS");
    EXPECT_TRUE(History::instance().isRecording());
    waitForFrames(viewport(), 3);
    EXPECT_EQ(toolsInFile(file), 2u);

    struct Refusal {
        const char* name;
        std::string current;
        ModalAnswers::Answer saveAs;
    };
    const Refusal refusals[] = {
        {"Save As cancelled", "", ModalAnswers::file(QString())},
        {"a folder that does not exist", path("gone/mine.tvs"), nullptr},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        addCube();
        gSceneFilePath = r.current;
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::message(QMessageBox::Yes));
            if (r.saveAs)
                answers.add(r.saveAs);
            window.EmptyScene();
        }
        EXPECT_EQ(Scene::instance().root->children.size(), 1u) << "the scene stays";
        clearLiveScene();
    }
    addCube();
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::Cancel));
        window.EmptyScene();
    }
    EXPECT_EQ(Scene::instance().root->children.size(), 1u);
}

// A name without the scene suffix is saved, shown and remembered as the file the save writes, also
// below a folder with a dot; a render without an image suffix becomes a PNG.
TEST_F(FileSlotsTest, SavesAndRendersAreNamedByTheFileTheyWrite)
{
    QDir(folder.path()).mkdir("a.b");
    addCube();
    const std::string written = path("a.b/scene.tvs");
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(QString::fromStdString(path("a.b/scene"))));
        window.SaveAsScene();
    }
    EXPECT_EQ(window.windowTitle().toStdString(), "VANDRELIS - " + written);
    EXPECT_EQ(gSceneFilePath, written);
    EXPECT_EQ(recentFiles.front(), written);
    waitForFrames(viewport(), 3);
    EXPECT_EQ(toolsInFile(written), 1u);

    GLView* view = viewport()->mainViewOfWidget();
    struct Render {
        const char* name;
        const char* savedAs;
    };
    for (const Render& r : {Render{"a.b/shot", "a.b/shot.png"}, Render{"a.b/shot.JPG", "a.b/shot.JPG"},
                            Render{"a.b/shot.tga", "a.b/shot.tga.png"}}) {
        SCOPED_TRACE(r.name);
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::file(QString::fromStdString(path(r.name))));
            window.RenderToFile();
        }
        EXPECT_EQ(view->savePath, path(r.savedAs));
        EXPECT_TRUE(view->renderToFilePending);
        EXPECT_EQ(view->saveCountdown, view->renderFileFrames);
        view->renderToFilePending = 0;
    }
}

// The object-shader folders outlive a test in the process.
struct ObjectShaderFolders {
    ~ObjectShaderFolders()
    {
        objectShadersPath = objectShaders;
        finalShadersPath = finalShaders;
    }
    std::string objectShaders = objectShadersPath;
    std::string finalShaders = finalShadersPath;
};

// Saves are named with ".xml" unless they end so in any case; loads take existing ".xml" files
// only and rebuild the shader; the first dialog starts in the final-shader folder while there is
// no object-shader one yet. A cancelled dialog keeps no folder and changes no shader.
TEST_F(FileSlotsTest, ObjectShadersAreSavedAsXmlFilesAndLoadedFromThem)
{
    const ObjectShaderFolders restored;
    const auto file = [this](const char* name) { return QString::fromStdString(path(name)); };
    for (const char* name : {"final", "shaders", "other"})
        ASSERT_TRUE(QDir(folder.path()).mkdir(name));
    objectShadersPath.clear();
    finalShadersPath = path("final");
    Tool* source = addCube();
    source->objectShader.sections = {"a", "b", "c", "d", "e"};
    Tool* target = addCube();
    const std::vector<std::string> untouched = target->objectShader.sections;

    QString startFolder;
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(QString(), &startFolder));
        window.ObjectShaderLoad(target);
    }
    waitUntilUnblocked();
    EXPECT_EQ(startFolder, file("final"));
    EXPECT_EQ(objectShadersPath, path("final"));
    EXPECT_EQ(target->objectShader.sections, untouched);

    struct Save {
        const char* name;
        const char* written;
    };
    for (const Save& s : {Save{"shaders/a.XML", "shaders/a.XML"}, Save{"shaders/b", "shaders/b.xml"},
                          Save{"shaders/c.glsl", "shaders/c.glsl.xml"}, Save{"", nullptr}}) {
        SCOPED_TRACE(s.name);
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::file(*s.name ? file(s.name) : QString()));
            window.ObjectShaderSave(source);
        }
        if (s.written)
            EXPECT_TRUE(QFileInfo(file(s.written)).isFile());
        EXPECT_EQ(objectShadersPath, path("shaders"));
    }
    EXPECT_EQ(QDir(file("shaders")).entryList(QDir::Files).size(), 3) << "a.XML, b.xml and c.glsl.xml";
    std::ostringstream settings;
    settings << std::ifstream(settingsFilePath).rdbuf();
    EXPECT_NE(settings.str().find("<ObjectShaders path=\"" + path("shaders") + "\"/>"), std::string::npos)
        << settings.str();

    ASSERT_TRUE(QFile::copy(file("shaders/a.XML"), file("other/shader.txt")));
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(file("other/shader.txt"), &startFolder));
        window.ObjectShaderLoad(target);
    }
    waitUntilUnblocked();
    EXPECT_EQ(startFolder, file("shaders"));
    EXPECT_EQ(objectShadersPath, path("other")) << "the folder is kept for any file";
    EXPECT_EQ(target->objectShader.sections, untouched) << "but only an XML file is read";

    target->objectShader.attemptedKeys = {4};
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(file("shaders/a.XML")));
        window.ObjectShaderLoad(target);
    }
    waitUntilUnblocked();
    EXPECT_EQ(target->objectShader.sections, source->objectShader.sections);
    EXPECT_TRUE(target->objectShader.attemptedKeys.empty()) << "the loaded code is built";
}

} // namespace
} // namespace tav::test
