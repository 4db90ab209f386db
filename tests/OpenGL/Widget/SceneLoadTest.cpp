// Scenes opened, loaded and appended in the running program: the dialogs a user answers, the load
// on its task and its finishing step on the GUI thread, what a damaged file leaves behind (nothing),
// and what the finishing step takes from a file's chunks by the file's version.

#include "Communicate.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/SceneLoadFixtures.h"
#include "Scene/Base/Settings.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>

#include <algorithm>
#include <cmath>

namespace tav::test {
namespace {

class SceneLoadTest : public ShownWindowTest {};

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
    Scene::instance().clearScene(false);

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

    waitForFrames(viewport(), 4);
    const QImage frame = viewport()->grabFramebuffer();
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

} // namespace
} // namespace tav::test
