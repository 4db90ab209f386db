// What the view's hover pick costs at a full-HD view: a fresh object pick with the snap to thin
// curves on, over a G-buffer covered by one object with a curve drawn across it, each pick waiting
// for the GPU (glFinish) as the frame's next read would. Needs a display: run under xvfb-run.

#include "Support/GLBenchmarkMain.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int WIDTH = 1920, HEIGHT = 1080;
// The render-flag words of Normal's w: a plain surface and a curve.
constexpr int32_t SURFACE_FLAGS = 1 << 29;
constexpr int32_t CURVE_FLAGS = SURFACE_FLAGS | (1 << 26);
// The curve runs up the image at this column; the mouse passes it.
constexpr int CURVE_COLUMN = 960;

float asStoredFlags(int32_t flags)
{
    float stored;
    std::memcpy(&stored, &flags, sizeof stored);
    return stored;
}

// Fills columns x .. x + width of the layer's ids, normals and depth.
void fillColumns(tav::GLLayer& layer, int x, int width, int32_t id, int32_t flags)
{
    layer.enableDraw();
    tav::OpenGLManager& gl = tav::OpenGLManager::instance();
    gl.setEnabled(GL_SCISSOR_TEST, true);
    glScissor(x, 0, width, HEIGHT);
    const GLint ids[4] = {id, 0, 0, 1};
    const GLint component[4] = {3, 4, 5, 0};
    const GLfloat normal[4] = {0.0f, 0.0f, 1.0f, asStoredFlags(flags)};
    glDrawBuffer(GLenum(layer.ObjectItemsElement->attachment));
    glClearBufferiv(GL_COLOR, 0, ids);
    glDrawBuffer(GLenum(layer.ComponentPatchFaces->attachment));
    glClearBufferiv(GL_COLOR, 0, component);
    glDrawBuffer(GLenum(layer.Normal->attachment));
    glClearBufferfv(GL_COLOR, 0, normal);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 0.4f, 1);
    gl.setEnabled(GL_SCISSOR_TEST, false);
    tav::FBO::unbind(2);
}

void BM_HoverPickWithCurveSnap(benchmark::State& state)
{
    tav::GLView view(WIDTH, HEIGHT);
    tav::Scene& scene = tav::Scene::instance();
    tav::Tool* tool = scene.root->addChild(new tav::Tool(Shared<tav::Element>(), mat34(), mat34(), tav::Material()));
    scene.rebuildInstances(false);
    const int32_t id = scene.toolIndex(tool);
    fillColumns(*view.Layers, 0, WIDTH, id, SURFACE_FLAGS);
    fillColumns(*view.Layers, CURVE_COLUMN, 1, id, CURVE_FLAGS);
    tav::Rendering::instance().ShowOBB = true;
    tav::ActStruct::instance().current = tav::ActionObjectMove;
    view.setupCamera(true);
    glFinish();

    tav::ViewPick pick;
    int x = 400;
    int64_t snapped = 0;
    for (auto _ : state) {
        x = x % 1500 + 37;
        view.mouseX = x;
        view.mouseY = 500;
        view.pick(pick, tav::PickObject, nullptr);
        glFinish();
        snapped += pick.screenX == CURVE_COLUMN;
    }
    state.counters["snapped"] = double(snapped) / double(state.iterations());
    benchmark::DoNotOptimize(pick.position);
}

BENCHMARK(BM_HoverPickWithCurveSnap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
