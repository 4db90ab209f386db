#pragma once

#include "Memory/Shared.h"
#include "OpenGL/FBODoubleBuffer.h"
#include "OpenGL/ShaderCode.h"

#include <QString>

#include <map>

namespace tav {

// A user-written full-screen pass. With `ownOutput` it draws into its own target `output`, whose
// front texture other code objects may sample; the target holds a second texture only while one
// of the layer's own channels samples that front texture.
class ShaderLayer : public ShaderCode {
public:
    // Starts with a float output (type 0).
    explicit ShaderLayer(const QString& shaderIO);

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

    QString shaderIO;
    Shared<FBODoubleBuffer> output;
    bool ownOutput = false;
    bool clearPending = true; // the next run clears the output instead of drawing

private:
    Shared<Texture2D> frontTexture() const;
    bool channelsSample(const Texture* texture) const;
};

} // namespace tav
