#include "OpenGL/Device/Texture3D.h"
#include "OpenGL/Device/TextureCube.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "PassFixtures.h"
#include "Support/GLTest.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace tav {
namespace {

constexpr const char* LAYER_IO = "uniform float io;\n";
constexpr const char* COLOUR_CODE = "void main() { oColor = vec4(io); }\n";
constexpr const char* COMMON_TEXT = "float common() { return 1.0; }";

Shared<Texture> texture2D(GLenum internalFormat, GLenum format, GLenum type)
{
    return Shared<Texture>(new Texture2D(1, 1, internalFormat, format, type, GL_REPEAT, GL_NEAREST));
}

// Every kind of channel a layer declares a sampler for, on channels 0, 2, 3, 5 and 7.
void bindEveryChannelKind(ShaderLayer& layer)
{
    layer.setChannel(0, texture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE));
    layer.setChannel(2, Shared<Texture>(new Texture3D("no such animation.gif", false)));
    layer.setChannel(3, Shared<Texture>(new TextureCube(4, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_REPEAT, GL_LINEAR)));
    layer.setChannel(5, texture2D(GL_RGBA32I, GL_RGBA_INTEGER, GL_INT));
    layer.setChannel(7, texture2D(GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT));
}

// A user include with a known text, gone again with the test.
class CommonInclude {
public:
    CommonInclude() : index(int32_t(ShaderIncludeManager::instance().includes.size()))
    {
        ShaderIncludeManager::instance().includes.emplace_back(COMMON_TEXT);
    }
    ~CommonInclude() { ShaderIncludeManager::instance().includes.pop_back(); }
    std::string key() const { return ShaderIncludeManager::userIncludeKey(index); }

    const int32_t index;
};

class ShaderLayerBuildTest : public test::GLTest {
protected:
    ~ShaderLayerBuildTest() override
    {
        ShaderManager::instance().ShaderLayersDirty = false;
        ShaderLayersActive = true;
        shaderLayerViewport = savedViewport;
    }

    static std::unique_ptr<ShaderLayer> layerWithCode(const char* code, const char* io = LAYER_IO)
    {
        auto layer = std::make_unique<ShaderLayer>(QString(io));
        layer->ownOutput = true;
        layer->code = code;
        return layer;
    }

    const ShaderLayerViewport savedViewport = shaderLayerViewport;
};

TEST_F(ShaderLayerBuildTest, HeaderAndFullSourceGoldens)
{
    const CommonInclude common;
    ASSERT_EQ(common.key(), "?Common " + std::to_string(common.index));
    const std::string name = common.key();
    const std::string samplers = "\nuniform sampler2D iTex0;\nuniform sampler3D iTex2;\nuniform samplerCube iTex3;\n"
                                 "uniform isampler2D iTex5;\nuniform usampler2D iTex7;\n";
    const std::string directives = "\n#include \"" + name + "\"\n\n";
    const std::string expanded =
        "\n// BEGIN_INCLUDE \"" + name + "\"\n\n" + COMMON_TEXT + "\n\n// END_INCLUDE \"" + name + "\"\n\n\n";
    const std::string version = "#version 400 core\n";
    const std::string pbr = "#define RENDER_PBR \n\n";
    const std::string io = LAYER_IO;

    struct Case {
        int key;
        bool ownOutput;
        int outputType;
        bool channels, includes, expand, withVersion;
        std::string header;
        int32_t headerLineCount;
    };
    const Case cases[] = {
        {4, false, 0, false, false, false, false, io, 2},
        {4, false, 0, true, true, false, true, version + io + samplers + directives, 11},
        {4, true, 0, true, true, false, true,
         version + io + "\nlayout(location = 0) out vec4 oColor;\n\n" + samplers + directives, 13},
        {4, true, 1, false, true, true, false, io + "\nlayout(location = 0) out ivec4 oColor;\n\n" + expanded, 10},
        {6, true, 1, true, false, false, true,
         version + pbr + io + "\nlayout(location = 0) out ivec4 oColor;\n\n" + samplers, 13},
        {6, false, 2, false, true, true, true, version + pbr + io + expanded, 11},
        {7, true, 2, true, true, true, false,
         pbr + io + "\nlayout(location = 0) out uvec4 oColor;\n\n" + samplers + expanded, 18},
        {7, true, 0, false, false, false, false, pbr + io + "\nlayout(location = 0) out vec4 oColor;\n\n", 6},
    };
    for (const Case& c : cases) {
        ShaderLayer layer{QString(LAYER_IO)};
        layer.code = COLOUR_CODE;
        layer.setOutputType(c.outputType);
        layer.ownOutput = c.ownOutput;
        if (c.channels)
            bindEveryChannelKind(layer);
        if (c.includes)
            layer.includes = {"", name};
        const std::string label = "key " + std::to_string(c.key) + " own " + std::to_string(c.ownOutput) + " type "
            + std::to_string(c.outputType) + " expand " + std::to_string(c.expand);

        QString header;
        EXPECT_EQ(layer.header(header, c.key, c.expand, c.withVersion).toStdString(), c.header) << label;
        EXPECT_EQ(layer.variantKey, c.key);

        QString full;
        layer.fullSource(full, c.expand, c.withVersion);
        EXPECT_EQ(layer.headerLineCount, c.headerLineCount) << label;
        const QStringList lines = full.split('\n');
        EXPECT_EQ(lines.mid(c.headerLineCount).join('\n').toStdString(), COLOUR_CODE) << label;
    }
}

