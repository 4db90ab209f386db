// The viewport's frame loop in the shown main window: the view's frame drawn to the window, the GUI
// frame built and blended before the deferred actions, a pending save run by the frame, the OBJ
// export that leaves scene and history as they were, the start-scene request and the GUI
// framebuffer's size.

#include "Communicate.h"
#include "KeyboardState.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Headset/FakeHmdRuntime.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/HeadsetFrame.h"
#include "PlatformKeyboard.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/File/SceneReader.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include "Support/FrameWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace tav::test {
namespace {

// What a deferred action saw of the GUI frame that came before it.
int guiFramesBeforeAction = -1;
bool guiFrameEndedBeforeAction = false;
void noteGuiFrame()
{
    const ImGuiContext& gui = *ImGui::GetCurrentContext();
    guiFramesBeforeAction = gui.FrameCount;
    guiFrameEndedBeforeAction = gui.FrameCountEnded == gui.FrameCount;
}

// A key that goes down after one frame, and how it reads after the next: polled once in that frame,
// it is newly pressed.
constexpr int32_t POLLED_KEY = 0x41;
KeyPair keyAfterNextFrame;
bool keyRead = false;
void readPolledKey()
{
    keyAfterNextFrame = keyboardState.keys[POLLED_KEY];
    keyRead = true;
}
void pressPolledKey()
{
    setPlatformKey(POLLED_KEY, true);
    uiActionQueue.push_back(readPolledKey);
}

// A shown main window with its first frames drawn; the scene is emptied afterwards.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.showMaximized();
        waitForFrames(window.viewport(), 3);
        ASSERT_GE(window.viewport()->paintedFrames(), 3);
    }
    void TearDown() override
    {
        History& history = History::instance();
        history.clearCommands();
        Scene::instance().clearScene(false);
    }

    GLWidget* viewport() { return window.viewport(); }

    // A cube in the scene, added as one history step.
    Tool* addCube()
    {
        Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), mat34(), mat34(), Material());
        Scene::instance().root->addChild(cube);
        return cube;
    }

    MainWindow window;
};

TEST_F(FrameLoopTest, TheGuiIsDrawnAtTheFramebufferSizeBeforeTheDeferredActionsRun)
{
    const tav::FBOTexture& gui = viewport()->guiFramebuffer();
    const int scale = viewport()->devicePixelRatio();
    EXPECT_EQ(gui.Width, viewport()->width() * scale);
    EXPECT_EQ(gui.Height, viewport()->height() * scale);
    const int guiFrames = ImGui::GetFrameCount();
    uiActionQueue.push_back(noteGuiFrame);
    waitForFrames(viewport(), 2);
    EXPECT_GT(guiFramesBeforeAction, guiFrames) << "one GUI frame per painted frame";
    EXPECT_TRUE(guiFrameEndedBeforeAction) << "the GUI frame was ended and drawn before the action ran";

    // The GUI is transparent where it has no window, so the frame shows the background colour.
    const QImage frame = viewport()->grabFramebuffer();
    frame.save(QCoreApplication::applicationDirPath() + "/frame-loop.png");
    const vec4 background = Rendering::instance().BackgroundColor;
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_NEAR(centre.redF(), background.x, 1.0 / 255);
    EXPECT_NEAR(centre.greenF(), background.y, 1.0 / 255);
    EXPECT_NEAR(centre.blueF(), background.z, 1.0 / 255);
}

TEST_F(FrameLoopTest, TheWindowShowsTheViewsFrame)
{
    Rendering& rendering = Rendering::instance();
    const int32_t style = rendering.RenderStyle;
    rendering.RenderStyle = Rendering::NORMALS; // a background unlike the background colour
    waitForFrames(viewport(), 3);
    const QImage frame = viewport()->grabFramebuffer();
    rendering.RenderStyle = style;
    frame.save(QCoreApplication::applicationDirPath() + "/frame-loop-normals.png");
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_NEAR(centre.redF(), 0.5, 1.0 / 255);
    EXPECT_NEAR(centre.greenF(), 0.5, 1.0 / 255);
    EXPECT_NEAR(centre.blueF(), 1.0, 1.0 / 255);
}

