// Scenes opened, loaded and appended in the running program: the dialogs a user answers, the load
// on its task and its finishing step on the GUI thread, what a damaged file leaves behind (nothing),
// and what the finishing step takes from a file's chunks by the file's version.

#include "Communicate.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Settings.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>

#include <algorithm>
#include <cmath>

namespace tav::test {
namespace {

// How far a grabbed pixel lies from the background colour.
double loadedPixelOffBackground(const QColor& pixel)
{
    const vec4 background = Rendering::instance().BackgroundColor;
    return std::fabs(pixel.redF() - background.x) + std::fabs(pixel.blueF() - background.z);
}

// The user opens a file over a scene that holds something and answers "New Scene": the file's
// cube replaces the scene and is seen where the file's camera puts it, off the centre of the window.
TEST_F(SceneLoadTest, OpenSceneReplacesTheSceneAndShowsTheCubeWhereTheFilesCameraPutsIt)
{
    GLView* view = viewport()->mainViewOfWidget();
    addCube();
    waitForFrames(viewport(), 2); // the instances the bounds are taken from
    const double aspect =
        double(std::max(view->Width, view->Height)) / double(std::max(1, std::min(view->Width, view->Height)));
    Box bounds;
    computeSceneBounds(Scene::instance(), bounds, aspect, false);
    view->resetCameraPosition();
    view->camera.position.x += 0.5;
    view->camera.position.y -= 0.2;
    const ViewCamera fileCamera = view->camera;
    const std::string file = saveLiveScene("cube.tvs");
    clearLiveScene();

    // What the user has before: another object, the camera elsewhere.
    Tool* before = addCube();
    before->transform.setTranslation(dvec3(5, 0, 0));
    view->resetCameraPosition();
    History::instance().clearCommands();
    recentFiles.clear();

    Unblocks unblocks;
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(QString::fromStdString(file)));
        answers.add(ModalAnswers::replaceOrAppend(false, "New Scene"));
        emit Communicate::instance().OpenScene();
    }
    waitUntilUnblocked();
    EXPECT_EQ(unblocks.count(), 1);
    ASSERT_EQ(Scene::instance().root->children.size(), 1u);
    EXPECT_NE(Scene::instance().root->children.front(), before) << "the scene was replaced";
    EXPECT_EQ(view->camera.position, fileCamera.position);
    EXPECT_EQ(view->camera.scale, fileCamera.scale);
    EXPECT_EQ(window.windowTitle().toStdString(), "VANDRELIS - " + file);
    EXPECT_EQ(gSceneFilePath, file);
    ASSERT_FALSE(recentFiles.empty());
    EXPECT_EQ(recentFiles.front(), file);
    EXPECT_TRUE(History::instance().isRecording());

    // The pointer may rest over the window (other tests share the display): the idle action draws
    // no hints under it into the picture read below. The GUI and the information lines are hidden
    // for it, so that the picture is the view alone wherever the file's camera puts the cube.
    ActStruct& actions = ActStruct::instance();
    const int32_t selected = actions.selected;
    actions.setAction(ActionIdle);
    const uint8_t shownUI = viewport()->showUI, shownInfo = view->showInfo;
    viewport()->showUI = 0;
    view->showInfo = 0;
    waitForFrames(viewport(), 4);
    const QImage frame = viewport()->grabFramebuffer();
    viewport()->showUI = shownUI;
    view->showInfo = shownInfo;
    actions.setAction(selected);
    frame.save(QCoreApplication::applicationDirPath() + "/open-scene-cube.png");
    view->setupCamera(true);
    double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
    for (int corner = 0; corner < 8; ++corner) {
        const dvec3 pixel =
            view->project(dvec3(corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                                corner & 4 ? bounds.max.z : bounds.min.z));
        left = std::min(left, pixel.x), right = std::max(right, pixel.x);
        bottom = std::min(bottom, pixel.y), top = std::max(top, pixel.y);
    }
    const double midX = (left + right) / 2, midY = (bottom + top) / 2;
    ASSERT_GT(right - left, 20.0);
    EXPECT_GT(std::fabs(midX - view->Width / 2.0) + std::fabs(midY - view->Height / 2.0), 20.0)
        << "the file's camera moved the cube off the centre";
    const auto at = [&](double x, double y) { return frame.pixelColor(int(x), frame.height() - 1 - int(y)); };
    EXPECT_GT(loadedPixelOffBackground(at(midX, midY)), 0.2) << "the cube is where its camera puts it";
    for (const QColor& outside : {at(left - 3, midY), at(midX, top + 3), at(view->Width / 2.0, view->Height / 2.0)})
        EXPECT_LT(loadedPixelOffBackground(outside), 2.0 / 255) << "and nowhere else";
}

// Nothing of a load is left over for the next one.
void expectNoLoadLeftovers()
{
    for (size_t kind = 0; kind < PendingPayloads::KINDS; ++kind)
        EXPECT_EQ(PendingPayloads::instance().stream(PayloadKind(kind)), nullptr) << kind;
    EXPECT_TRUE(toolBoxEntries.empty());
    EXPECT_TRUE(pendingLayerChannelRefs.empty());
    EXPECT_TRUE(pendingLayerIncludeRefs.empty());
    EXPECT_TRUE(pendingObjectShaderVertexIncludeRefs.empty());
    EXPECT_TRUE(pendingObjectShaderFragmentIncludeRefs.empty());
}