TEST_F(ShaderLayerBuildTest, FullSourceDropsBlankRunsAndExpandsTheCode)
{
    const CommonInclude common;
    ShaderLayer layer{QString("uniform float io;\n\n   \n\t\nuniform int more;\n")};
    layer.code = QString::fromStdString("#include \"" + common.key() + "\"\nvoid main() {}\n");
    layer.variantKey = 7;

    QString full;
    EXPECT_EQ(layer.fullSource(full, false, true).toStdString(),
              "#version 400 core\n#define RENDER_PBR \n\nuniform float io;\n\nuniform int more;\n\n#include \""
                  + common.key() + "\"\nvoid main() {}\n");
    EXPECT_EQ(layer.headerLineCount, 7);
    layer.fullSource(full, true, false);
    EXPECT_TRUE(full.contains(COMMON_TEXT));
    EXPECT_FALSE(full.contains("#include"));
    EXPECT_EQ(layer.headerLineCount, 6);
}

TEST_F(ShaderLayerBuildTest, EmptyCodeBuildsNothingAndChangesNothing)
{
    const auto layer = layerWithCode("");
    layer->headerLineCount = 77;
    EXPECT_FALSE(layer->compile(4));
    EXPECT_TRUE(layer->attemptedKeys.empty());
    EXPECT_TRUE(layer->programs.empty());
    EXPECT_EQ(layer->compileResult, -1);
    EXPECT_EQ(layer->headerLineCount, 77);
    EXPECT_EQ(layer->variantKey, -1);
    EXPECT_EQ(compileErrorTable().count(CompileLogKey(layer.get(), 4)), 0u);

    layer->enabled = true;
    EXPECT_FALSE(layer->prepare(4)) << "an empty layer never runs";
}

TEST_F(ShaderLayerBuildTest, AFailedKeyWaitsForTheNextRecompileRequest)
{
    const auto layer = layerWithCode("void main() { oColor = undeclaredValue; }\n");
    EXPECT_FALSE(layer->compile(4));
    EXPECT_EQ(layer->compileResult, 0);
    ASSERT_EQ(layer->programs.count(4), 1u);
    EXPECT_FALSE(layer->programs[4]);
    Shader::ErrorMap& logs = compileErrorTable()[CompileLogKey(layer.get(), 4)];
    EXPECT_NE(logs[Shader::FragmentStage].find("undeclaredValue"), std::string::npos) << logs[Shader::FragmentStage];

    logs[Shader::FragmentStage] = "kept";
    layer->compileResult = -1;
    EXPECT_FALSE(layer->compile(4));
    EXPECT_EQ(logs[Shader::FragmentStage], "kept") << "the failed key is not compiled again";
    EXPECT_EQ(layer->compileResult, -1);

    ShaderManager::instance().ShaderLayersDirty = false;
    layer->setCode(COLOUR_CODE);
    EXPECT_TRUE(layer->attemptedKeys.empty());
    EXPECT_TRUE(ShaderManager::instance().ShaderLayersDirty);
    EXPECT_TRUE(layer->compile(4));
    EXPECT_EQ(layer->compileResult, 1);
    EXPECT_TRUE(compileErrorTable()[CompileLogKey(layer.get(), 4)][Shader::FragmentStage].empty());
}

