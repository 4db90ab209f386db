#pragma once

// The program's window for the demo-scene suites: a fresh scene through the start window's "new
// scene", the frame of that empty scene to compare with, a recipe built into the live scene (or each
// of a list, its frame checked), and a frame with a drawing option off to compare with one where it
// is on.

#include "DemoSceneRecipe.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "tools/DemoScenes/DemoSceneFrames.h"

#include <QMessageBox>

#include <functional>
#include <vector>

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
        emptyFrame = nextFrame(viewport(), emptyFrameFrames);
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

    // Each recipe built in turn into a fresh live scene, its next frame handed to `check`, failures
    // under the recipe's path.
    void forEachBuiltRecipe(const std::vector<DemoSceneRecipe>& recipes,
                            const std::function<void(const QImage& frame)>& check)
    {
        for (const DemoSceneRecipe& recipe : recipes) {
            SCOPED_TRACE(recipe.path);
            buildRecipe(recipe);
            check(nextFrame(viewport()));
        }
    }

    // The next frame with the option switched off; on again after it.
    QImage frameWithout(bool& option)
    {
        option = false;
        const QImage without = nextFrame(viewport());
        option = true;
        return without;
    }

    // Frames drawn before the empty scene's frame is read.
    int emptyFrameFrames = SETTLING_FRAMES;
    QImage emptyFrame;
};

} // namespace tav::test