// How far a grabbed pixel lies from the background colour (red and blue, which the cube's shading
// moves in both styles).
double awayFromBackground(const QColor& pixel)
{
    const vec4 background = Rendering::instance().BackgroundColor;
    return std::fabs(pixel.redF() - background.x) + std::fabs(pixel.blueF() - background.z);
}

// A cube saved, loaded into the running program and framed as the fit-view action frames a scene
// (its bounds at the view's aspect, the camera back at the origin) fills exactly the rectangle its
// projected corners span, in MATCAP and in PBR.
TEST_F(FrameLoopTest, ALoadedAndFramedCubeIsSeenWhereTheCameraPutsIt)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("cube.tvs").toStdString();
    addCube();
    ASSERT_TRUE(Scene::instance().saveScene(path));
    Scene::instance().clearScene(false);
    History::instance().recording = false;
    ASSERT_EQ(loadScene(Scene::instance(), path), LoadResult::Loaded);
    History::instance().recording = true;
    ASSERT_EQ(Scene::instance().root->children.size(), 1u);
    waitForFrames(viewport(), 2); // the instances the bounds are taken from

    GLView* view = viewport()->mainViewOfWidget();
    const double aspect =
        double(std::max(view->Width, view->Height)) / double(std::max(1, std::min(view->Width, view->Height)));
    Box bounds;
    computeSceneBounds(Scene::instance(), bounds, aspect, false);
    view->resetCameraPosition();

    Rendering& rendering = Rendering::instance();
    const int32_t style = rendering.RenderStyle;
    const int32_t tonemap = rendering.Tonemap;
    rendering.Tonemap = 0;
    for (int32_t s : {Rendering::MATCAP, Rendering::PBR}) {
        SCOPED_TRACE(s);
        rendering.RenderStyle = s;
        waitForFrames(viewport(), 3);
        const QImage frame = viewport()->grabFramebuffer();
        frame.save(QCoreApplication::applicationDirPath() + QString("/frame-loop-cube-%1.png").arg(s));
        ASSERT_EQ(frame.width(), view->Width);
        ASSERT_EQ(frame.height(), view->Height);

        // The camera looks straight at a face, so the silhouette is the rectangle of the corners.
        view->setupCamera(true);
        double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
        for (int corner = 0; corner < 8; ++corner) {
            const dvec3 world((corner & 1) ? bounds.max.x : bounds.min.x, (corner & 2) ? bounds.max.y : bounds.min.y,
                              (corner & 4) ? bounds.max.z : bounds.min.z);
            const dvec3 pixel = view->project(world);
            left = std::min(left, pixel.x), right = std::max(right, pixel.x);
            bottom = std::min(bottom, pixel.y), top = std::max(top, pixel.y);
        }
        ASSERT_GT(right - left, 40.0) << "the cube spans the middle of the window";
        ASSERT_GT(left, 10.0);
        ASSERT_LT(right, view->Width - 10.0);
        ASSERT_GT(bottom, 10.0);
        ASSERT_LT(top, view->Height - 10.0);
        // Pixels counted from the bottom row, as the view counts them.
        const auto at = [&](double x, double y) { return frame.pixelColor(int(x), frame.height() - 1 - int(y)); };
        const double midX = (left + right) / 2, midY = (bottom + top) / 2, m = 3.0;
        for (const QColor& inside : {at(midX, midY), at(left + m, bottom + m), at(right - m, top - m),
                                     at(left + m, top - m), at(right - m, bottom + m)})
            EXPECT_GT(awayFromBackground(inside), 0.2);
        for (const QColor& outside : {at(left - m, midY), at(right + m, midY), at(midX, bottom - m), at(midX, top + m)})
            EXPECT_LT(awayFromBackground(outside), 2.0 / 255);
    }
    rendering.RenderStyle = style;
    rendering.Tonemap = tonemap;
}