TEST_F(ShaderLayerBuildTest, EachCodeObjectKeepsItsOwnLogsWhichGoWithIt)
{
    auto first = layerWithCode("void main() { oColor = firstMistake; }\n");
    const auto second = layerWithCode("void main() { oColor = secondMistake; }\n");
    EXPECT_FALSE(first->compile(5));
    EXPECT_FALSE(second->compile(5));
    const ShaderLayer* gone = first.get();
    EXPECT_NE(compileErrorTable()[CompileLogKey(gone, 5)][Shader::FragmentStage].find("firstMistake"),
              std::string::npos);
    EXPECT_NE(compileErrorTable()[CompileLogKey(second.get(), 5)][Shader::FragmentStage].find("secondMistake"),
              std::string::npos);

    first.reset();
    EXPECT_EQ(compileErrorTable().count(CompileLogKey(gone, 5)), 0u);
    EXPECT_EQ(compileErrorTable().count(CompileLogKey(second.get(), 5)), 1u);
}

TEST_F(ShaderLayerBuildTest, EqualTextsShareAProgramAndEachStyleVariantIsBuiltOnce)
{
    const auto a = layerWithCode(COLOUR_CODE);
    const auto b = layerWithCode(COLOUR_CODE);
    ASSERT_TRUE(a->compile(Rendering::SHADED));
    ASSERT_TRUE(b->compile(Rendering::SHADED));
    EXPECT_EQ(a->programs[Rendering::SHADED].object, b->programs[Rendering::SHADED].object);

    ASSERT_TRUE(a->compile(Rendering::PBR));
    Shader* shaded = a->programs[Rendering::SHADED].object;
    Shader* pbr = a->programs[Rendering::PBR].object;
    EXPECT_NE(shaded, pbr) << "the PBR variant has its own define";
    const int programs = Shader::COUNT;
    EXPECT_TRUE(a->compile(Rendering::SHADED));
    EXPECT_TRUE(a->compile(Rendering::PBR));
    EXPECT_EQ(Shader::COUNT, programs);
    EXPECT_EQ(a->programs[Rendering::SHADED].object, shaded);
    EXPECT_EQ(a->programs[Rendering::PBR].object, pbr);
}

TEST_F(ShaderLayerBuildTest, RelativeOutputsFollowTheViewAndEveryNewSizeIsCleared)
{
    const auto layer = layerWithCode(COLOUR_CODE);
    layer->width = 50.0f;
    layer->height = 25.0f;
    shaderLayerViewport = {1920, 1080};
    EXPECT_TRUE(layer->prepare(4));
    EXPECT_EQ(layer->output->Width, 960);
    EXPECT_EQ(layer->output->Height, 270);
    EXPECT_TRUE(layer->clearPending);

    layer->clearPending = false;
    layer->prepare(4);
    EXPECT_FALSE(layer->clearPending) << "the same size keeps the texels";

    shaderLayerViewport = {1921, 1080};
    layer->prepare(4);
    EXPECT_EQ(layer->output->Width, 960) << "sizes truncate";
    EXPECT_FALSE(layer->clearPending);

    shaderLayerViewport = {1000, 999};
    layer->prepare(4);
    EXPECT_EQ(layer->output->Width, 500);
    EXPECT_EQ(layer->output->Height, 249);
    EXPECT_TRUE(layer->clearPending);

    layer->relativeSize = false;
    layer->width = 64.9f;
    layer->height = 1.0f;
    layer->prepare(4);
    EXPECT_EQ(layer->output->Width, 64);
    EXPECT_EQ(layer->output->Height, 1);
}

TEST_F(ShaderLayerBuildTest, APendingClearRunsWhileLayersAreSwitchedOff)
{
    const auto layer = layerWithCode(COLOUR_CODE);
    shaderLayerViewport = {8, 8};
    ShaderLayersActive = false;
    EXPECT_FALSE(layer->enabled);
    EXPECT_TRUE(layer->prepare(4)) << "the clear of a new output";
    layer->clearPending = false;
    EXPECT_FALSE(layer->prepare(4));

    struct Case {
        bool active, enabled, runs;
    };
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        ShaderLayersActive = c.active;
        layer->enabled = c.enabled;
        EXPECT_EQ(layer->prepare(4), c.runs) << c.active << c.enabled;
    }

    const auto broken = layerWithCode("void main() { oColor = nothing; }\n");
    EXPECT_FALSE(broken->prepare(4)) << "a failed build clears nothing";
    EXPECT_TRUE(broken->clearPending);
}

