// The Render tab in the shown main window, used as a user does: the pointer warped onto a button of
// the page, a press and a release sent to the viewport, frames painted between.

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/ViewportPointer.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace tav::test {
namespace {

class RenderTabWindowTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        Rendering& r = Rendering::instance();
        savedStyle = r.RenderStyle;
        savedBackface = r.ShowBackface;
        UI::instance().RenderTab->setChecked(true, false);
        InViewWindowTest::SetUp();
    }
    void TearDown() override
    {
        InViewWindowTest::TearDown();
        Rendering& r = Rendering::instance();
        r.RenderStyle = savedStyle;
        r.ShowBackface = savedBackface;
        UI::instance().syncCheckStates();
        UI::instance().CreateTab->setChecked(true, false);
    }

    int32_t savedStyle = 0;
    bool savedBackface = false;
};

// A cube in the middle of the view: in PBR a click on "Backface" shows back faces, which PBR cannot,
// so the frame after it is drawn SHADED and the cube looks different.
TEST_F(RenderTabWindowTest, AClickOnBackfaceInPbrTurnsTheFrameToShaded)
{
    Scene::instance().root->addChild(
        new Tool(Shared<Element>(buildMesh(cube()).release()), mat34(), mat34(), Material()));
    Rendering& r = Rendering::instance();
    r.RenderStyle = Rendering::PBR;
    r.ShowBackface = false;
    UI::instance().ShowBackface->checked = false;
    waitForFrames(viewport(), 3);
    const QImage pbr = viewport()->grabFramebuffer();
    const QPoint middle(pbr.width() / 2, pbr.height() / 2);

    pointer.clickAt(controlCentre("ShowBackface"));
    EXPECT_TRUE(UI::instance().ShowBackface->checked);
    EXPECT_TRUE(r.ShowBackface);
    EXPECT_EQ(r.RenderStyle, Rendering::SHADED);
    waitForFrames(viewport(), 2);
    const QImage shaded = viewport()->grabFramebuffer();
    EXPECT_NE(shaded.pixel(middle), pbr.pixel(middle)) << "the cube is drawn otherwise";
    shaded.save(QCoreApplication::applicationDirPath() + "/render-tab.png");
}

} // namespace
} // namespace tav::test