// A render to file, asked as the main window asks it, waits out the sample frames in the running
// window and saves on the frame after them.
TEST_F(FrameLoopTest, ARenderToFileOfAHundredSamplesSavesOnTheHundredAndFirstFrame)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("render.jpg");
    GLView* view = viewport()->mainViewOfWidget();
    ASSERT_EQ(view->renderFileFrames, 100);
    view->savePath = path.toStdString();
    view->saveCountdown = view->renderFileFrames;
    view->renderToFilePending = 1;
    const int requested = viewport()->paintedFrames();
    framesUntil(viewport(), [&] {
        EXPECT_FALSE(view->renderToFilePending && QFileInfo::exists(path)) << "saved before its frame";
        return !view->renderToFilePending;
    });
    EXPECT_FALSE(view->renderToFilePending);
    EXPECT_EQ(viewport()->paintedFrames() - requested, 101);
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.width(), view->Width);
    EXPECT_EQ(saved.height(), view->Height);
}

TEST_F(FrameLoopTest, APendingSaveBlocksWritesAndUnblocksInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("dir.v2"));
    const QString requested = folder.filePath("dir.v2/scene");
    const QString written = requested + ".tvs";
    std::vector<std::tuple<bool, std::string, bool>> blocks;
    QObject::connect(
        &Communicate::instance(), &Communicate::BlockAllActions, &window,
        [&](bool v, const std::string& title) { blocks.emplace_back(v, title, QFileInfo::exists(written)); });
    viewport()->pendingScenePath = requested.toStdString();
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(viewport()->pendingScenePath.empty());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], std::make_tuple(true, std::string("Saving"), false));
    EXPECT_EQ(blocks[1], std::make_tuple(false, std::string(), true));
    EXPECT_GT(QFileInfo(written).size(), 0);
}

TEST_F(FrameLoopTest, AnObjExportLeavesSceneAndHistoryAsTheyWere)
{
    addCube();
    History& history = History::instance();
    const int steps = history.count();
    const int index = history.index;
    const size_t objects = Scene::instance().root->children.size();
    QTemporaryDir folder;
    QSignalSpy blocks(&Communicate::instance(), &Communicate::BlockAllActions);
    viewport()->pendingScenePath = folder.filePath("export.OBJ").toStdString();
    waitForFrames(viewport(), 2);
    EXPECT_GT(QFileInfo(folder.filePath("export.obj")).size(), 0) << "the extension of any case is an OBJ export";
    EXPECT_EQ(history.count(), steps);
    EXPECT_EQ(history.index, index);
    EXPECT_EQ(Scene::instance().root->children.size(), objects);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[0].at(0).toBool());
    EXPECT_FALSE(blocks[1].at(0).toBool()) << "the export step unblocks";
}

TEST_F(FrameLoopTest, AStartSceneChoiceIsCarriedOutOnceByTheNextFrame)
{
    QSignalSpy starts(&Communicate::instance(), &Communicate::StartScene);
    struct Case {
        int32_t choice;
        bool append;
        int emitted;
    };
    for (const Case& c : {Case{5, true, 1}, Case{1, false, 0}}) {
        starts.clear();
        startWindowState = StartWindowOpen;
        viewport()->pendingStartScene = c.choice;
        viewport()->startSceneAppend = c.append;
        waitForFrames(viewport(), 2);
        EXPECT_EQ(viewport()->pendingStartScene, -1);
        EXPECT_EQ(startWindowState, StartWindowClosed) << "closing after the choice's frame, closed by the next";
        ASSERT_EQ(starts.size(), c.emitted) << c.choice;
        if (c.emitted) {
            EXPECT_EQ(starts.first().at(0).toInt(), c.choice);
            EXPECT_EQ(starts.first().at(1).toBool(), c.append);
        }
    }
}

TEST_F(FrameLoopTest, ThePointerOverTheGuiKeepsTheViewFromStartingGestures)
{
    viewport()->guiPointerFlags[1] = 1;
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(viewport()->mainViewOfWidget()->pointerElsewhere);
    viewport()->guiPointerFlags[1] = 0;
    QCursor::setPos(viewport()->mapToGlobal(viewport()->rect().center()));
    waitForFrames(viewport(), 2);
    EXPECT_FALSE(viewport()->mainViewOfWidget()->pointerElsewhere);
}

