// The keys overlay in the shown main window, driven as a user does: key presses and releases and a
// mouse press sent to the viewport with the pointer warped over the view, frames painted between,
// and the frames grabbed. Switched on, the overlay appears in the next frame at the bottom left; a
// named key stands out in amber until 0.3 s have passed, an unnamed one shows nothing and is still
// forgotten; a held Control, the held left button and a turn of the wheel stand out in their
// places; switched off, the overlay is gone.

#include "OpenGL/TabPages/KeysOverlay.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Widget/GLWidget.h"
#include "PlatformKeyboard.h"

#include "Support/FrameWait.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tav::test {
namespace {

// A rectangle of GUI pixels, right and bottom edges excluded; empty when right <= left.
struct GuiRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

class KeysOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the program does at start-up: the held modifiers come from the application's key events.
        followPlatformKeyboard(*QCoreApplication::instance());
        window.showMaximized();
        waitForFrames(viewport(), 3);
        ASSERT_GE(viewport()->paintedFrames(), 3);
        // The wheel's arrow shows during the first 0.3 s of running time.
        framesUntil(viewport(), [] { return uiFrameTime > KEYS_OVERLAY_HOLD_TIME; });
        pointer.pointAt(ImVec2(ImGui::GetIO().DisplaySize.x / 2, ImGui::GetIO().DisplaySize.y / 2));
    }
    void TearDown() override
    {
        viewport()->showKeys = 0;
        releasePlatformKeys();
    }

    GLWidget* viewport() { return window.viewport(); }

    void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    void sendWheel(int angle)
    {
        const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
        QWheelEvent event(local, QCursor::pos(), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport(), &event);
    }

    // The grab paints a frame of its own.
    QImage grab()
    {
        frame = viewport()->grabFramebuffer();
        return frame;
    }
    QColor at(float guiX, float guiY) const
    {
        return frame.pixelColor(int(guiX / guiScaleSeen), int(guiY / guiScaleSeen));
    }

    // Where the overlay lies: its window as the GUI placed it in the latest frame, or an empty
    // rectangle when that frame drew no overlay.
    static GuiRect overlay()
    {
        const ImGuiWindow* keys = ImGui::FindWindowByName("wKeys");
        if (!keys || !keys->Active)
            return {};
        return {keys->Pos.x, keys->Pos.y, keys->Pos.x + keys->Size.x, keys->Pos.y + keys->Size.y};
    }
    // The overlay's two rows and the label slots within them, from the font and style in force.
    static float rowTop(int row)
    {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float firstRow = overlayPlace().top + style.WindowPadding.y;
        return row == 0 ? firstRow : firstRow + ImGui::GetFontSize() + style.ItemSpacing.y + 4;
    }
    static GuiRect slot(int row, float left, float width)
    {
        return {left, rowTop(row), left + width, rowTop(row) + ImGui::GetFontSize()};
    }
    static float labelWidth(const char* text) { return ImGui::CalcTextSize(text).x; }
    static float firstLabelLeft() { return overlayPlace().left + ImGui::GetStyle().WindowPadding.x; }
    // The overlay's place whenever it is drawn: (0, display height - 4 font sizes), 10 by 4 font sizes.
    static GuiRect overlayPlace()
    {
        const float font = ImGui::GetFontSize();
        const float top = ImGui::GetIO().DisplaySize.y - 4 * font;
        return {0, top, 10 * font, top + 4 * font};
    }

    // Pixels of the grabbed frame within r.
    int countPixels(GuiRect r, bool (*counted)(const QColor&, const QColor&)) const
    {
        int count = 0;
        for (float y = r.top; y < r.bottom; y += guiScaleSeen)
            for (float x = r.left; x < r.right; x += guiScaleSeen)
                count += counted(at(x, y), background) ? 1 : 0;
        return count;
    }
    static bool isAmber(const QColor& c, const QColor&)
    {
        // The GUI packs its colours as 0xAABBGGRR.
        const QColor amber(int(KEYS_OVERLAY_HIGHLIGHT & 0xFF), int((KEYS_OVERLAY_HIGHLIGHT >> 8) & 0xFF),
                           int((KEYS_OVERLAY_HIGHLIGHT >> 16) & 0xFF));
        return std::abs(c.red() - amber.red()) <= 2 && std::abs(c.green() - amber.green()) <= 2
            && std::abs(c.blue() - amber.blue()) <= 2;
    }
    static bool isNotBackground(const QColor& c, const QColor& background)
    {
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
            + std::abs(c.blue() - background.blue())
            > 6;
    }
    // The amber pixels of the overlay lie in `place` and there are some.
    void expectAmberOnlyIn(GuiRect place, const char* what)
    {
        const GuiRect all = overlayPlace();
        const int inPlace = countPixels(place, isAmber);
        EXPECT_GT(inPlace, 0) << what << " stands out";
        EXPECT_EQ(countPixels(all, isAmber), inPlace) << "nothing but " << what << " stands out";
    }

    MainWindow window;
    ViewportPointer pointer{window.viewport()};
    QImage frame;
    QColor background;
    float guiScaleSeen = 1.0f;
};

