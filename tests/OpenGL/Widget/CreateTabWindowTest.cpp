// The Create tab in the shown main window, dragged as a user does: the pointer warped onto the
// "Size" field of "wTools", a press sent to the viewport, Control held, the pointer moved and
// released, frames painted between.

#include "KeyboardState.h"
#include "OpenGL/Gui/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "PlatformKeyboard.h"
#include "mainwindow.h"

#include "Support/FrameWait.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tav::test {
namespace {

constexpr float CREATE_PAGE_WINDOW_WIDTH = 180.0f;

class CreateTabWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedBrushSize = brushSize;
        UI::instance().CreateTab->setChecked(true, false);
        window.showMaximized();
        waitForFrames(viewport(), 3);
        ASSERT_GE(viewport()->paintedFrames(), 3);
    }
    void TearDown() override
    {
        send(QEvent::MouseButtonRelease);
        setPlatformKey(KeyControl, false);
        waitForFrames(viewport(), 2);
        brushSize = savedBrushSize;
    }

    GLWidget* viewport() { return window.viewport(); }
    // GUI pixels per widget pixel.
    float guiScale() { return viewport()->effectiveUIScale() * float(viewport()->devicePixelRatio()); }
    QPoint widgetPoint(ImVec2 gui)
    {
        return QPoint(int(std::floor(gui.x / guiScale())), int(std::floor(gui.y / guiScale())));
    }

    // Warps the pointer onto a GUI point and lets two frames see it there.
    void pointAt(ImVec2 gui)
    {
        QCursor::setPos(viewport()->mapToGlobal(widgetPoint(gui)));
        waitForFrames(viewport(), 2);
    }
    // A left press or release at the pointer, as the platform delivers it to the viewport.
    void send(QEvent::Type type)
    {
        const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, local, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }

    static ImGuiWindow* createPage()
    {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
            const std::string name = window->Name;
            if (name.rfind("wTools/", 0) == 0 && name.find("/tTabCreate_") != std::string::npos)
                return window;
        }
        return nullptr;
    }
    // Where the pointer, moved down the page at x in steps of 10 pixels, first hovers the drag
    // field of this label (which pushes its label and its component's number). Three frames are let
    // see each place: one already under way at the warp still saw the last.
    ImVec2 findDragField(const char* label, float x)
    {
        const ImGuiWindow* page = createPage();
        EXPECT_NE(page, nullptr);
        if (!page)
            return ImVec2();
        const int component = 0;
        const ImGuiID id = ImHashData(&component, sizeof(component), ImHashStr(label, 0, page->ID));
        for (float y = page->Pos.y + 2; y < page->Pos.y + page->Size.y; y += 10) {
            QCursor::setPos(viewport()->mapToGlobal(widgetPoint(ImVec2(x, y))));
            waitForFrames(viewport(), 3);
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return ImVec2(x, y);
        }
        ADD_FAILURE() << label << " not found";
        return ImVec2();
    }

    MainWindow window;
    float savedBrushSize = 0;
};

// Pressed first (Control at the press would type into the field), then dragged with Control: ten
// brush units per GUI pixel.
TEST_F(CreateTabWindowTest, AControlDragOfTenPixelsOnSizeAddsAHundredToTheBrushSize)
{
    const float width = float(viewport()->guiFramebuffer().Width);
    const ImVec2 size = findDragField("Size", width - CREATE_PAGE_WINDOW_WIDTH + 40);
    brushSize = 300;
    pointAt(size);
    send(QEvent::MouseButtonPress);
    waitForFrames(viewport(), 2);
    setPlatformKey(KeyControl, true);
    waitForFrames(viewport(), 2);
    const QPoint from = widgetPoint(size);
    const QPoint to = widgetPoint(ImVec2(size.x + 10, size.y));
    QCursor::setPos(viewport()->mapToGlobal(to));
    waitForFrames(viewport(), 2);
    send(QEvent::MouseButtonRelease);
    setPlatformKey(KeyControl, false);
    waitForFrames(viewport(), 2);
    const float moved = float(to.x() - from.x()) * guiScale();
    EXPECT_NEAR(brushSize, 300 + 10 * moved, 1e-2);
    EXPECT_NEAR(moved, 10, 1) << "the pointer moved ten GUI pixels";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/create-tab.png");
}

} // namespace
} // namespace tav::test