// The frames hover a pick under the pointer, and a wheel notch over the view reaches the camera
// through the widget, the frame's pointer sample and the wheel step.
TEST_F(FrameLoopTest, TheFramesHoverThePointerAndAWheelNotchZoomsTheCamera)
{
    GLView* view = viewport()->mainViewOfWidget();
    const QPoint centre = viewport()->rect().center();
    QCursor::setPos(viewport()->mapToGlobal(centre));
    view->currentPick.kind = PickNone;
    waitForFrames(viewport(), 2);
    ASSERT_TRUE(view->isMouseInside());
    EXPECT_EQ(view->currentPick.kind, PickBackground) << "the empty scene under the pointer";

    const double scale = view->camera.scale;
    QWheelEvent notch(QPointF(centre), QPointF(viewport()->mapToGlobal(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport(), &notch);
    waitForFrames(viewport(), 2);
    EXPECT_NEAR(view->camera.scale, scale * 0.88, 1e-6);
}

// A shortcut's entry that runs an event loop (as a modal dialog does) while frames paint: the key
// handler holds no input lock by then, so the frames' pointer read does not wait on it for ever.
int framesDuringNestedLoop = 0;
void runNestedLoop()
{
    GLWidget* viewport = mainWidget;
    const int before = viewport->paintedFrames();
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    framesDuringNestedLoop = viewport->paintedFrames() - before;
}

TEST_F(FrameLoopTest, AShortcutOpeningADialogLetsTheFramesRun)
{
    uiButton* lock = UI::instance().button("LockSizeWithZoom");
    ASSERT_TRUE(lock);
    const uiCallback callback = lock->callback;
    const bool checked = lock->checked;
    lock->callback = runNestedLoop;
    std::atomic<bool> returned{false};
    std::thread watchdog([&returned] {
        for (int i = 0; i < HANG_LIMIT_MS / 100 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!returned) {
            std::fprintf(stderr, "the key handler hangs in its own lock\n");
            std::_Exit(1);
        }
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::ShiftModifier);
    QCoreApplication::sendEvent(viewport(), &press);
    returned = true;
    watchdog.join();
    EXPECT_GT(framesDuringNestedLoop, 0);
    lock->callback = callback;
    lock->setChecked(checked, false);
}

TEST_F(FrameLoopTest, TheCursorHidesWhileFramesAccumulateUnlessTheGuiHasThePointer)
{
    GLView* view = viewport()->mainViewOfWidget();
    struct Case {
        bool accumulating;
        bool overGui;
        int32_t pickKind;
        Qt::CursorShape shape;
    };
    // A pending render to file makes the view accumulate, its save never reached here; without a
    // jitter mode nothing else does. While the view idles no hover pick replaces the pick kind the
    // cases set.
    view->saveCountdown = 1 << 30;
    ActStruct& actions = ActStruct::instance();
    const int32_t jitterMode = view->jitterMode, selected = actions.selected, action = actions.current;
    view->jitterMode = 0;
    actions.setAction(ActionIdle);
    for (const Case& c : {Case{true, false, 0, Qt::BitmapCursor}, Case{true, true, 0, Qt::ArrowCursor},
                          Case{false, false, 10, Qt::ForbiddenCursor}, Case{false, false, 0, Qt::ArrowCursor}}) {
        view->renderToFilePending = c.accumulating;
        viewport()->guiPointerFlags[2] = c.overGui;
        view->currentPick.kind = c.pickKind;
        // The pointer rests, yet not for as long as hides the cursor, however slowly the frames come.
        Rendering::instance().IdleTime = -3600.0;
        waitForFrames(viewport(), 2);
        EXPECT_EQ(viewport()->cursor().shape(), c.shape)
            << c.accumulating << c.overGui << c.pickKind << ", idle for " << Rendering::instance().IdleTime << " s";
    }
    viewport()->guiPointerFlags[2] = 0;
    view->currentPick.kind = 0;
    view->saveCountdown = 0;
    view->jitterMode = jitterMode;
    actions.setAction(selected);
    actions.current = action;
    const QPixmap blank(":/Mouse/Mouse/cursor_none.png");
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(blank.toImage().pixelColor(blank.width() / 2, blank.height() / 2).alpha(), 0);
}

// While a worn headset renders, the window shows the display's mirror instead of the view's frame
// and the GUI goes onto the in-headset panel while X is held; a headset taken off gives the window
// the view's frame back.
TEST_F(FrameLoopTest, AWornHeadsetMirrorsIntoTheWindowAndShowsTheGuiOnItsPanel)
{
    VR_STRUCT& display = VR_STRUCT::instance();
    viewport()->makeCurrent();
    auto fake = std::make_unique<InstalledFakeRuntime>();
    // The runtime's mirror shows the frame's eyes; here it is all red.
    FakeHmdRuntime& runtime = **fake;
    runtime.onSubmit = [&runtime](const HmdEyeFovDepthLayer&) {
        const std::vector<uint8_t> red(size_t(runtime.mirrorDesc.width) * size_t(runtime.mirrorDesc.height) * 4, 0);
        std::vector<uint8_t> texels = red;
        for (size_t i = 0; i < texels.size(); i += 4)
            texels[i] = texels[i + 3] = 255;
        glBindTexture(GL_TEXTURE_2D, runtime.mirrorImage);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, runtime.mirrorDesc.width, runtime.mirrorDesc.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    };
    const QImage desktop = viewport()->grabFramebuffer();
    const QColor desktopCentre = desktop.pixelColor(desktop.width() / 2, desktop.height() / 2);
    display.requested = true;
    waitForFrames(viewport(), 3);
    ASSERT_TRUE(display.connected);
    QImage frame = viewport()->grabFramebuffer();
    QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_EQ(centre.red(), 255);
    EXPECT_EQ(centre.blue(), 0);

    // The panel's image starts blue; with X held the GUI's image replaces it.
    viewport()->makeCurrent();
    ASSERT_TRUE(display.panelTarget->enableDraw());
    glViewport(0, 0, VR_STRUCT::PANEL_SIZE, VR_STRUCT::PANEL_SIZE);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    FBO::unbind(2);
    firstInputState = 2;
    runtime.input.buttons = HMD_BUTTON_X;
    waitForFrames(viewport(), 2);
    viewport()->makeCurrent();
    const auto pixelOf = [](Texture2D& texture, int x, int y) {
        std::vector<uint8_t> bytes(size_t(texture.width()) * size_t(texture.height()) * 4);
        glBindTexture(GL_TEXTURE_2D, texture.ID);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        const size_t at = 4 * (size_t(y) * size_t(texture.width()) + size_t(x));
        return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
    };
    Texture2D& gui = *viewport()->guiFramebuffer().firstTexture().object;
    Texture2D& panel = *display.panelTarget->firstTexture().object;
    EXPECT_EQ(pixelOf(panel, 256, 256), pixelOf(gui, gui.width() / 2, gui.height() / 2));
    runtime.input.buttons = 0;

    runtime.status.hmdMounted = false;
    waitForFrames(viewport(), 3);
    frame = viewport()->grabFramebuffer();
    EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() / 2), desktopCentre);
    viewport()->makeCurrent();
    fake.reset();
    viewport()->doneCurrent();
}

// The keys advance by one poll a frame: in the view's update, or in the GUI build while the object
// menu is open.
TEST_F(FrameLoopTest, TheKeyboardIsPolledOnceAFrameWhetherOrNotAMenuIsOpen)
{
    Tool* tool = Scene::instance().root->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material()));
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu);
        if (menu) {
            window.viewport()->openMenu(tool, true);
            waitForFrames(window.viewport(), 2);
            ASSERT_TRUE(menuOpen);
        }
        keyRead = false;
        uiActionQueue.push_back(pressPolledKey);
        ASSERT_TRUE(framesUntil(viewport(), [&] { return keyRead; }));
        EXPECT_EQ(keyAfterNextFrame.previous, 0);
        EXPECT_EQ(keyAfterNextFrame.current, 1);
        setPlatformKey(POLLED_KEY, false);
        closePopupRequest = menu;
        waitForFrames(viewport(), 2);
        EXPECT_FALSE(menuOpen) << "the menu closed";
    }
}

} // namespace
} // namespace tav::test
