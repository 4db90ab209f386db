// The start window's choices: a new empty scene, the scenes built here from primitive meshes, the
// demo scenes of the resources and the recent files, each followed by the toolbar buttons that
// suit it.

#include "mainwindow.h"

#include "Communicate.h"
#include "OpenGL/Gui/UI.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Settings.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/StartScenes.h"

#include <QFileInfo>

#include <array>

namespace {

// Only the options that the code below names are listed; the other demo scenes exist just as
// numbers in DEMO_SCENES. FirstRecentFile has to stay above every demo option, because any value
// from it upwards becomes an index into the recent files.
enum StartOption : int {
    StartNew = 0,
    StartOpen = 1,
    StartSculptSphere = 3,
    StartSculptPlane = 4,
    StartSculptCube = 5,
    StartMaterialGrid = 6,
    StartFallingBoxes = 7,
    StartGrid = 21,
    FirstRecentFile = 38,
};

// A start option's scene file in the resources and the buttons clicked after it: only into a new
// scene, or also when appending.
struct DemoScene {
    // Matched by value, so the order of the rows does not matter, but a number may appear only
    // once: the search stops at its first row.
    int option;
    const char* path;
    // Clicked from first to last; a null slot is skipped, which lets shorter sequences share the
    // fixed size.
    std::array<const char*, 3> buttons;
    // Concerns appending only: after a replacing load the buttons are clicked in any case. Option
    // 14 appended leaves the toolbar alone, while 15 clicks ShadersTab either way.
    bool clickWhenAppending;
};

constexpr std::array<const char*, 3> PHYSICS_MOVE = {"RenderMatCap", "PhysicsTab", "Move"};
constexpr std::array<const char*, 3> PHYSICS_ROTATE = {"RenderMatCap", "PhysicsTab", "Rotate"};
constexpr std::array<const char*, 3> SHADERS_TAB = {"ShadersTab", nullptr, nullptr};
constexpr std::array<const char*, 3> CREATE_TAB = {"CreateTab", nullptr, nullptr};
constexpr std::array<const char*, 3> NO_BUTTONS = {nullptr, nullptr, nullptr};

const DemoScene DEMO_SCENES[] = {
    {2, ":/scenes/Mannequin/Mannequin01.tvs", {"RenderMatCap", "CreateTab", "Pose"}, false},
    {8, ":/scenes/Physics/Tumblers.tvs", PHYSICS_MOVE, false},
    {9, ":/scenes/Physics/Pong.tvs", PHYSICS_MOVE, false},
    {10, ":/scenes/Physics/Piston.tvs", PHYSICS_MOVE, false},
    {11, ":/scenes/Physics/FoldingCubes.tvs", PHYSICS_MOVE, false},
    {12, ":/scenes/Physics/Labyrinth.tvs", PHYSICS_ROTATE, false},
    {13, ":/scenes/Physics/Strandbeest.tvs", PHYSICS_ROTATE, false},
    {14, ":/scenes/ShaderLayers/DefaultFinal.tvs", SHADERS_TAB, false},
    {15, ":/scenes/ShaderLayers/FilterTiltShift.tvs", SHADERS_TAB, true},
    {16, ":/scenes/ShaderLayers/FilterHalftone.tvs", SHADERS_TAB, true},
    {17, ":/scenes/ShaderLayers/FilterMangaDots.tvs", SHADERS_TAB, true},
    {18, ":/scenes/ShaderLayers/FilterMangaDirection.tvs", SHADERS_TAB, true},
    {19, ":/scenes/ShaderLayers/FilterStipple.tvs", SHADERS_TAB, true},
    {20, ":/scenes/ShaderLayers/FilterLensFlares.tvs", SHADERS_TAB, true},
    {StartGrid, ":/scenes/ShaderLayers/Grid.tvs", NO_BUTTONS, true},
    {22, ":/scenes/ShaderLayers/FractalJuliaSet.tvs", SHADERS_TAB, true},
    {23, ":/scenes/ShaderLayers/FractalMandelbrotSet.tvs", SHADERS_TAB, true},
    {24, ":/scenes/ShaderLayers/HG_SDF.tvs", SHADERS_TAB, true},
    {25, ":/scenes/ShaderLayers/Waves Propagation.tvs", SHADERS_TAB, false},
    {26, ":/scenes/ShaderLayers/Multiscale MIP Fluid.tvs", SHADERS_TAB, false},
    {27, ":/scenes/ShaderLayers/Photons.tvs", SHADERS_TAB, false},
    {28, ":/scenes/SDFs/FractalMandelbulb.tvs", CREATE_TAB, true},
    {29, ":/scenes/SDFs/FractalJuliaQuaternion.tvs", CREATE_TAB, true},
    {30, ":/scenes/SDFs/Ocean.tvs", CREATE_TAB, true},
    {31, ":/scenes/ObjectShaders/Simple.tvs", SHADERS_TAB, true},
    {32, ":/scenes/ObjectShaders/SierpinskiTriangle.tvs", SHADERS_TAB, true},
    {33, ":/scenes/ObjectShaders/Symmetry.tvs", SHADERS_TAB, true},
    {34, ":/scenes/ObjectShaders/Slicing.tvs", SHADERS_TAB, true},
    {35, ":/scenes/ObjectShaders/VolumetricMaterials.tvs", SHADERS_TAB, true},
    {36, ":/scenes/SDFs/CSG.tvs", CREATE_TAB, true},
    {37, ":/scenes/SDFs/SDFPrimitives.tvs", CREATE_TAB, true},
};

const DemoScene* demoScene(int option)
{
    for (const DemoScene& demo : DEMO_SCENES)
        if (demo.option == option)
            return &demo;
    return nullptr;
}

// An id for which the UI has no button is passed over, and the remaining clicks still happen.
void clickStartButtons(const std::array<const char*, 3>& ids)
{
    for (const char* id : ids)
        if (id)
            if (uiButton* button = UI::instance().button(id))
                button->click();
}

} // namespace

