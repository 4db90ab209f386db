// libFuzzer target over the scene reader and the load's finishing step: any bytes, loaded as a
// scene file, must give a sound tree or nothing, never crash, hang or leak, and leave no tool or
// element behind. The finishing step reads every payload the reader kept as the program does: the
// camera, the physics options and exclusions, the camera keys, the common includes and the render
// settings with their shader layers.

#include "Animation/Animation.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Visuals/ViewCamera.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/File/OptionChunks.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/File/SceneReader.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/ToolTree/ToolTreeCheck.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace tav;

// The program-wide meshes that tools draw with (an SDF map's cube, ...) live for the program: they
// are made once before any load, so a load is checked for the elements it made itself.
int32_t sharedMeshElements = 0;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "scene reader fuzzer: %s\n", what);
        std::abort();
    }
}

// The scene tree and every toolbox tool's tree keep the invariants of the tool tree.
void checkTree(const Scene& scene)
{
    std::string broken = checkToolTree(*scene.root);
    for (const ToolBoxEntry& entry : toolBoxEntries)
        if (broken.empty())
            broken = checkToolTree(*entry.tool);
    require(broken.empty(), broken.c_str());
}

// The finishing step of a load over the loaded tools, while they live.
void finishLoad(Scene& loaded)
{
    ViewCamera camera;
    applyLoadedViewCamera(loaded, &camera);
    bool finite = std::isfinite(loaded.radius) && std::isfinite(camera.scale);
    for (int k = 0; k < 3; ++k)
        finite = finite && std::isfinite(loaded.centre[k]) && std::isfinite(camera.position[k]);
    for (double value : camera.orientation.m)
        finite = finite && std::isfinite(value);
    require(finite, "the camera took a value that is not finite");
    applyLoadedPhysics(toolsInFileOrder(loaded));
    applyLoadedAnimation(false);
    restoreCommonIncludes(false);
    applyLoadedRenderSettings(false);
}

// What the finishing step put into the program-wide state goes, with the tools it referred to.
void clearFinishedState()
{
    for (int group = 0; group < Rendering::GROUPS; ++group)
        Rendering::instance().shaderLayerGroup(group).clear();
    ScenePhysics& physics = ScenePhysics::instance();
    physics.exclusions.clear();
    physics.pendingOverlapTests.clear();
    Animation::instance().clear();
    ShaderIncludeManager::instance().includes.clear();
}

// Loads like the load task: a second attempt in the other record layout after an element error.
void loadOnce(const std::string& path)
{
    headerlessLayoutSwitch = true;
    elementErrorFlag = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Scene target;
        target.clearScene(false);
        const LoadResult result = loadScene(target, path);
        if (result != LoadResult::Failed) {
            checkTree(target);
            finishLoad(target);
        }
        for (const ToolBoxEntry& entry : toolBoxEntries)
            delete entry.tool;
        toolBoxEntries.clear();
        if (!elementErrorFlag)
            break;
        headerlessLayoutSwitch = false;
        elementErrorFlag = false;
    }
    clearFinishedState();
    PendingPayloads::instance().closeChunkStreams();
    require(Tool::COUNT == 0, "a tool outlived its scene");
    require(Element::COUNT == sharedMeshElements, "an element outlived its scene");
}

std::string inputPath()
{
    return QDir::tempPath().toStdString() + "/vandrelis-fuzz-" + std::to_string(QCoreApplication::applicationPid())
        + ".tvs";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The load task switches the history off before it loads.
    History& history = History::instance();
    history.notify = false;
    history.clear();
    restorePrimitiveMeshes();
    sharedMeshElements = Element::COUNT;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = inputPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    loadOnce(path);
    std::remove(path.c_str());
    return 0;
}
