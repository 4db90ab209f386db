// Closing the shown main window as a user does, with an object in the scene: a close request
// made while the object window, a toolbar menu or a tab page's list is open, while a load blocks
// the actions or while a text field holds the keys is never dropped: once nothing makes it wait,
// the program asks whether to exit, with no second request. No keeps the program running, Yes
// closes it.
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "Communicate.h"
#include "KeyboardState.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Editors/ShaderLayerEditor.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/ObjectWindow.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/RecordedControls.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tav::test {
namespace {

const QSize CLOSING_WINDOW_SIZE(480, 400);
const QSize CLOSING_TALL_WINDOW_SIZE(480, 900);
// The code editor opens 650 GUI pixels wide at the right edge, clear of the toolbar.
const QSize CLOSING_EDITOR_WINDOW_SIZE(900, 500);
const ImVec2 CLOSING_FILE_MENU_FACE(18, 18);
const QString CLOSING_QUESTION = "Unsaved information will be lost!\n\nExit?";

enum class OpenWhenClosing { ObjectWindow, FileMenu, TabList, Load, TextField };

class WindowCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startWindowState = StartWindowClosed;
        recordControlRects = true;
        window.resize(CLOSING_WINDOW_SIZE);
        window.show();
        waitForFrames(viewport(), 3);
        ASSERT_GE(viewport()->paintedFrames(), 3);
        History::instance().recording = false;
        sphere = new Tool(Shared<Element>(makeIcosahedronMesh()->subdivideToSphere(2, false, true, true)),
                          diagonalTransform(0.6, dvec3()), mat34(), Material());
        Scene::instance().root->addChild(sphere);
        History::instance().recording = true;
        UI::instance().button("ViewAll")->click();
        waitForFrames(viewport(), 3);
    }
    void TearDown() override
    {
        blockAllActions(false, "");
        editedShaderLayer.reset();
        Rendering::instance().shaderLayerGroup(Rendering::FINAL).clear();
        recordControlRects = false;
        controlRects.clear();
        closePopupRequest = false;
        if (viewport()) {
            History::instance().clearCommands();
            Scene::instance().clearScene(false);
        }
    }

    GLWidget* viewport() { return window.viewport(); }
    GLView& view() { return *viewport()->mainViewOfWidget(); }
    static bool anyPopupOpen() { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

    // The state the close request meets, reached as a user reaches it.
    void reach(OpenWhenClosing state)
    {
        switch (state) {
        case OpenWhenClosing::ObjectWindow: {
            const dvec3 q = view().project(sphere->worldMatrix().translation());
            const double s = double(view().Width) / double(viewport()->width());
            QCursor::setPos(viewport()->mapToGlobal(
                QPoint(int(std::lround(q.x / s)), int(std::lround((double(view().Height - 1) - q.y) / s)))));
            waitForFrames(viewport(), 2);
            pointer.press(Qt::RightButton);
            pointer.release(Qt::RightButton);
            waitForFrames(viewport(), 2);
            ASSERT_TRUE(objectWindowOpen());
            break;
        }
        case OpenWhenClosing::FileMenu:
            pointer.clickAt(CLOSING_FILE_MENU_FACE);
            ASSERT_TRUE(UI::instance().fileMenu->popupOpen);
            break;
        case OpenWhenClosing::TabList:
            // The Create tab's "Select" list, a combo that no close request reaches by itself, in
            // a window tall enough to show it.
            window.resize(CLOSING_TALL_WINDOW_SIZE);
            controlRects.clear();
            waitForFrames(viewport(), 3);
            ASSERT_TRUE(controlDrawn("Select"));
            pointer.clickAt(controlCentre("Select"));
            ASSERT_TRUE(anyPopupOpen());
            break;
        case OpenWhenClosing::Load:
            emit Communicate::instance().BlockAllActions(true, "Loading");
            waitForFrames(viewport(), 1);
            break;
        case OpenWhenClosing::TextField: {
            // A Final layer's code editor, clicked into and typed in.
            window.resize(CLOSING_EDITOR_WINDOW_SIZE);
            waitForFrames(viewport(), 3);
            Rendering& rendering = Rendering::instance();
            Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(Rendering::FINAL, false)));
            layer->setGroup(Rendering::FINAL, false);
            rendering.shaderLayerGroup(Rendering::FINAL).push_back(layer);
            editedShaderLayer = layer;
            viewport()->shaderLayerEditorOpen = true;
            waitForFrames(viewport(), 3);
            const ImGuiWindow* source = findGuiWindow("", {"##SourceCode"}, true);
            ASSERT_NE(source, nullptr);
            pointer.clickAt(ImVec2(source->Pos.x + 80, source->Pos.y + 8));
            QTest::keyClicks(viewport(), "v");
            waitForFrames(viewport(), 2);
            ASSERT_TRUE(keyboardState.guiTextInput);
            break;
        }
        }
    }

    // A close asked for in the state: the question comes once nothing makes the close wait, No
    // keeps everything, and the next close with Yes closes the window.
    void closeWhile(OpenWhenClosing state)
    {
        reach(state);
        if (HasFatalFailure())
            return;
        {
            QString asked;
            ModalAnswers answers;
            answers.add(ModalAnswers::message(QMessageBox::No, &asked));
            window.close();
            if (state == OpenWhenClosing::Load) {
                waitForFrames(viewport(), 3);
                EXPECT_TRUE(asked.isEmpty()) << "no question while the load runs";
                emit Communicate::instance().BlockAllActions(false, "");
            }
            waitForAnswer(asked);
            EXPECT_EQ(asked, CLOSING_QUESTION);
            ASSERT_NE(viewport(), nullptr) << "No keeps the program running";
            EXPECT_FALSE(anyPopupOpen());
        }
        EXPECT_EQ(Scene::instance().root->children.size(), 1u);
        // A layer's program would outlive the window's shaders.
        viewport()->shaderLayerEditorOpen = false;
        editedShaderLayer.reset();
        Rendering::instance().shaderLayerGroup(Rendering::FINAL).clear();
        waitForFrames(viewport(), 2);

        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::Yes));
        EXPECT_TRUE(window.close());
        EXPECT_EQ(viewport(), nullptr);
    }

    // Paints frames until the question has been answered, or a minute has passed.
    void waitForAnswer(const QString& asked)
    {
        QElapsedTimer clock;
        clock.start();
        while (asked.isEmpty() && clock.elapsed() < 60000)
            waitForFrames(viewport(), 1);
    }

    MainWindow window;
    ViewportPointer pointer{window.viewport()};
    Tool* sphere = nullptr;
};

TEST_F(WindowCloseTest, WithTheObjectWindowOpen) { closeWhile(OpenWhenClosing::ObjectWindow); }
TEST_F(WindowCloseTest, WithAToolbarMenuOpen) { closeWhile(OpenWhenClosing::FileMenu); }
TEST_F(WindowCloseTest, WithATabPagesListOpen) { closeWhile(OpenWhenClosing::TabList); }
TEST_F(WindowCloseTest, WhileALoadRuns) { closeWhile(OpenWhenClosing::Load); }
TEST_F(WindowCloseTest, WhileACodeEditorHoldsTheKeys) { closeWhile(OpenWhenClosing::TextField); }

} // namespace
} // namespace tav::test
