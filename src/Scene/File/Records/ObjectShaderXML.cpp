// The object shader's XML file: the five code sections, each as the "text" of an element named
// after it, then the texture channels (ShaderCodeXML.h). The rest of the object shader lives only
// in the scene's tool records.

#include "OpenGL/Passes/ObjectShader.h"

#include "Scene/File/Records/ShaderCodeXML.h"

namespace tav {

namespace {

const char* const OBJECT_SHADER_XML_ROOT = "Vandrelis_Object_Shader";

} // namespace

bool ObjectShader::loadXML(const std::string& path) { return applyXML(*readXML(path)); }

std::unique_ptr<ShaderCodeXMLReader> ObjectShader::readXML(const std::string& path, const ReadProgress& progress)
{
    return std::make_unique<ShaderCodeXMLReader>(path, std::initializer_list<const char*>{OBJECT_SHADER_XML_ROOT},
                                                 "object shader", progress);
}

bool ObjectShader::applyXML(const ShaderCodeXMLReader& file)
{
    if (!file.isValid())
        return false;
    for (size_t i = 0; i < SECTION_COUNT; ++i) {
        const char* text = file.text(objectShaderSectionNames[i], "text");
        sections[i] = text ? text : "";
    }
    file.readChannels(channels);
    return true;
}

bool ObjectShader::saveXML(const std::string& path) const
{
    ShaderCodeXMLWriter file(path, OBJECT_SHADER_XML_ROOT);
    for (size_t i = 0; i < SECTION_COUNT; ++i)
        file.add(objectShaderSectionNames[i], "text", sections[i]);
    file.addChannels(channels);
    return file.save();
}

} // namespace tav