// The checks that can refuse an option run before the save question and the clearing, so a refused
// choice leaves the scene as it was.
void MainWindow::StartScene(int option, bool append)
{
    const DemoScene* demo = demoScene(option);
    std::string recentFile;
    if (option >= FirstRecentFile) {
        // Option 40 gives k = 2, the third recent file; with only two in the list it is past the
        // end and nothing happens.
        const size_t k = size_t(option - FirstRecentFile);
        if (k >= recentFiles.size())
            return;
        // A copy, because saving the old scene below makes its file recent and can change the list
        // before the path is used.
        recentFile = recentFiles[k];
        append = false;
    } else if (option == StartOpen || option < 0) {
        return;
    } else if (option > StartFallingBoxes && !demo) {
        return;
    }
    // The demo paths lie in the Qt resources; a missing one is noticed here, while the old scene
    // is still intact.
    if (demo && !QFileInfo(demo->path).isFile()) {
        Communicate::instance().log(QString("Demo scene not found: ") + demo->path, Communicate::Error);
        return;
    }

    if (!append && !offerToSaveScene())
        return;
    if (option < FirstRecentFile) {
        if (append) {
            // In the other branch resetScene clears the history; appending keeps the scene, so the
            // history is cleared on its own.
            tav::History::instance().clear();
        } else {
            resetScene();
            // resetScene leaves the title standing, so the old file's name has to be removed
            // separately.
            setCurrentFile(QString());
            UI::instance().resetOptions();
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
        if (!append)
            clickStartButtons({"RenderMatCap", "CreateTab", "Add"});
        break;
    case StartMaterialGrid:
        tav::addMaterialGrid();
        if (!append)
            clickStartButtons({"RenderPbr", "RenderTab", nullptr});
        break;
    case StartFallingBoxes:
        tav::addFallingBoxes();
        if (!append)
            clickStartButtons({"RenderMatCap", "CreateTab", "Move"});
        break;
    default:
        if (demo) {
            // The file is read in the background, so the clicks below do not wait for the scene to
            // arrive.
            LoadScene(demo->path, append);
            if (!append || demo->clickWhenAppending)
                clickStartButtons(demo->buttons);
            const uiButton* fieldOfView = UI::instance().button("FieldOfView");
            // A FieldOfView button that does not exist counts as unchecked, so the view mode is
            // then set too, provided there is a main view.
            if (option == StartGrid && !(fieldOfView && fieldOfView->checked) && tav::mainView)
                tav::mainView->setViewMode(1);
        } else {
            LoadScene(recentFile, false);
        }
        break;
    }
    // Reached by every option that was not turned away above; the early returns leave both flags
    // untouched.
    tav::History& history = tav::History::instance();
    history.enabled = true;
    history.recording = true;
}