// A damaged file gives its message and leaves the scene, the title, the recent files and the user's
// file as they were, with nothing of it kept for the next load; a good file loads after it.
TEST_F(SceneLoadTest, ADamagedFileLeavesTheSceneAsItWasAndAGoodOneLoadsAfterIt)
{
    addCube();
    const std::string good = saveLiveScene("good.tvs");
    const Bytes bytes = readFileBytes(good);
    const std::vector<Span> chunks = topChunks(bytes);
    const auto elements =
        std::find_if(chunks.begin(), chunks.end(), [](const Span& c) { return c.tag == ELEMENTS_TAG; });
    ASSERT_NE(elements, chunks.end());
    const std::vector<Span> records = toolRecords(bytes);
    ASSERT_FALSE(records.empty());

    Bytes newer = bytes;
    putInt32(newer, 4, CURRENT_SCENE_FILE_VERSION + 1);
    const Bytes cut = bytes.substr(0, records.front().offset + records.front().size / 2);
    Bytes unknownElement = bytes;
    putInt32(unknownElement, elements->offset + 8, 0x12345678);
    struct Case {
        const char* name;
        Bytes file;
        std::string message;
    };
    const Case cases[] = {
        {"newer.tvs", newer, "Version not supported! Update to latest Vandrelis : https://www.vandrelis.org"},
        {"cut.tvs", cut, "File is truncated - scene incomplete"},
        {"unknown.tvs", unknownElement, "Try to load using different format..."},
    };

    Scene& scene = Scene::instance();
    Tool* before = scene.root->children.front();
    window.setWindowTitle("VANDRELIS - before");
    gSceneFilePath = "before.tvs";
    recentFiles = {"before.tvs"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        writeFileBytes(file, c.file);
        LogCapture log;
        Unblocks unblocks;
        window.LoadScene(file, true);
        waitUntilUnblocked();
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_EQ(unblocks.count(), 1);
        ASSERT_EQ(scene.root->children.size(), 1u);
        EXPECT_EQ(scene.root->children.front(), before);
        EXPECT_EQ(Tool::COUNT, 2) << "the root and the cube; nothing of the file lives on";
        EXPECT_EQ(window.windowTitle(), "VANDRELIS - before");
        EXPECT_EQ(gSceneFilePath, "before.tvs");
        EXPECT_EQ(recentFiles, std::deque<std::string>{"before.tvs"});
        EXPECT_EQ(readFileBytes(file), c.file);
        EXPECT_TRUE(History::instance().isRecording());
        expectNoLoadLeftovers();
    }

    window.LoadScene(good, true);
    waitUntilUnblocked();
    EXPECT_EQ(scene.root->children.size(), 2u);
    EXPECT_EQ(recentFiles.front(), good);
    expectNoLoadLeftovers();
}

// An object shader naming an include file loads while the view draws: the load's task leaves the
// include cache to the GUI thread, which reads the file when the loaded shader first builds.
TEST_F(SceneLoadTest, AnObjectShadersIncludeFileIsReadOnTheGUIThreadWhenTheLoadedShaderBuilds)
{
    const std::string include = path("normal.h");
    const std::string includeText = "vec3 includedNormal(vec3 n) { return n; }\n";
    {
        QFile file(QString::fromStdString(include));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(includeText.data(), qint64(includeText.size()));
    }
    ObjectShader& saved = addCube()->objectShader;
    for (int i = 0; i < ObjectShader::SECTION_COUNT; ++i)
        saved.sections[size_t(i)] = objectShaderDefaultCode[size_t(i)];
    const size_t normal = saved.sections[4].find("vec4(vNormal");
    ASSERT_NE(normal, std::string::npos);
    saved.sections[4].replace(normal, 12, "vec4(includedNormal(vNormal)");
    saved.includes = {include};
    saved.enabled = true;
    const std::string file = saveLiveScene("shaded.tvs");
    clearLiveScene();
    ShaderIncludeManager& manager = ShaderIncludeManager::instance();
    manager.texts.erase(include);

    // Seen as the block lifts, before any frame could build the loaded shader.
    bool cachedByTheLoad = true;
    const QMetaObject::Connection unblock =
        QObject::connect(&Communicate::instance(), &Communicate::BlockAllActions, [&](bool blocking) {
            if (!blocking)
                cachedByTheLoad = manager.texts.count(include) != 0;
        });
    window.LoadScene(file, false);
    waitUntilUnblocked();
    QObject::disconnect(unblock);
    EXPECT_FALSE(cachedByTheLoad) << "the load's task reached the include cache";

    ASSERT_EQ(Scene::instance().root->children.size(), 1u);
    ObjectShader& loaded = Scene::instance().root->children.front()->objectShader;
    EXPECT_EQ(loaded.includes, std::deque<std::string>{include});
    ASSERT_TRUE(framesUntil(viewport(), [&] { return loaded.lastBuildFrame >= 0; }));
    EXPECT_TRUE(loaded.frameBuildOk) << "the loaded shader built with its include";
    EXPECT_EQ(manager.getText(include), includeText);
    manager.texts.erase(include);
}

} // namespace
} // namespace tav::test
