// The shader layer's XML file: the settings, the code and the file channels come back beside the
// file, a channel sampling another layer's output survives the round trip, files of the former
// name load, what a file leaves out stays, and files that are no shader layer leave it as it was.

#include "OpenGL/Passes/ShaderLayer.h"

#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/File/Records/ShaderFileFixtures.h"
#include "Scene/RecordFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>


namespace tav::test {
namespace {

class ShaderLayerXMLTest : public ShaderFileTest {
protected:
    void TearDown() override { ShaderManager::instance().ShaderLayersDirty = false; }
};

// A layer with an own output, whose front texture another layer's channel samples.
Shared<ShaderLayer> producerLayer()
{
    Shared<ShaderLayer> producer(new ShaderLayer(QString()));
    producer->setGroup(0, true);
    return producer;
}

Shared<Texture> outputOf(const ShaderLayer& layer) { return Shared<Texture>(layer.output->texture.front()); }

TEST_F(ShaderLayerXMLTest, SettingsCodeAndChannelsComeBackAndALayerOutputIsNoFile)
{
    const Shared<ShaderLayer> producer = producerLayer();
    ShaderLayer saved(QString("in"));
    saved.code = "// Größe \"a\" < b && c > 'd'\n\toColor = texture(iTex2, uv);\n";
    saved.depthWrite = true;
    saved.stencilMode = 3;
    saved.mipmaps = true;
    saved.setChannel(1, image("a/tex/wood.png"));
    saved.setChannel(2, outputOf(*producer));
    ASSERT_TRUE(saved.saveXML(path("a/layer.xml")));

    const std::string text = read("a/layer.xml");
    size_t at = 0;
    for (const char* piece :
         {"<Vandrelis_Shader_Layer>", "<Version value=\"20250326\"/>", "<Depth write=\"1\"/>", "<Stencil test=\"3\"/>",
          "<Mipmaps use=\"1\"/>", "<Fragment_Shader text=", "<iTex1 path=\"tex/wood.png\"/>"}) {
        at = text.find(piece, at);
        ASSERT_NE(at, std::string::npos) << piece << " in order in\n" << text;
    }
    EXPECT_EQ(text.find("<iTex2"), std::string::npos) << "the output is no file to name\n" << text;

    ASSERT_TRUE(QDir().mkpath(folder.filePath("b/tex")));
    for (const char* file : {"layer.xml", "tex/wood.png"})
        ASSERT_TRUE(QFile::copy(folder.filePath(QString("a/") + file), folder.filePath(QString("b/") + file)));
    ShaderLayer loaded(QString("io"));
    loaded.setChannel(0, image("kept.png"));
    loaded.setChannel(2, outputOf(*producer));
    loaded.includes = {"?Common 0"};
    loaded.setGroup(3, false);
    loaded.width = 50.0f;
    loaded.attemptedKeys = {4};
    ShaderManager::instance().ShaderLayersDirty = false;
    ASSERT_TRUE(loaded.loadXML(path("b/layer.xml")));

    EXPECT_EQ(loaded.code, saved.code);
    EXPECT_TRUE(loaded.depthWrite);
    EXPECT_EQ(loaded.stencilMode, 3);
    EXPECT_TRUE(loaded.mipmaps);
    EXPECT_EQ(loaded.channels[0].object, cached("kept.png").object);
    EXPECT_EQ(loaded.channels[1].object, cached("b/tex/wood.png").object) << "the copy beside the moved file";
    EXPECT_EQ(loaded.channels[2].object, producer->output->texture.front().object) << "still the layer's output";
    EXPECT_EQ(loaded.shaderIO, "io");
    EXPECT_EQ(loaded.includes, std::deque<std::string>{"?Common 0"});
    EXPECT_EQ(loaded.group, 3);
    EXPECT_EQ(loaded.width, 50.0f);
    EXPECT_TRUE(loaded.attemptedKeys.empty()) << "the code read is built, not the old one run on";
    EXPECT_TRUE(ShaderManager::instance().ShaderLayersDirty);
}

// The form the program's own resources and older versions wrote: the former root, another version,
// and settings that are no numbers. Saving gives the current root and version.
TEST_F(ShaderLayerXMLTest, AFileOfTheFormerNameLoadsAndSavesUnderTheCurrentOne)
{
    write("old.xml",
          "<?xml version=\"1.0\"?>\n<Tarvisel_Shader_Layer>\n    <Version value=\"20200511\"/>\n"
          "    <Depth write=\"7\"/>\n    <Stencil test=\" 4 \"/>\n    <Mipmaps use=\"yes\"/>\n"
          "    <Fragment_Shader text=\"oColor = vec4(1.0);&#10;\"/>\n</Tarvisel_Shader_Layer>\n");
    ShaderLayer layer{QString()};
    layer.mipmaps = true;
    ASSERT_TRUE(layer.loadXML(path("old.xml")));
    EXPECT_TRUE(layer.depthWrite);
    EXPECT_EQ(layer.stencilMode, 4);
    EXPECT_FALSE(layer.mipmaps) << "text that is no number reads as 0";
    EXPECT_EQ(layer.code, "oColor = vec4(1.0);\n");

    ASSERT_TRUE(layer.saveXML(path("new.xml")));
    const std::string text = read("new.xml");
    EXPECT_NE(text.find("<Vandrelis_Shader_Layer>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Version value=\"20250326\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("Tarvisel"), std::string::npos) << text;
}

// Elements a file leaves out leave their fields; an empty channel path, which older versions wrote
// for a channel sampling a layer output, leaves that channel. A file channel over one that sampled
// the layer's own output drops the output's second texture.
TEST_F(ShaderLayerXMLTest, WhatTheFileLeavesOutStays)
{
    write("code.xml",
          "<Vandrelis_Shader_Layer><Fragment_Shader text=\"x\"/><iTex3 path=\"\"/>"
          "<iTex4 path=\"kept.png\"/></Vandrelis_Shader_Layer>");
    image("kept.png");
    ShaderLayer layer{QString()};
    layer.setGroup(1, true);
    layer.depthWrite = layer.mipmaps = true;
    layer.stencilMode = 2;
    const Shared<Texture> own = outputOf(layer);
    layer.setChannel(3, own);
    layer.setChannel(4, own);
    ASSERT_EQ(layer.output->texture.size(), 2u) << "sampling itself";
    ASSERT_TRUE(layer.loadXML(path("code.xml")));
    EXPECT_EQ(layer.code, "x");
    EXPECT_TRUE(layer.depthWrite && layer.mipmaps);
    EXPECT_EQ(layer.stencilMode, 2);
    EXPECT_EQ(layer.channels[3].object, own.object);
    EXPECT_EQ(layer.channels[4].object, cached("kept.png").object);
    EXPECT_EQ(layer.output->texture.size(), 2u) << "channel 3 still samples the output";

    write("none.xml", "<Vandrelis_Shader_Layer><iTex3 path=\"kept.png\"/></Vandrelis_Shader_Layer>");
    ASSERT_TRUE(layer.loadXML(path("none.xml")));
    EXPECT_EQ(layer.code, "x");
    EXPECT_EQ(layer.output->texture.size(), 1u) << "nothing samples the output any more";
}

TEST_F(ShaderLayerXMLTest, AFileThatIsNoShaderLayerLeavesItAsItWas)
{
    const struct {
        const char* name;
        const char* text; // null: not written
    } cases[] = {
        {"missing.xml", nullptr},
        {"empty.xml", ""},
        {"broken.xml", "<Vandrelis_Shader_Layer><Fragment_Shader text=\"x\"/"},
        {"object.xml", "<Vandrelis_Object_Shader><Fragment_Shader text=\"x\"/></Vandrelis_Object_Shader>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text)
            write(c.name, c.text);
        ShaderLayer layer{QString()};
        layer.code = "kept";
        layer.attemptedKeys = {4};
        const LogLines log;
        EXPECT_FALSE(layer.loadXML(path(c.name)));
        EXPECT_EQ(layer.code, "kept");
        EXPECT_EQ(layer.attemptedKeys, std::set<int>{4}) << "nothing to rebuild";
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_NE(log.texts().front().find(c.name), std::string::npos) << log.texts().front();
    }
}

} // namespace
} // namespace tav::test
