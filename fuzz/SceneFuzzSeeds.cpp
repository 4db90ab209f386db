// Writes the seed corpus of the scene reader fuzzer: scene files our own writer produces, from the
// named scenes of the tests. Usage: scene_fuzz_seeds <folder>.

#include "Animation/Animation.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Visuals/ViewCamera.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneSamples.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tav;
using namespace tav::test;

// One layer in every group, the second with its own output of stored texels, which the third
// samples beside a user and a resource include, so the render-settings chunk carries layer records
// with every kind of channel and include.
void addShaderLayers(Scene&)
{
    Rendering& rendering = Rendering::instance();
    for (int group = 0; group < Rendering::GROUPS; ++group) {
        Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(group, group == 1)));
        layer->code = "oColor = vec4(1.0);";
        layer->setGroup(group, group == 1);
        rendering.shaderLayerGroup(group).push_back(layer);
    }
    ShaderLayer& producer = *rendering.shaderLayerGroup(1).front();
    producer.relativeSize = false;
    producer.width = 4.0f;
    producer.height = 1.0f;
    producer.storeOutput = true;
    producer.output->resize(4, 1);
    const std::vector<float> texels(16, 0.5f);
    producer.output->texture.front()->setData(texels.data(), int(texels.size() * sizeof(float)));
    ShaderLayer& reader = *rendering.shaderLayerGroup(2).front();
    reader.setChannel(0, Shared<Texture>(producer.output->texture.front()));
    reader.setChannel(1, TextureManager::instance().get(std::string(), GL_REPEAT, GL_LINEAR));
    reader.includes = {"?Common 0", ":/shaders/Include/Math.h"};
}

// The layers above and a tool whose object shader samples the second layer's output and a
// resource image, with includes of both kinds and an interface variable, so a tool record carries
// every kind of object-shader channel the load binds after the groups are read.
void addObjectShaderTools(Scene& scene)
{
    addShaderLayers(scene);
    Tool* tool = scene.root->addChild(distinctTool(12, Shared<Element>(cubeMesh(1))));
    ObjectShader& shader = tool->objectShader;
    shader.enabled = true;
    shader.sections = {"", "lPosition = iPosition;\n", "", "", "oColor = texture(iTex0, vec2(0.5));\n"};
    shader.instances = 3;
    shader.channels[0] = Shared<Texture>(Rendering::instance().shaderLayerGroup(1).front()->output->texture.front());
    shader.channels[2] = TextureManager::instance().get(std::string(), GL_REPEAT, GL_LINEAR);
    shader.includes = {"?Common 0", ":/shaders/Include/Math.h"};
    shader.vertexIncludes = {":/shaders/Include/Math.h"};
    shader.insertIOVariable(-1).name = "vWave";
}

// Two rigid bodies kept from colliding, two camera keys and a common include, so that the chunks
// the load's finishing step reads (camera, physics, animation, includes) carry real payloads.
void addFinishingPayloads(Scene& scene)
{
    auto* first = new RigidBody(0, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
    auto* second = new RigidBody(0, true, 2.0f, Shared<Element>(), translation(2, 0, 0), mat34(), Material());
    scene.root->addChild(first);
    scene.root->addChild(second);
    ScenePhysics::instance().addExclusion(first, second, false);
    ViewCamera camera;
    Animation& animation = Animation::instance();
    animation.addKey(camera);
    camera.position = dvec3(1, 2, 3);
    animation.addKey(camera);
    ShaderIncludeManager::instance().includes.emplace_back("float common0() { return 1.0; }\n");
}

struct Seed {
    const char* name;
    std::function<void(Scene&)> build;
    bool withToolBox;
};

const std::vector<Seed> SEEDS{
    {"empty.tvs", [](Scene&) {}, false},
    {"nested.tvs", addNestedTools, false},
    {"ring.tvs", addRingOfThree, false},
    {"meshes.tvs", addMeshTools, false},
    {"curves.tvs", addCurveTools, false},
    {"toolbox.tvs", addNestedTools, true},
    {"layers.tvs", addShaderLayers, false},
    {"object-shaders.tvs", addObjectShaderTools, false},
    {"finishing.tvs", addFinishingPayloads, false},
    {"everything.tvs",
     [](Scene& scene) {
         addNestedTools(scene);
         addRingOfThree(scene);
         addMeshTools(scene);
         addCurveTools(scene);
     },
     true},
};

bool writeSeed(const Seed& seed, const std::string& folder)
{
    Scene scene;
    scene.clearScene(false);
    seed.build(scene);
    std::unique_ptr<Tool> held(distinctTool(30, Shared<Element>(cubeMesh(1))));
    held->addChild(distinctTool(31));
    if (seed.withToolBox)
        toolBoxEntries = {ToolBoxEntry{translation(1, 2, 3), 0x10000001, held.get()}};
    const bool written = writeSceneFile(scene, folder + "/" + seed.name);
    toolBoxEntries.clear();
    for (int group = 0; group < Rendering::GROUPS; ++group)
        Rendering::instance().shaderLayerGroup(group).clear();
    ScenePhysics::instance().exclusions.clear();
    Animation::instance().clear();
    ShaderIncludeManager::instance().includes.clear();
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    QDir().mkpath(QString::fromStdString(folder));
    History::instance().clear();
    for (const Seed& seed : SEEDS) {
        if (!writeSeed(seed, folder)) {
            std::fprintf(stderr, "cannot write the seed %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
