// The start window's choices: a new empty scene, the scenes built here from primitive meshes, the
// demo scenes of the resources and the recent files, each followed by the toolbar buttons that
// suit it.

#include "MainWindow/mainwindow.h"

#include "Communicate.h"
#include "MainWindow/StartDemoScenes.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/StartOptions.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Toolbar/UIViewActions.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Settings.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/StartScenes.h"

#include <QFileInfo>

namespace {

// The material grid and the falling boxes lie in the floor plane: seen from the front they are
// seen edge-on, so their camera looks down on them.
constexpr double FLOOR_SCENE_PITCH = -0.6;

// Every start scene begins from the view's start camera, turned down by `pitch` radians, whatever
// the scene before left in it; the camera mode stays the user's. A demo file then sets its own
// camera, or is framed whole from this one.
void restartCamera(double pitch)
{
    if (!tav::mainView)
        return;
    tav::ViewCamera& camera = tav::mainView->camera;
    tav::ViewCamera start;
    start.mode = camera.mode;
    start.pitch = pitch;
    start.orientation = rotationX(pitch);
    camera = start;
}

// A scene built here is framed whole: its bounds become the scene's sphere, the camera centres it.
void frameBuiltScene(double pitch)
{
    restartCamera(pitch);
    uiActionViewAll();
}

void clickStartButtons(const std::array<const char*, 3>& ids)
{
    for (const char* id : ids)
        if (id)
            if (uiButton* button = UI::instance().button(id))
                button->click();
}

} // namespace

void MainWindow::StartScene(int option, bool append)
{
    const DemoScene* demo = demoScene(option);
    std::string recentFile;
    if (option >= FirstRecentFile) {
        const size_t k = size_t(option - FirstRecentFile);
        if (k >= recentFiles.size())
            return;
        recentFile = recentFiles[k];
        append = false;
    } else if (option == StartOpen || option < 0) {
        return;
    } else if (option > StartFallingBoxes && !demo) {
        return;
    }
    if (demo && !QFileInfo(demo->path).isFile()) {
        Communicate::instance().log(QString("Demo scene not found: ") + demo->path, Communicate::Error);
        return;
    }

    if (!append && !offerToSaveScene())
        return;
    if (option < FirstRecentFile) {
        if (append) {
            tav::History::instance().clear();
        } else {
            resetScene();
            setCurrentFile(QString());
            UI::instance().resetOptions();
            restartCamera(0.0);
        }
    }

    switch (option) {
    case StartNew: break;
    case StartSculptSphere:
    case StartSculptPlane:
    case StartSculptCube:
        tav::addSculptScene(option == StartSculptSphere      ? tav::SculptShape::Sphere
                                : option == StartSculptPlane ? tav::SculptShape::Plane
                                                             : tav::SculptShape::Cube);
        if (!append) {
            frameBuiltScene(0.0);
            clickStartButtons({"RenderMatCap", "CreateTab", "Add"});
        }
        break;
    case StartMaterialGrid:
        tav::addMaterialGrid();
        if (!append) {
            frameBuiltScene(FLOOR_SCENE_PITCH);
            clickStartButtons({"RenderPbr", "RenderTab", nullptr});
        }
        break;
    case StartFallingBoxes:
        tav::addFallingBoxes();
        if (!append) {
            frameBuiltScene(FLOOR_SCENE_PITCH);
            clickStartButtons({"RenderMatCap", "CreateTab", "Move"});
        }
        break;
    default:
        if (demo) {
            LoadScene(demo->path, append);
            if (!append || demo->clickWhenAppending)
                clickStartButtons(demo->buttons);
            const uiButton* fieldOfView = UI::instance().button("FieldOfView");
            if (option == StartGrid && !(fieldOfView && fieldOfView->checked) && tav::mainView)
                tav::mainView->setViewMode(1);
        } else {
            LoadScene(recentFile, false);
        }
        break;
    }
    tav::History& history = tav::History::instance();
    history.enabled = true;
    history.recording = true;
}
