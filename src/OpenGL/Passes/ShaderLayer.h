#pragma once

#include "Memory/Shared.h"
#include "OpenGL/Device/FBODoubleBuffer.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "RegularFile.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace tav {

class FileInput;
class ShaderCodeXMLReader;

// The most pixels an own output has on a side: what every OpenGL 4.0 driver's textures take. A
// stored size beyond it is a damaged file's.
inline constexpr int MAX_LAYER_OUTPUT_SIDE = 16384;

// One side of an own output in pixels: `size` percent of the view's side when relative, else
// `size` pixels, truncated, and kept within 1..MAX_LAYER_OUTPUT_SIDE (a NaN gives 1).
int layerOutputSide(float size, int viewSide, bool relative);

// A user-written full-screen pass. With `ownOutput` it draws into its own target `output`, whose
// front texture other code objects may sample; the target holds a second texture only while one
// of the layer's own channels samples that front texture.
//
// The user writes the fragment body; the layer wraps it in the header (version, render-style
// define, `shaderIO`, own output, channel samplers, includes) and a vertex stage covering the
// target with one quad. Programs are built once per variant key (the render style) and kept in
// `programs`; a failed key is not tried again before the next recompile request.
class ShaderLayer : public ShaderCode {
public:
    // Starts with a float output (type 0).
    explicit ShaderLayer(const QString& shaderIO);
    // Leaves the pending include table of a scene load.
    ~ShaderLayer() override;

    // The base's channel change, then the double-buffer rule of the own output.
    void setChannel(int i, const Shared<Texture>& texture) override;
    // Trailing white space of each line and trailing empty lines go; the code ends with one newline.
    void normalizeCode() override;

    // The header for the key into `out` (answered); `variantKey` becomes the key. With `expand`
    // the include texts stand in place of their directives.
    QString& header(QString& out, int key, bool expand, bool withVersion);
    // The header for `variantKey` without blank runs, then the code: the whole fragment text the
    // editor shows. `headerLineCount` becomes the header's line count.
    QString& fullSource(QString& out, bool expand, bool withVersion);
    // Builds the key's program unless the key was attempted since the last recompile request; empty
    // code builds nothing and changes nothing. True when the key's program compiled.
    bool compile(int key);
    // Once per run: sizes the own output (a new size is cleared at the next run), builds when a
    // build is due, and answers whether the layer runs (or clears its output) this frame.
    bool prepare(int key);
    // Copies the back texture into the front one after a double-buffered run.
    void syncDoubleBuffer();
    // Takes the other's settings, code, includes, group, output mode and type and channels; a channel
    // reading the other's own output reads this layer's own output instead.
    void copyFrom(const Shared<ShaderLayer>& other);
    void setCode(const QString& text);
    // With `ownOutput`, reads the front texture back into its texel array so that a save can store
    // it; true without own output.
    bool downloadOutput();
    // The own output's size in pixels (layerOutputSide) against the shader-layer viewport.
    std::pair<int, int> outputPixelSize() const;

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

    // ---- XML file (Scene/File/Records/ShaderLayerXML.cpp) ---------------------------------------------------
    // Takes the settings, the code and the channels the file names and requests a recompile; false,
    // with a warning and the layer as it was, when the file holds no shader layer.
    bool loadXML(const std::string& path);
    // The two halves of loadXML: the file read and parsed (on any thread; a reader that is not
    // valid has warned why), then taken into the layer on the GUI thread.
    static std::unique_ptr<ShaderCodeXMLReader> readXML(const std::string& path, const ReadProgress& progress = {});
    bool applyXML(const ShaderCodeXMLReader& file);
    // False, with an error in the log and the file as it was, when it cannot be written.
    bool saveXML(const std::string& path) const;

    static constexpr uint8_t NO_GROUP = 255;

    QString shaderIO;
    QString code;
    int32_t stencilMode = 0;     // 0..4
    int32_t headerLineCount = 0; // lines of the header before the code, as fullSource shows it
    bool spareFlag = false;      // stored and copied, no other effect
    bool depthWrite = false;
    bool mipmaps = false;
    bool storeOutput = false; // keep the own output's texels in the scene file
    Shared<FBODoubleBuffer> output;
    int32_t variantKey = -1; // the key of the last header
    float width = 100.0f;    // percent of the view when relativeSize, else pixels
    float height = 100.0f;
    bool relativeSize = true;
    bool ownOutput = false;
    bool clearPending = true; // the next run clears the output instead of drawing
    bool startPending = true;
    uint8_t group = NO_GROUP;

private:
    Shared<Texture2D> frontTexture() const;
    bool channelsSample(const Texture* texture) const;
    QString outputDeclaration() const;
    QString& sourceFor(QString& out, int key, bool expand, bool withVersion);
    bool hasCompiledProgram(int key) const;
    void sizeOutput();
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