TEST_F(ShaderLayerBuildTest, WithoutAutoCompileOnlyTheCompileCommandBuilds)
{
    const auto layer = layerWithCode(COLOUR_CODE, "uniform float io;\nlayout(location = 0) out vec4 oColor;\n");
    layer->ownOutput = false;
    layer->enabled = true;
    layer->autoCompile = false;
    layer->compileRequested = false;
    EXPECT_FALSE(layer->prepare(6));
    EXPECT_TRUE(layer->attemptedKeys.empty());

    layer->compileRequested = true;
    EXPECT_TRUE(layer->prepare(6));
    EXPECT_FALSE(layer->compileRequested);
    EXPECT_EQ(layer->compileResult, 1);
    EXPECT_TRUE(layer->prepare(6)) << "the built program stays";
}

// Each header of the groups compiles with code that uses its inputs by the types the runs set.
TEST_F(ShaderLayerBuildTest, TheGroupHeadersDeclareTheRunsUniforms)
{
    Rendering& rendering = Rendering::instance();
    const std::string common = "int frame = iFrame; vec2 size = iResolution; vec4 mouse = iMouse[2] * iTime; "
                               "mat4 m = iViewToScreen * iScreenToView * iWorldToScreen * iScreenToWorld; "
                               "mat3 r = iWorldToScreenRotation * iScreenToWorldRotation; "
                               "vec4 inputs = texture(iNoise, size) + texture(iCubeMap, r[0]) + texture(iDepth, size) "
                               "+ texture(iNormal, size) + vec4(texture(iObjectItemsElement, size)) "
                               "+ vec4(texture(iComponentPatchFace, size)) + vec4(iFOVLens);";
    const std::string pbrInputs = "\n#ifdef RENDER_PBR\ninputs += texture(iRoughMetal, size) + "
                                  "texture(iColorAlpha, size) + texture(iLightThick, size);\n#endif\n";
    struct Case {
        int group;
        bool ownOutput;
        std::string body;
    };
    const Case cases[] = {
        {0, false,
         common + pbrInputs
             + "fNormal(inputs.xyz);\n#ifdef RENDER_PBR\noRoughMetal = vec2(0); "
               "oColorAlpha = inputs; oLightThick = inputs;\n#endif\n"},
        {1, true, common + pbrInputs + "oColor = inputs * float(iStart);"},
        {2, false, common + "oColor = texture(iImage, size) + inputs;"},
        {3, true, common + "oColor = texture(iImage, size) * float(iStart) + inputs;"},
    };
    for (const Case& c : cases)
        for (const int key : {int(Rendering::SHADED), int(Rendering::PBR)}) {
            ShaderLayer layer{rendering.shaderIO(c.group, c.ownOutput)};
            layer.ownOutput = c.ownOutput;
            layer.code = QString::fromStdString("void main() { " + c.body + " }\n");
            EXPECT_TRUE(layer.compile(key)) << "group " << c.group << " own " << c.ownOutput << " key " << key << ":\n"
                                            << compileErrorTable()[CompileLogKey(&layer, key)][Shader::FragmentStage]
                                            << compileErrorTable()[CompileLogKey(&layer, key)][Shader::LinkStage];
        }
}

