#pragma once

#include "Memory/Shared.h"
#include "OpenGL/Device/FBODoubleBuffer.h"
#include "OpenGL/Shaders/ShaderCode.h"

#include <QString>

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <utility>

namespace tav {

// A user-written full-screen pass. With `ownOutput` it draws into its own target `output`, whose
// front texture other code objects may sample; the target holds a second texture only while one
// of the layer's own channels samples that front texture.
class FileInput;

class ShaderLayer : public ShaderCode {
public:
    // Starts with a float output (type 0).
    explicit ShaderLayer(const QString& shaderIO);
    // Leaves the pending include table of a scene load.
    ~ShaderLayer() override;

    // The base's channel change, then the double-buffer rule of the own output.
    void setChannel(int i, const Shared<Texture>& texture) override;

    // Replaces the output by one of type 0 float, 1 signed integer or 2 unsigned integer (any other
    // type keeps the current one) and rebinds the readers of the old output to the new one.
    void setOutputType(int type);

    // With `ownOutput`: every channel of every dependent that samples the output's front texture is
    // emptied; `readers`, when given, receives each dependent's last such channel.
    void detachOutputTexture(std::map<ShaderCode*, int>* readers = nullptr);

    // Data type of the output texture (Texture::dataType), -1 without output.
    int dataType() const;

    // The program built for the current render style, the key the runs draw with; it must exist.
    Shared<Shader> program() const;

    // Detaches the readers of the current output, then takes the group and the output mode.
    void setGroup(int group, bool ownOutput);

    // ---- record in the scene file's render-settings chunk (Scene/File/Records/ShaderLayerRecord.cpp) ---------
    // Appends the record in the newest layout; paths relative to the current scene file.
    void write(std::ostream& out) const;
    // Reads a record by the version of the file being read into a fresh layer. A channel naming
    // another layer's output is left empty and noted in pendingLayerChannelRefs.
    void read(FileInput& in);

    static constexpr uint8_t NO_GROUP = 255;

    QString shaderIO;
    QString code;
    int32_t stencilMode = 0; // 0..4
    bool spareFlag = false;  // stored and copied, no other effect
    bool depthWrite = false;
    bool mipmaps = false;
    bool storeOutput = false; // keep the own output's texels in the scene file
    Shared<FBODoubleBuffer> output;
    float width = 100.0f; // percent of the view when relativeSize, else pixels
    float height = 100.0f;
    bool relativeSize = true;
    bool ownOutput = false;
    bool clearPending = true; // the next run clears the output instead of drawing
    bool startPending = true;
    uint8_t group = NO_GROUP;
    bool enabled = false;
    bool autoCompile = true;

private:
    Shared<Texture2D> frontTexture() const;
    bool channelsSample(const Texture* texture) const;
};

// Channels of layers read from a scene that sample another layer's output: (layer, channel) to
// (group, index in the group as stored). The reader of the render-settings chunk binds them once
// all groups are read, and empties the table.
extern std::map<std::pair<ShaderLayer*, int>, std::pair<int, int>> pendingLayerChannelRefs;

// Include entries of code read from a scene that name a common include by its position in the
// file: code object to the positions in one of its include lists. The finishing step of the load
// renames them to the commons' places after it and empties the tables (restoreCommonIncludes);
// a code object that goes leaves them first.
using IncludeRefTable = std::map<ShaderCode*, std::set<int32_t>>;
extern IncludeRefTable pendingLayerIncludeRefs;
extern IncludeRefTable pendingObjectShaderVertexIncludeRefs;
extern IncludeRefTable pendingObjectShaderFragmentIncludeRefs;

// The main view's render size in pixels, which own outputs of relative size are sized against;
// the view sets it when it is built and when it is resized.
struct ShaderLayerViewport {
    int32_t width = 0;
    int32_t height = 0;
};
inline ShaderLayerViewport shaderLayerViewport;

} // namespace tav