TEST_F(KeysOverlayTest, TheOverlayShowsTheKeyTheButtonAndTheModifierInUse)
{
    // The toggle on the Render tab sets this flag; the frame draws the overlay while it is set.
    grab();
    guiScaleSeen = viewport()->effectiveUIScale();
    background = at(overlayPlace().left + 20, overlayPlace().top + 20);
    EXPECT_TRUE(overlay().empty()) << "off at start";
    viewport()->showKeys = 1;
    grab();
    const GuiRect drawn = overlay();
    ASSERT_FALSE(drawn.empty()) << "drawn in the next frame";
    EXPECT_EQ(drawn.left, overlayPlace().left);
    EXPECT_EQ(drawn.top, overlayPlace().top);
    EXPECT_EQ(drawn.right, overlayPlace().right);
    EXPECT_EQ(drawn.bottom, overlayPlace().bottom);
    const GuiRect whole = overlayPlace();
    const int overlayArea = countPixels(whole, [](const QColor&, const QColor&) { return true; });
    EXPECT_EQ(countPixels(whole, isNotBackground), overlayArea) << "the overlay darkens its whole rectangle";
    EXPECT_EQ(countPixels(whole, isAmber), 0) << "nothing in use";

    // The key's slot follows "L", "M", "R" and the wheel's arrow on the first row.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float keySlotLeft =
        firstLabelLeft() + labelWidth("L") + labelWidth("M") + labelWidth("R") + 8 + 4 * style.ItemSpacing.x;
    sendKey(QEvent::KeyPress, Qt::Key_A);
    const double pressed = uiFrameTime;
    grab();
    frame.save(QCoreApplication::applicationDirPath() + "/keys-overlay-a.png");
    expectAmberOnlyIn(slot(0, keySlotLeft, labelWidth("A")), "\"A\"");
    framesUntil(viewport(), [this] { return viewport()->lastKey == 0; });
    EXPECT_EQ(viewport()->lastKey, 0);
    EXPECT_GT(uiFrameTime - pressed, KEYS_OVERLAY_HOLD_TIME) << "shown for 0.3 s";
    grab();
    EXPECT_EQ(countPixels(whole, isAmber), 0) << "the name is gone";
    sendKey(QEvent::KeyPress, Qt::Key_A); // the tool action the A key switched, back as it was

    framesUntil(viewport(), [this] { return viewport()->lastKey == 0; });
    sendKey(QEvent::KeyPress, Qt::Key_Left);
    grab();
    EXPECT_EQ(countPixels(whole, isAmber), 0) << "an arrow key has no name";
    framesUntil(viewport(), [this] { return viewport()->lastKey == 0; });
    EXPECT_EQ(viewport()->lastKey, 0) << "and is forgotten all the same";

    // As X11 reports a modifier key: with the modifiers held before the event.
    sendKey(QEvent::KeyPress, Qt::Key_Control);
    waitForFrames(viewport(), 1);
    grab();
    frame.save(QCoreApplication::applicationDirPath() + "/keys-overlay-ctrl.png");
    expectAmberOnlyIn(slot(1, firstLabelLeft(), labelWidth("CTRL")), "\"CTRL\"");
    sendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    waitForFrames(viewport(), 1);
    grab();
    EXPECT_EQ(countPixels(whole, isAmber), 0) << "Control released";

    pointer.send(QEvent::MouseButtonPress);
    grab();
    frame.save(QCoreApplication::applicationDirPath() + "/keys-overlay-left-button.png");
    expectAmberOnlyIn(slot(0, firstLabelLeft(), labelWidth("L")), "\"L\"");
    pointer.send(QEvent::MouseButtonRelease);
    grab();
    EXPECT_EQ(countPixels(whole, isAmber), 0) << "the button released";

    // The wheel's arrow stands between "R" and the key's slot and points the way the wheel last
    // turned, for 0.3 s.
    const float arrowLeft =
        firstLabelLeft() + labelWidth("L") + labelWidth("M") + labelWidth("R") + 3 * style.ItemSpacing.x;
    for (const int angle : {-120, 120}) {
        sendWheel(angle);
        grab();
        if (angle > 0)
            frame.save(QCoreApplication::applicationDirPath() + "/keys-overlay-wheel-up.png");
        expectAmberOnlyIn(slot(0, arrowLeft, keySlotLeft - arrowLeft), "the wheel's arrow");
        EXPECT_EQ(bool(viewport()->lastWheelUp), angle > 0);
    }
    framesUntil(viewport(), [this] { return uiFrameTime - viewport()->lastWheelTime > KEYS_OVERLAY_HOLD_TIME; });
    grab();
    EXPECT_EQ(countPixels(whole, isAmber), 0) << "the arrow has faded";

    viewport()->showKeys = 0;
    grab();
    EXPECT_TRUE(overlay().empty());
    EXPECT_EQ(countPixels(whole, isNotBackground), 0) << "no overlay";
}

} // namespace
} // namespace tav::test