TEST_F(ShaderLayerBuildTest, SyncCopiesTheBackTextureIntoTheFrontOne)
{
    const auto layer = layerWithCode(COLOUR_CODE);
    layer->setChannel(0, Shared<Texture>(layer->output->texture.front()));
    ASSERT_EQ(layer->output->texture.size(), 2u);
    layer->output->resize(2, 1);
    ASSERT_TRUE(layer->output->enable());
    const float back[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    glDrawBuffer(layer->output->drawAttachment());
    glClearBufferfv(GL_COLOR, 0, back);
    FBO::unbind(2);

    layer->syncDoubleBuffer();
    EXPECT_EQ(gDrawFramebuffer, 0u);
    EXPECT_EQ(gReadFramebuffer, 0u);
    EXPECT_EQ(test::readTexels(*layer->output->texture.front()),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ShaderLayerBuildTest, DownloadOutputFillsTheFrontTexelsOfOwnOutputsOnly)
{
    const auto layer = layerWithCode(COLOUR_CODE);
    layer->output->resize(2, 1);
    ASSERT_TRUE(layer->output->enable());
    const float value[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    glDrawBuffer(layer->output->drawAttachment());
    glClearBufferfv(GL_COLOR, 0, value);
    FBO::unbind(2);

    Texture2D& front = *layer->output->texture.front();
    layer->ownOutput = false;
    EXPECT_TRUE(layer->downloadOutput());
    EXPECT_TRUE(front.data.empty());

    layer->ownOutput = true;
    EXPECT_TRUE(layer->downloadOutput());
    ASSERT_EQ(front.data.size(), 32u);
    std::vector<float> texels(8);
    std::memcpy(texels.data(), front.data.data(), 32);
    EXPECT_EQ(texels, (std::vector<float>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST_F(ShaderLayerBuildTest, CopyFromTakesEverythingAndDetachesTheOldOutputsReaders)
{
    const CommonInclude common;
    const Shared<ShaderLayer> source(new ShaderLayer(QString("// source io\n")));
    source->code = COLOUR_CODE;
    source->stencilMode = 3;
    source->spareFlag = source->depthWrite = source->mipmaps = source->storeOutput = true;
    source->width = 32.0f;
    source->height = 8.0f;
    source->relativeSize = false;
    source->enabled = true;
    source->autoCompile = false;
    source->includes = {common.key()};
    source->vertexIncludes = {":/shaders/Include/Math.h"};
    source->setGroup(2, true);
    source->setOutputType(1);
    const Shared<Texture> channel = texture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    source->setChannel(3, channel);

    const auto copy = layerWithCode("");
    ShaderCode reader;
    copy->addDependent(&reader);
    reader.setChannel(1, Shared<Texture>(copy->output->texture.front()));
    copy->attemptedKeys = {4};
    ShaderManager::instance().ShaderLayersDirty = false;

    copy->copyFrom(source);
    EXPECT_EQ(copy->shaderIO, source->shaderIO);
    EXPECT_EQ(copy->code, source->code);
    EXPECT_EQ(copy->stencilMode, 3);
    EXPECT_TRUE(copy->spareFlag && copy->depthWrite && copy->mipmaps && copy->storeOutput);
    EXPECT_EQ(copy->width, 32.0f);
    EXPECT_EQ(copy->height, 8.0f);
    EXPECT_FALSE(copy->relativeSize);
    EXPECT_TRUE(copy->enabled);
    EXPECT_FALSE(copy->autoCompile);
    EXPECT_EQ(copy->includes, source->includes);
    EXPECT_EQ(copy->vertexIncludes, source->vertexIncludes);
    EXPECT_EQ(ShaderIncludeManager::instance().includes[size_t(common.index)].users.count(copy.get()), 1u);
    EXPECT_EQ(copy->group, 2);
    EXPECT_TRUE(copy->ownOutput);
    EXPECT_EQ(copy->dataType(), 1);
    EXPECT_EQ(copy->channels[3].object, channel.object);
    EXPECT_FALSE(reader.channels[1]) << "the reader of the copy's old output";
    EXPECT_TRUE(copy->attemptedKeys.empty());
    EXPECT_TRUE(ShaderManager::instance().ShaderLayersDirty);
}

TEST_F(ShaderLayerBuildTest, ACopyOfAFeedbackLayerReadsItsOwnOutput)
{
    const Shared<ShaderLayer> source(new ShaderLayer(QString(LAYER_IO)));
    source->setGroup(3, true);
    source->setChannel(0, Shared<Texture>(source->output->texture.front()));
    ASSERT_EQ(source->output->texture.size(), 2u);

    ShaderLayer copy{QString()};
    copy.copyFrom(source);
    EXPECT_EQ(copy.channels[0].object, copy.output->texture.front().object);
    EXPECT_EQ(copy.output->texture.size(), 2u);
    EXPECT_NE(copy.output.object, source->output.object);
}

TEST_F(ShaderLayerBuildTest, NormalizedCodeLosesTrailingWhiteSpace)
{
    const auto layer = layerWithCode("void main() {  \n\toColor = vec4(1);\t\n}\n\n \n");
    layer->normalizeCode();
    EXPECT_EQ(layer->code.toStdString(), "void main() {\n\toColor = vec4(1);\n}\n");
}

} // namespace
} // namespace tav
