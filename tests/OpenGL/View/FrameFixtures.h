#pragma once

// The main view of a frame-render suite on the real context, a scene of unlit cubes in front of
// its camera, and a recorder of the frame's pass trace.
//
// One view serves a whole suite, which runs in a process of its own (tests/CMakeLists.txt): the
// view's teardown releases the program-wide GPU programs and the scene that later tests of a
// shared process use. The render settings and the view and interaction state the tests change are
// put back after each test, and the scene is emptied.

#include "Math/Rotation.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/GLViewFrame.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/GLContext.h"
#include "Support/GLTest.h"
#include "Support/GLViewSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {

constexpr int VIEW_WIDTH = 64, VIEW_HEIGHT = 48;

class ViewFrameTest : public GLViewSuite<VIEW_WIDTH, VIEW_HEIGHT> {
protected:
    static void SetUpTestSuite()
    {
        GLViewSuite<VIEW_WIDTH, VIEW_HEIGHT>::SetUpTestSuite();
        ASSERT_TRUE(Rendering::instance().compileEnvironmentResources());
    }

    void SetUp() override
    {
        GLTest::SetUp();
        gNextTextureUnit = 0;
        OpenGLManager::instance().resetState();
    }
    void TearDown() override
    {
        setPassTraceHandler(nullptr);
        rendering.RenderStyle = saved.style;
        rendering.Tonemap = saved.tonemap;
        rendering.Gamma = saved.gamma;
        rendering.ExposureValue = saved.exposure;
        rendering.Contours = saved.contours;
        rendering.Wireframe = saved.wireframe;
        rendering.Bloom = saved.bloom;
        rendering.Glow = saved.glow;
        rendering.EdgeDetect = saved.edges;
        rendering.ScreenSpaceAmbientOcclusion = saved.ssao;
        rendering.ScreenSpaceSubsurfaceScattering = saved.ssss;
        rendering.ScreenSpaceReflection = saved.ssr;
        rendering.Noise = saved.noise;
        rendering.Fog = saved.fog;
        rendering.LensChromaticAberration = saved.lens;
        rendering.SSRStrength = saved.ssrStrength;
        rendering.SSRRays = saved.ssrRays;
        rendering.BloomValue = saved.bloomValue;
        rendering.SelectionColor = saved.selectionColour;
        rendering.TimeStep = saved.timeStep;
        rendering.MouseDepth = saved.mouseDepth;
        ActStruct::instance().current = saved.action;
        ActStruct::instance().selected = saved.selectedAction;
        pointerState = savedPointer;
        menuOpen = false;
        gObjectMenuTarget = nullptr;
        view->currentPick.reset();
        view->transformPick.reset();
        view->soundTool = nullptr;
        view->accumulate = 0;
        view->accumulatedFrames = 0;
        view->interacting = 0;
        view->focusLost = 0;
        view->pointerElsewhere = 0;
        view->focusTarget = savedView.focusTarget;
        view->focusDepth = savedView.focusDepth;
        view->focusRate = savedView.focusRate;
        view->frameCounter = savedView.frameCounter;
        view->renderToFilePending = 0;
        view->resetRequested = 0;
        Scene::instance().clearScene(false);
    }

    // An unlit white cube turned so that a corner points at the camera; with `transparent` drawn
    // among the transparent objects of the COLOR and PBR styles.
    static Tool* addCube(bool transparent)
    {
        Material unlit;
        unlit.setLit(false);
        const dmat3 turn = dmat3Multiply(rotationFromAxisSinCos(dvec3(0, 1, 0), std::sin(0.6), std::cos(0.6)),
                                         rotationFromAxisSinCos(dvec3(1, 0, 0), std::sin(0.4), std::cos(0.4)));
        Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), toMat34(turn), mat34(), unlit);
        if (transparent)
            cube->flags |= Tool::FlagTransparent;
        Scene::instance().root->addChild(cube);
        return cube;
    }

    // The scene's instances listed and the camera reset onto them, as the view's fit does.
    static void frameScene()
    {
        renderFrame(*view);
        Box box;
        computeSceneBounds(Scene::instance(), box, 2.0, true);
        view->camera = ViewCamera();
    }

    Rendering& rendering = Rendering::instance();

private:
    struct {
        int32_t style, tonemap;
        float gamma, exposure;
        bool contours, wireframe, bloom, glow, edges, ssao, ssss, ssr, noise, fog, lens;
        float ssrStrength;
        int32_t ssrRays;
        float bloomValue;
        vec4 selectionColour;
        double timeStep;
        float mouseDepth;
        int32_t action, selectedAction;
    } saved = {rendering.RenderStyle,
               rendering.Tonemap,
               rendering.Gamma,
               rendering.ExposureValue,
               rendering.Contours,
               rendering.Wireframe,
               rendering.Bloom,
               rendering.Glow,
               rendering.EdgeDetect,
               rendering.ScreenSpaceAmbientOcclusion,
               rendering.ScreenSpaceSubsurfaceScattering,
               rendering.ScreenSpaceReflection,
               rendering.Noise,
               rendering.Fog,
               rendering.LensChromaticAberration,
               rendering.SSRStrength,
               rendering.SSRRays,
               rendering.BloomValue,
               rendering.SelectionColor,
               rendering.TimeStep,
               rendering.MouseDepth,
               ActStruct::instance().current,
               ActStruct::instance().selected};
    struct {
        float focusTarget, focusDepth, focusRate;
        double frameCounter;
    } savedView = {view->focusTarget, view->focusDepth, view->focusRate, view->frameCounter};
    PointerState savedPointer = pointerState;
};

// Records the passes the frames name while it lives; `onPass` may act at a pass as well.
class PassRecorder {
public:
    explicit PassRecorder(std::function<void(const std::string&)> onPass = nullptr) : onPass(std::move(onPass))
    {
        setPassTraceHandler([this](const char* pass) {
            passes.push_back(pass);
            if (this->onPass)
                this->onPass(passes.back());
        });
    }
    ~PassRecorder() { setPassTraceHandler(nullptr); }
    PassRecorder(const PassRecorder&) = delete;
    PassRecorder& operator=(const PassRecorder&) = delete;

    std::vector<std::string> passes;

private:
    std::function<void(const std::string&)> onPass;
};

} // namespace tav::test
