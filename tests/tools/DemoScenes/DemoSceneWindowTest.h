#pragma once

// The program's window for the demo-scene suites: a fresh scene through the start window's "new
// scene", the frame of that empty scene to compare with, a recipe built into the live scene, and a
// frame with a drawing option off to compare with one where it is on.

#include "DemoSceneRecipe.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "tools/DemoScenes/DemoSceneFrames.h"

#include <QMessageBox>

namespace tav::test {

class DemoSceneWindowTest : public SceneLoadTest {
protected:
    // Enough pixels to tell a scene's subject, few enough for the ray-marched scenes to draw
    // quickly; the GUI and the information lines hidden, so that the frame is the view alone.
    DemoSceneWindowTest() { windowSize = QSize(480, 300); }

    void SetUp() override
    {
        SceneLoadTest::SetUp();
        viewport()->showUI = 0;
        viewport()->mainViewOfWidget()->showInfo = 0;
        startFresh();
        emptyFrame = nextFrame(viewport());
    }

    // The start window's option, the question about the scene in hand answered No.
    void start(int option, bool append)
    {
        ModalAnswers answers;
        if (!append && !Rendering::instance().isSceneEmpty())
            answers.add(ModalAnswers::message(QMessageBox::No));
        window.StartScene(option, append);
        waitUntilUnblocked();
    }
    void startFresh() { start(0, false); }

    // The recipe built into a fresh live scene, as the generator builds it.
    void buildRecipe(const DemoSceneRecipe& recipe)
    {
        startFresh();
        recipe.build(Scene::instance());
    }

    // The next frame with the option switched off; on again after it.
    QImage frameWithout(bool& option)
    {
        option = false;
        const QImage without = nextFrame(viewport());
        option = true;
        return without;
    }

    QImage emptyFrame;
};

} // namespace tav::test
