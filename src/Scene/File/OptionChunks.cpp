#include "Scene/File/OptionChunks.h"

#include "Animation/Animation.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/View/GLView.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"

#include <cmath>
#include <initializer_list>
#include <memory>

namespace tav {

namespace {

// Files of this version carry a spare word between the scene's sphere and the camera.
constexpr int32_t CAMERA_SPARE_WORD_VERSION = 20230528;

// Until loading applies a file's options to the settings, the options read from the file stand
// for the current ones, so that saving a loaded scene keeps them.
void writeViewOptions(const Scene&, const std::vector<Tool*>&, std::ostream& out)
{
    if (const std::stringstream* pending = PendingPayloads::instance().stream(PayloadKind::Options)) {
        const std::string bytes = pending->str();
        writeRaw(out, bytes.data(), bytes.size());
        return;
    }
    UI::instance().writeOptions(&out);
}

// Without a viewport the camera is the one a new view starts with.
void writeViewCamera(const Scene& scene, const std::vector<Tool*>&, std::ostream& out)
{
    const ViewCamera camera = mainView ? mainView->camera : ViewCamera();
    writeDvec3(out, scene.centre);
    writeDouble(out, scene.radius);
    writeDvec3(out, camera.position);
    for (double value : camera.orientation.m)
        writeDouble(out, value);
    writeDouble(out, camera.scale);
}

void writeRenderSettings(const Scene&, const std::vector<Tool*>&, std::ostream& out) { Rendering::instance().writeShaderLayerGroups(out); }

void writeIncludes(const Scene&, const std::vector<Tool*>&, std::ostream& out)
{
    const auto& includes = ShaderIncludeManager::instance().includes;
    writeInt32(out, int32_t(includes.size()));
    for (const ShaderInclude& include : includes)
        writeText(out, include.text);
}

void writeAnimation(const Scene&, const std::vector<Tool*>&, std::ostream& out) { Animation::instance().write(out); }

void writePhysics(const Scene&, const std::vector<Tool*>& writtenTools, std::ostream& out)
{
    ScenePhysics::instance().save(out, writtenTools);
}

// A camera chunk of a damaged file may hold anything; the view keeps its camera rather than take
// a value that is not finite.
bool allFinite(const dvec3& centre, const dvec3& position, const dmat3& orientation,
               std::initializer_list<double> values)
{
    bool finite = true;
    for (int k = 0; k < 3; ++k)
        finite = finite && std::isfinite(centre[k]) && std::isfinite(position[k]);
    for (double value : orientation.m)
        finite = finite && std::isfinite(value);
    for (double value : values)
        finite = finite && std::isfinite(value);
    return finite;
}

// A reader over a kept payload, or null when the file had none.
std::unique_ptr<FileInput> keptInput(PayloadKind kind)
{
    const std::stringstream* kept = PendingPayloads::instance().stream(kind);
    return kept ? std::make_unique<FileInput>(QByteArray::fromStdString(kept->str())) : nullptr;
}

} // namespace

void applyLoadedViewOptions()
{
    if (std::stringstream* kept = PendingPayloads::instance().stream(PayloadKind::Options))
        UI::instance().readOptions(kept, true);
}

bool applyLoadedViewCamera(Scene& scene, ViewCamera* camera)
{
    const std::unique_ptr<FileInput> in = keptInput(PayloadKind::ViewCamera);
    if (!in)
        return true;
    dvec3 centre, position;
    double radius = 0.0, scale = 0.0;
    dmat3 orientation;
    *in >> centre.x >> centre.y >> centre.z >> radius;
    if (sceneFileVersion == CAMERA_SPARE_WORD_VERSION)
        in->skip(4);
    *in >> position.x >> position.y >> position.z;
    for (double& value : orientation.m)
        *in >> value;
    *in >> scale;
    if (in->failed() || !allFinite(centre, position, orientation, {radius, scale}))
        return false;
    scene.centre = centre;
    scene.radius = radius;
    if (!camera)
        return true;
    camera->position = position;
    camera->orientation = orientation;
    camera->scale = scale;
    if (camera->mode == 1) {
        // The yaw-pitch camera keeps only what its two angles can express.
        const double* r = orientation.m;
        camera->yaw = std::atan2(r[6], r[0]);
        camera->pitch = std::atan2(r[5], r[4]);
        camera->updateFromYawPitch();
    }
    return true;
}

void applyLoadedPhysics(const std::vector<Tool*>& loadedTools)
{
    if (const std::unique_ptr<FileInput> in = keptInput(PayloadKind::Physics))
        ScenePhysics::instance().load(*in, loadedTools);
}

void applyLoadedAnimation(bool append)
{
    if (const std::unique_ptr<FileInput> in = keptInput(PayloadKind::Animation))
        Animation::instance().read(*in, append);
}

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
