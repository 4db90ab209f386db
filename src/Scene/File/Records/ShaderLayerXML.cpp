// The shader layer's XML file: the depth, stencil and mipmap settings and the code, each in an
// element of one attribute, then the texture channels (ShaderCodeXML.h). Files of the program's
// former name carry another root, which is read as well. The include list, the output settings and
// the group live only in the scene file.

#include "OpenGL/Passes/ShaderLayer.h"

#include "Scene/File/Records/ShaderCodeXML.h"

#include <QByteArray>

namespace tav {

namespace {

const char* const SHADER_LAYER_XML_ROOT = "Vandrelis_Shader_Layer";
const char* const FORMER_SHADER_LAYER_XML_ROOT = "Tarvisel_Shader_Layer";

// The attribute's decimal value into `value`, 0 for text that is no number; unchanged without the
// element.
void readLayerSetting(const ShaderCodeXMLReader& file, const char* element, const char* attribute, int32_t& value)
{
    if (const char* text = file.text(element, attribute))
        value = QByteArray(text).trimmed().toInt();
}

void readLayerSwitch(const ShaderCodeXMLReader& file, const char* element, const char* attribute, bool& value)
{
    int32_t number = value;
    readLayerSetting(file, element, attribute, number);
    value = number != 0;
}

} // namespace

bool ShaderLayer::loadXML(const std::string& path) { return applyXML(*readXML(path)); }

std::unique_ptr<ShaderCodeXMLReader> ShaderLayer::readXML(const std::string& path, const ReadProgress& progress)
{
    return std::make_unique<ShaderCodeXMLReader>(
        path, std::initializer_list<const char*>{SHADER_LAYER_XML_ROOT, FORMER_SHADER_LAYER_XML_ROOT}, "shader layer",
        progress);
}

bool ShaderLayer::applyXML(const ShaderCodeXMLReader& file)
{
    if (!file.isValid())
        return false;
    readLayerSwitch(file, "Depth", "write", depthWrite);
    readLayerSetting(file, "Stencil", "test", stencilMode);
    readLayerSwitch(file, "Mipmaps", "use", mipmaps);
    if (const char* text = file.text("Fragment_Shader", "text"))
        code = QString::fromUtf8(text);
    // Through setChannel, so that a channel no longer sampling the own output drops its second
    // texture.
    std::vector<Shared<Texture>> named = channels;
    file.readChannels(named);
    for (int i = 0; i < CHANNEL_COUNT; ++i)
        if (named[size_t(i)].object != channels[size_t(i)].object)
            setChannel(i, named[size_t(i)]);
    // The program built from the old code would run on otherwise.
    requestRecompile();
    return true;
}

bool ShaderLayer::saveXML(const std::string& path) const
{
    ShaderCodeXMLWriter file(path, SHADER_LAYER_XML_ROOT);
    file.add("Depth", "write", std::to_string(int(depthWrite)));
    file.add("Stencil", "test", std::to_string(stencilMode));
    file.add("Mipmaps", "use", std::to_string(int(mipmaps)));
    file.add("Fragment_Shader", "text", code.toStdString());
    file.addChannels(channels);
    return file.save();
}

} // namespace tav
