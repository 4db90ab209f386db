// The shader layer's record in the render-settings chunk: texture channels, code, flags, includes,
// output settings and, on request, the own output's texels, each part from the file version that
// introduced it. Paths are written relative to the current scene file and resolved against the
// scene file being read, never outside its folder.

#include "OpenGL/Passes/ShaderLayer.h"

#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/Records/ShaderCodeRecord.h"
#include "Scene/File/Records/TextureRecord.h"

namespace tav {

std::map<std::pair<ShaderLayer*, int>, std::pair<int, int>> pendingLayerChannelRefs;
IncludeRefTable pendingLayerIncludeRefs;
IncludeRefTable pendingObjectShaderVertexIncludeRefs;
IncludeRefTable pendingObjectShaderFragmentIncludeRefs;

namespace {

constexpr int32_t MIPMAPS_VERSION = 20211111;
constexpr int32_t OUTPUT_SETTINGS_VERSION = 20221013;
constexpr int32_t OUTPUT_TYPE_VERSION = 20240823;
// Files of exactly this version store the texels of every own output without a flag.
constexpr int32_t IMPLICIT_STORE_VERSION = 20241120;
constexpr int32_t STORE_OUTPUT_VERSION = 20241216;
constexpr uint8_t NO_OUTPUT = 255;
constexpr int TEXEL_BYTES = 16; // RGBA, 32 bits each

// The output is sized within its bounds whatever the file says; a size beyond them is told of.
void warnOfOutputSize(float width, float height, bool relative)
{
    for (const auto& [size, side] : {std::pair{width, shaderLayerViewport.width}, {height, shaderLayerViewport.height}}) {
        const float pixels = relative ? float(side) * size / 100.0f : size;
        if (!(pixels <= float(MAX_LAYER_OUTPUT_SIDE)))
            Communicate::instance().log(QString("Shader layer output of %1 pixels - limited to %2.")
                                            .arg(double(pixels))
                                            .arg(MAX_LAYER_OUTPUT_SIDE),
                                        Communicate::Warning);
    }
}

} // namespace

void ShaderLayer::write(std::ostream& out) const
{
    writeInt32(out, int32_t(channels.size()));
    for (const Shared<Texture>& channel : channels)
        writeChannelEntry(out, channel, gSceneFilePath);
    writeText(out, code.toStdString());
    writeBool(out, enabled);
    writeBool(out, autoCompile);
    writeInt32(out, stencilMode);
    writeBool(out, spareFlag);
    writeBool(out, depthWrite);
    writeBool(out, mipmaps);
    writeIncludeEntries(out, includes, &gSceneFilePath);
    writeBool(out, ownOutput);
    writeBool(out, relativeSize);
    writeFloat(out, width);
    writeFloat(out, height);
    const int type = dataType();
    writeUInt8(out, type < 0 ? NO_OUTPUT : uint8_t(type));
    if (!ownOutput)
        return;
    writeBool(out, storeOutput);
    if (!storeOutput)
        return;
    const Shared<Texture2D> front = output ? output->texture.front() : Shared<Texture2D>();
    const std::vector<uint8_t> none;
    const std::vector<uint8_t>& texels = front ? front->data : none;
    writeInt32(out, int32_t(texels.size()));
    writeRaw(out, texels.data(), texels.size());
}

void ShaderLayer::read(FileInput& in)
{
    // Entries beyond the layer's channels are read and dropped; missing ones stay empty.
    const int32_t channelCount = readCount(in, 1);
    channels.assign(CHANNEL_COUNT, Shared<Texture>());
    for (int32_t i = 0; i < channelCount && !in.failed(); ++i) {
        const ChannelEntry entry = readChannelEntry(in);
        if (i >= CHANNEL_COUNT)
            continue;
        if (entry.marker == CHANNEL_PATH && !entry.path.empty())
            channels[size_t(i)] = fetchStoredTexture(entry.path, gLoadingScenePath);
        else if (entry.marker != CHANNEL_PATH && entry.marker != CHANNEL_EMPTY)
            pendingLayerChannelRefs[{this, int(i)}] = {entry.marker, entry.layerIndex};
    }
    std::string text;
    in >> text >> enabled >> autoCompile >> stencilMode >> spareFlag >> depthWrite;
    code = QString::fromStdString(text);
    if (sceneFileVersion >= MIPMAPS_VERSION)
        in >> mipmaps;
    if (sceneFileVersion >= SHADER_INCLUDES_VERSION) {
        std::set<int32_t> commons = readIncludeEntries(in, includes);
        if (!commons.empty())
            pendingLayerIncludeRefs[this] = std::move(commons);
        resolveIncludeEntries(includes);
    }
    if (sceneFileVersion >= OUTPUT_SETTINGS_VERSION) {
        in >> ownOutput >> relativeSize >> width >> height;
        warnOfOutputSize(width, height, relativeSize);
    }
    if (sceneFileVersion >= OUTPUT_TYPE_VERSION) {
        uint8_t type = NO_OUTPUT;
        in >> type;
        setOutputType(type == NO_OUTPUT ? -1 : type);
    }
    if (!ownOutput)
        return;
    if (sceneFileVersion >= STORE_OUTPUT_VERSION)
        in >> storeOutput;
    else
        storeOutput = sceneFileVersion == IMPLICIT_STORE_VERSION;
    if (!storeOutput || in.failed())
        return;
    // The texels fit the output only at the size the view gives it, which for a relative size is
    // not the stored width and height.
    const int32_t count = readCount(in, 1);
    const Shared<Texture2D> front = output ? output->texture.front() : Shared<Texture2D>();
    const auto [pixelsWide, pixelsHigh] = outputPixelSize();
    if (count > 0 && front && int64_t(pixelsWide) * pixelsHigh * TEXEL_BYTES == count) {
        std::vector<uint8_t> texels(static_cast<size_t>(count));
        if (!in.readRaw(texels.data(), count))
            return;
        output->resize(pixelsWide, pixelsHigh);
        front->setData(texels.data(), count);
        clearPending = startPending = false;
    } else {
        in.skip(count);
    }
}

} // namespace tav
