/*
 * Keeps a shader layer's output target, its channels and the other code objects sampling that
 * target consistent while settings change. The front texture of `output` is what readers bind, so
 * changing the output type, the group or the output mode first empties the channels that hold it.
 * A type change then hands those readers the new front texture through `setChannel`, which also
 * decides whether the target needs a second texture. Setting or copying code only requests a
 * recompile; `program` later looks up the result under the current render style.
 */
#include "OpenGL/Passes/ShaderLayer.h"

#include "Assert.h"
#include "OpenGL/Passes/Rendering.h"
#include "TextHelpers.h"

#include <iterator>

namespace tav {

namespace {

struct OutputFormat {
    // The integer formats need GL_NEAREST: OpenGL treats an integer texture with linear filtering
    // as incomplete.
    GLenum internalFormat, format, type, filter;
};

// By output type; every output repeats at the borders and starts at 0 x 0 (it is sized per run).
const OutputFormat outputFormats[] = {
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR},
    {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_NEAREST},
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, GL_NEAREST},
};

} // namespace

// With no output yet `dataType()` is -1, so type 0 counts as a change and creates the float
// target.
ShaderLayer::ShaderLayer(const QString& shaderIO) : shaderIO(shaderIO) { setOutputType(0); }

// The table is keyed by address, so an entry left behind would point to a destroyed layer.
ShaderLayer::~ShaderLayer() { pendingLayerIncludeRefs.erase(this); }

Shared<Texture2D> ShaderLayer::frontTexture() const
{
    if (!output || output->texture.empty())
        return Shared<Texture2D>();
    return output->texture.front();
}

bool ShaderLayer::channelsSample(const Texture* texture) const
{
    // Compares identity, not content. A null argument would match an empty channel, so
    // `setChannel` checks the front texture first.
    for (const Shared<Texture>& channel : channels)
        if (channel.object == texture)
            return true;
    return false;
}

void ShaderLayer::setChannel(int i, const Shared<Texture>& texture)
{
    ShaderCode::setChannel(i, texture);
    const Shared<Texture2D> front = frontTexture();
    if (!ownOutput || !front)
        return;
    // Reading its own front texture while drawing into it would be a feedback loop, hence the
    // second texture. It goes only when no channel reads the front: with channels 0 and 2 both on
    // it, emptying 0 keeps it.
    if (texture.object == front.object)
        output->setDoubleBuffered(true);
    else if (!channelsSample(front.object))
        output->setDoubleBuffered(false);
}

void ShaderLayer::normalizeCode() { code = trimTrailingWhitespace(code); }

void ShaderLayer::setCode(const QString& text)
{
    code = text;
    requestRecompile();
}

int ShaderLayer::dataType() const
{
    const Shared<Texture2D> front = frontTexture();
    return front ? front->dataType() : -1;
}

void ShaderLayer::detachOutputTexture(std::map<ShaderCode*, int>* readers)
{
    const Shared<Texture2D> front = frontTexture();
    if (!ownOutput || !front)
        return;
    for (ShaderCode* code : dependents())
        for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
            if (code->channels[size_t(channel)].object == front.object) {
                code->setChannel(channel, Shared<Texture>());
                if (readers)
                    (*readers)[code] = channel;
            }
}

Shared<Shader> ShaderLayer::program() const
{
    const auto shaders = programs.find(Rendering::instance().RenderStyle);
    TAV_ASSERT(shaders != programs.end() && shaders->second && "shaders[RenderStyle]");
    return shaders->second;
}

void ShaderLayer::setGroup(int group, bool ownOutput)
{
    // Must come before `ownOutput` changes, because detaching does nothing once that flag is
    // false.
    detachOutputTexture();
    this->group = uint8_t(group);
    this->ownOutput = ownOutput;
}

void ShaderLayer::copyFrom(const Shared<ShaderLayer>& other)
{
    const ShaderLayer& source = *other;
    shaderIO = source.shaderIO;
    code = source.code;
    stencilMode = source.stencilMode;
    spareFlag = source.spareFlag;
    depthWrite = source.depthWrite;
    mipmaps = source.mipmaps;
    storeOutput = source.storeOutput;
    width = source.width;
    height = source.height;
    relativeSize = source.relativeSize;
    enabled = source.enabled;
    autoCompile = source.autoCompile;
    takeIncludes(source);
    setGroup(source.group, source.ownOutput);
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        setChannel(channel, source.channels[size_t(channel)]);
    setOutputType(source.dataType());
    // A copy of a layer that reads its own previous output reads its own, not the source's.
    const Shared<Texture2D> sourceFront = source.frontTexture();
    // Runs after `setOutputType`, which may have replaced the front texture; `setChannel` then
    // also turns on double buffering for this layer.
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        if (ownOutput && sourceFront && channels[size_t(channel)].object == sourceFront.object)
            setChannel(channel, Shared<Texture>(frontTexture()));
    requestRecompile();
}

void ShaderLayer::syncDoubleBuffer()
{
    FBODoubleBuffer* fbo = output.object;
    TAV_ASSERT(fbo->enable());
    glDrawBuffer(GLenum(fbo->texture.front()->attachment));
    glReadBuffer(GLenum(fbo->texture.back()->attachment));
    glBlitFramebuffer(0, 0, fbo->Width, fbo->Height, 0, 0, fbo->Width, fbo->Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FBO::unbind(2);
}

bool ShaderLayer::downloadOutput()
{
    if (!ownOutput)
        return true;
    const Shared<Texture2D> front = frontTexture();
    return front && front->downloadData();
}

void ShaderLayer::setOutputType(int type)
{
    if (type == dataType())
        return;
    std::map<ShaderCode*, int> readers;
    detachOutputTexture(&readers);
    // Type -1, as copied from a source without output, creates nothing, and the readers get the
    // existing front texture back.
    if (type >= 0 && type < int(std::size(outputFormats))) {
        const OutputFormat& f = outputFormats[type];
        output = Shared<FBODoubleBuffer>(new FBODoubleBuffer(
            Shared<Texture2D>(new Texture2D(0, 0, f.internalFormat, f.format, f.type, GL_REPEAT, f.filter))));
    }
    clearPending = true;
    const Shared<Texture> front(frontTexture());
    for (const auto& [code, channel] : readers)
        code->setChannel(channel, front);
}

} // namespace tav
