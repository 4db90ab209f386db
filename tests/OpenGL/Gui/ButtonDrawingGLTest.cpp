// Toolbar buttons drawn by the GUI's OpenGL back end into a framebuffer and read back: the checked
// colours by the selected action's kind, the dimmed look with its veil and tooltip, and the
// underline of a hovered button.

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/Base/Action.h"
#include "Support/GLTest.h"

#include <imgui.h>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace tav::test {
namespace {

constexpr int TARGET_WIDTH = 256;
constexpr int TARGET_HEIGHT = 192;
constexpr float SIDE = 36;

// Bytes of an opaque packed GUI colour, 0xAABBGGRR.
QColor packedColour(ImU32 c) { return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)); }

// One column of 36-pixel icon buttons, each with a white 24 x 24 icon, at the top left of a GUI
// drawn into a framebuffer of its own; the pointer and the action kind are the test's.
class ButtonDrawingGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        UI::initImGui();
        tooltipBackground = ImGui::GetColorU32(ImGuiCol_PopupBg, 1.0f);
        target = std::make_unique<FBOTexture>(FBO::dsNone, TARGET_WIDTH, TARGET_HEIGHT);
        target->addTexture(Shared<Texture2D>(new Texture2D(TARGET_WIDTH, TARGET_HEIGHT, GL_RGBA8, GL_RGBA,
                                                           GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST)));
        icon =
            Shared<Texture2D>(new Texture2D(24, 24, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST));
        const std::vector<uint8_t> white(24 * 24 * 4, 255);
        icon->setData(white.data(), int(white.size()));
        savedAction = ActStruct::instance().selected;
        currentActionGroup = nullptr;
        uiMouseDown = uiMouseDownPrevious = false;
    }
    void TearDown() override
    {
        icon->releaseGLObject();
        UI::shutdownImGui();
        FBO::unbind(2);
        ActStruct::instance().selected = savedAction;
        assembleToolGroup = sculptToolGroup = nullptr;
        currentActionGroup = nullptr;
    }

    // Three GUI frames drawing the buttons in a column with the pointer at `pointer` (a window is
    // hovered from its second frame, a tooltip sized in its first and shown from its second);
    // answers the last as an image, top row first, and saves it.
    QImage draw(const std::vector<uiButton*>& buttons, ImVec2 pointer, const char* name)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(TARGET_WIDTH, TARGET_HEIGHT);
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = pointer;
        std::vector<uiBase*> column(buttons.begin(), buttons.end());
        uiLayout layout(true, column);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_TRUE(target->enableDraw());
            glViewport(0, 0, TARGET_WIDTH, TARGET_HEIGHT);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            UI::newFrame();
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(SIDE, TARGET_HEIGHT));
            ImGui::Begin("Column", nullptr, ImGuiWindowFlags_NoDecoration);
            layout.draw();
            ImGui::End();
            ImGui::PopStyleVar();
            UI::endFrame();
        }
        target->enableRead();
        std::vector<uint8_t> pixels(size_t(TARGET_WIDTH * TARGET_HEIGHT * 4));
        glReadPixels(0, 0, TARGET_WIDTH, TARGET_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        QImage image = QImage(pixels.data(), TARGET_WIDTH, TARGET_HEIGHT, QImage::Format_RGBA8888)
                           .mirrored()
                           .convertToFormat(QImage::Format_RGB32);
        image.save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
        return image;
    }

    // Inside button `row`'s 6-pixel frame around its icon, and at the icon's centre.
    static QColor frameOf(const QImage& image, int row) { return image.pixelColor(2, row * int(SIDE) + 2); }
    static QColor iconOf(const QImage& image, int row) { return image.pixelColor(18, row * int(SIDE) + 18); }

    std::unique_ptr<FBOTexture> target;
    Shared<Texture2D> icon;
    int32_t savedAction = 0;
};

TEST_F(ButtonDrawingGLTest, CheckedButtonsAreBlackWhileAnActionOfTheirKindIsSelected)
{
    uiImageButton insert(icon, "Insert", 2, SIDE, SIDE);
    uiImageButton add(icon, "Add", 2, SIDE, SIDE);
    uiImageButton loose(icon, "Turntable", 0, SIDE, SIDE);
    loose.checked = true;
    assembleToolGroup = insert.group;
    sculptToolGroup = add.group;
    const std::vector<uiButton*> buttons = {&insert, &add, &loose};
    for (const auto& [action, assemble, sculpt] :
         {std::tuple{int32_t(90), 0xff000000u, 0xff555555u}, {int32_t(24), 0xff555555u, 0xff000000u}}) {
        ActStruct::instance().selected = action;
        const QImage image = draw(buttons, ImVec2(-100, -100), action == 90 ? "buttons-assemble" : "buttons-sculpt");
        EXPECT_EQ(frameOf(image, 0), packedColour(assemble)) << action;
        EXPECT_EQ(frameOf(image, 1), packedColour(sculpt)) << action;
        EXPECT_EQ(frameOf(image, 2), packedColour(0xff555555u)) << action << ": no group is always grey";
        EXPECT_EQ(iconOf(image, 0), QColor(255, 255, 255)) << "the icon is drawn one texel a pixel";
    }
}

// A disabled checked button: the dimmed background, never the checked colours, a translucent veil
// over its icon, and its tooltip when hovered.
TEST_F(ButtonDrawingGLTest, ADimmedButtonIsVeiledAndShowsItsTooltip)
{
    uiImageButton insert(icon, "Insert", 2, SIDE, SIDE);
    assembleToolGroup = insert.group;
    ActStruct::instance().selected = 90;
    insert.enabled = false;
    const QImage image = draw({&insert}, ImVec2(18, 18), "button-dimmed");
    EXPECT_EQ(frameOf(image, 0), packedColour(0xff333333u));
    // 0xbb333333 over white.
    const int veiled = int(0x33 * (0xbb / 255.0) + 255 * (1 - 0xbb / 255.0) + 0.5);
    EXPECT_NEAR(iconOf(image, 0).red(), veiled, 2);
    EXPECT_NEAR(iconOf(image, 0).blue(), veiled, 2);
    // The tooltip opens beside the pointer, on the style's popup background.
    const ImVec4 background = ImGui::ColorConvertU32ToFloat4(tooltipBackground);
    bool tooltipSeen = false;
    for (int y = 36; y < TARGET_HEIGHT && !tooltipSeen; ++y)
        for (int x = 40; x < TARGET_WIDTH && !tooltipSeen; ++x)
            tooltipSeen = std::abs(image.pixelColor(x, y).redF() - background.x * background.w) < 0.02
                && image.pixelColor(x, y) != QColor(0, 0, 0);
    EXPECT_TRUE(tooltipSeen);
}

TEST_F(ButtonDrawingGLTest, AHoveredButtonIsUnderlined)
{
    uiImageButton first(icon, "Undo", 0, SIDE, SIDE), second(icon, "Redo", 0, SIDE, SIDE);
    const QImage image = draw({&first, &second}, ImVec2(18, 54), "buttons-hovered");
    EXPECT_EQ(image.pixelColor(18, 71), packedColour(0xff01c5fdu)) << "the hovered button's last row";
    EXPECT_NE(image.pixelColor(18, 35), packedColour(0xff01c5fdu)) << "the other button has none";
    EXPECT_NE(image.pixelColor(18, 70), packedColour(0xff01c5fdu)) << "one row high";
}

} // namespace
} // namespace tav::test
