// The payload of the scene file's render-settings chunk: the group count, the object-shader and
// shader-layer switches, the shader pointer mode and position (files after 20211113), then per
// group a record of tag 0x20000000 + group, size (13 + the layer bytes), layer count, enabled flag
// and the layers' records.
//
// The payload is outside input: every count and size is checked against the bytes left, a record
// of another group count is skipped whole, and a damaged group keeps the layers read before it.

#include "OpenGL/Passes/Rendering.h"

#include "Communicate.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/SceneChunkTag.h"

#include <iterator>
#include <map>
#include <sstream>

namespace tav {

namespace {

constexpr int32_t SHADER_MOUSE_VERSION = 20211114;
constexpr int32_t GROUP_HEADER_BYTES = 13;      // tag, size, layer count, enabled flag
constexpr int32_t GROUP_TAG_AND_SIZE_BYTES = 8; // a group's tag and size, which its size counts too
// The least a layer record takes: channel count, code length and the flag fields.
constexpr int64_t MIN_LAYER_BYTES = 16;
void warn(const QString& text) { Communicate::instance().log(text, Communicate::Warning); }

// Layer `index` of `group`, counted from the layers the group held before this read, when it has
// an own output; else null.
ShaderLayer* outputLayer(Rendering& rendering, const std::array<size_t, Rendering::GROUPS>& before, int group,
                         int index)
{
    if (group < 0 || group >= Rendering::GROUPS || index < 0)
        return nullptr;
    const ShaderLayerGroup& layers = rendering.shaderLayerGroup(group);
    const size_t at = before[size_t(group)] + size_t(index);
    if (at >= layers.size() || !layers[at]->ownOutput || !layers[at]->output || layers[at]->output->texture.empty())
        return nullptr;
    return layers[at].object;
}

// Binds the channels of a pending table that name a layer's output and makes the readers its
// dependents, then empties the table.
template <typename Reader>
void bindPendingChannels(Rendering& rendering, const std::array<size_t, Rendering::GROUPS>& before,
                         std::map<std::pair<Reader*, int>, std::pair<int, int>>& pending, const char* warning)
{
    for (const auto& [reader, source] : pending) {
        ShaderLayer* producer = outputLayer(rendering, before, source.first, source.second);
        if (!producer) {
            warn(warning);
            continue;
        }
        reader.first->setChannel(reader.second, Shared<Texture>(producer->output->texture.front()));
        if (static_cast<ShaderCode*>(producer) != reader.first)
            producer->addDependent(reader.first);
    }
    pending.clear();
}

void dropPendingRefs(const ShaderLayer* layer)
{
    for (auto it = pendingLayerChannelRefs.begin(); it != pendingLayerChannelRefs.end();)
        it = it->first.first == layer ? pendingLayerChannelRefs.erase(it) : std::next(it);
}

} // namespace

void Rendering::writeShaderLayerGroups(std::ostream& out) const
{
    writeInt32(out, ShaderLayersTypes);
    writeBool(out, ObjectShadersActive);
    writeBool(out, ShaderLayersActive);
    writeInt32(out, ShaderLayerMouseMode);
    writeFloat(out, ShaderLayerMouse.x);
    writeFloat(out, ShaderLayerMouse.y);
    for (int g = 0; g < ShaderLayersTypes; ++g) {
        const ShaderLayerGroup& layers = shaderLayerGroup(g);
        std::ostringstream records;
        for (const Shared<ShaderLayer>& layer : layers)
            layer->write(records);
        const std::string bytes = records.str();
        writeUInt32(out, RENDER_SETTINGS_TAG + uint32_t(g));
        writeInt32(out, GROUP_HEADER_BYTES + int32_t(bytes.size()));
        writeInt32(out, int32_t(layers.size()));
        writeBool(out, ShaderLayerGroupEnabled[size_t(g)]);
        writeRaw(out, bytes.data(), bytes.size());
    }
}

bool Rendering::readShaderLayerGroups(FileInput& in, bool append)
{
    if (!append)
        for (int g = 0; g < GROUPS; ++g)
            shaderLayerGroup(g).clear();
    std::array<size_t, GROUPS> before;
    for (int g = 0; g < GROUPS; ++g)
        before[size_t(g)] = shaderLayerGroup(g).size();
    pendingLayerChannelRefs.clear();

    int32_t count = 0;
    in >> count;
    if (in.failed()) {
        warn("The scene's shader-layer record is cut short");
        return false;
    }
    if (count != ShaderLayersTypes) {
        warn("The scene's shader layers are skipped: the file holds " + QString::number(count) + " groups, not "
             + QString::number(ShaderLayersTypes));
        in.skip(in.bytesLeft());
        return false;
    }
    bool objectShaders = ObjectShadersActive, shaderLayersOn = ShaderLayersActive;
    in >> objectShaders >> shaderLayersOn;
    if (!append) {
        ObjectShadersActive = objectShaders;
        ShaderLayersActive = shaderLayersOn;
    }
    if (sceneFileVersion >= SHADER_MOUSE_VERSION)
        in >> ShaderLayerMouseMode >> ShaderLayerMouse.x >> ShaderLayerMouse.y;

    for (int g = 0; g < GROUPS && !in.failed(); ++g) {
        uint32_t tag = 0;
        int32_t size = 0;
        in >> tag >> size;
        const RecordWindow group(in, int64_t(size) - GROUP_TAG_AND_SIZE_BYTES);
        const int32_t layers = readCount(in, MIN_LAYER_BYTES);
        bool enabled = true;
        in >> enabled;
        if (!append)
            ShaderLayerGroupEnabled[size_t(g)] = enabled;
        for (int32_t i = 0; i < layers && !in.failed(); ++i) {
            Shared<ShaderLayer> layer(new ShaderLayer(QString()));
            layer->read(in);
            if (in.failed()) {
                dropPendingRefs(layer.object);
                break;
            }
            layer->setGroup(g, layer->ownOutput);
            layer->shaderIO = shaderIO(g, layer->ownOutput);
            shaderLayerGroup(g).push_back(layer);
        }
        if (!group.fits())
            in.markFailed();
    }
    const bool complete = !in.failed();
    if (!complete)
        warn("The scene's shader layers are damaged; the layers read before the damage are kept");
    bindPendingChannels(*this, before, pendingLayerChannelRefs,
                        "A shader layer's channel refers to a layer output the scene file does not hold");
    bindPendingChannels(*this, before, pendingObjectShaderChannelRefs,
                        "An object shader's channel refers to a layer output the scene file does not hold");
    return complete;
}

} // namespace tav
