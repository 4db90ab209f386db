#include "Scene/File/OptionChunks.h"

#include "OpenGL/Gui/UI.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/View/GLView.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/Scene.h"

namespace tav {

namespace {

// Initial settings of the subsystems whose state is not held anywhere yet.
constexpr int32_t NO_CURRENT_KEY = -1;
constexpr float PHYSICS_SPEED = 1.0f;
constexpr float GRAVITY_Y = -10.0f;
constexpr bool GROUND_ENABLED = true;
constexpr float GROUND_HEIGHT = -10.0f;

// Until loading applies a file's options to the settings, the options read from the file stand
// for the current ones, so that saving a loaded scene keeps them.
void writeViewOptions(const Scene&, std::ostream& out)
{
    if (const std::stringstream* pending = PendingPayloads::instance().stream(PayloadKind::Options)) {
        const std::string bytes = pending->str();
        writeRaw(out, bytes.data(), bytes.size());
        return;
    }
    UI::instance().writeOptions(&out);
}

// Without a viewport the camera is the one a new view starts with.
void writeViewCamera(const Scene& scene, std::ostream& out)
{
    const ViewCamera camera = mainView ? mainView->camera : ViewCamera();
    writeDvec3(out, scene.centre);
    writeDouble(out, scene.radius);
    writeDvec3(out, camera.position);
    for (double value : camera.orientation.m)
        writeDouble(out, value);
    writeDouble(out, camera.scale);
}

void writeRenderSettings(const Scene&, std::ostream& out) { Rendering::instance().writeShaderLayerGroups(out); }

void writeIncludes(const Scene&, std::ostream& out)
{
    const auto& includes = ShaderIncludeManager::instance().includes;
    writeInt32(out, int32_t(includes.size()));
    for (const ShaderInclude& include : includes)
        writeText(out, include.text);
}

void writeAnimation(const Scene&, std::ostream& out)
{
    writeInt32(out, NO_CURRENT_KEY);
    writeDouble(out, 0.0);
    writeBool(out, false);
    writeBool(out, false);
    writeInt32(out, 0);
}

void writePhysics(const Scene&, std::ostream& out)
{
    writeInt32(out, 0);
    writeFloat(out, PHYSICS_SPEED);
    writeVec3(out, vec3(0.0f, GRAVITY_Y, 0.0f));
    writeBool(out, GROUND_ENABLED);
    writeFloat(out, GROUND_HEIGHT);
}

} // namespace

bool applyLoadedRenderSettings(bool append)
{
    PendingPayloads& payloads = PendingPayloads::instance();
    const std::stringstream* kept = payloads.stream(PayloadKind::RenderSettings);
    if (!kept)
        return true;
    FileInput in(QByteArray::fromStdString(kept->str()));
    payloads.drop(PayloadKind::RenderSettings);
    return Rendering::instance().readShaderLayerGroups(in, append);
}

const std::array<OptionChunkWriter, 6> OPTION_CHUNK_WRITERS = {{
    {OPTIONS_TAG, writeViewOptions},
    {VIEW_CAMERA_TAG, writeViewCamera},
    {RENDER_SETTINGS_TAG, writeRenderSettings},
    {INCLUDES_TAG, writeIncludes},
    {ANIMATION_TAG, writeAnimation},
    {PHYSICS_TAG, writePhysics},
}};

} // namespace tav
