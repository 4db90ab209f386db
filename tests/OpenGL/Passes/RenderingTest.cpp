/*
 * Checks the shared Rendering object: its initial options, built-in textures, derived values such
 * as colours and iteration counts, and above all how its four shader layer groups are written to
 * and read from a scene record. The fixture clears the groups and global switches around each of
 * its tests, builds layers, turns them into bytes and reads them back. Because the object outlives
 * a single test, whatever a test changes must be put back before the next one. Byte records
 * written by hand stand in for older layouts and for a record that must be refused, and a last
 * test covers the fallback of the environment.
 */
#include "OpenGL/Passes/Rendering.h"

#include "Communicate.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/ImageFixtures.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Environment.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Support/GLTest.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace tav {
namespace {

// Every test starts from the settings' initial groups and switches and puts them back.
class RenderSettingsTest : public ::testing::Test {
protected:
    // The groups are cleared before the version and paths are set, so a test starts the same way
    // whatever ran before it. Both scene paths name a file in the temporary folder, the place
    // where the round trip test also puts its texture.
    void SetUp() override
    {
        reset();
        versionBefore = sceneFileVersion;
        sceneFileVersion = CURRENT_SCENE_FILE_VERSION;
        gSceneFilePath = folder.filePath("scene.tvs").toStdString();
        gLoadingScenePath = gSceneFilePath;
    }
    void TearDown() override
    {
        reset();
        sceneFileVersion = versionBefore;
        gSceneFilePath.clear();
        gLoadingScenePath.clear();
    }
    // Besides running before and after a test, this is called in the middle of one, between
    // writing a payload and reading it back. Without that step a comparison could succeed on the
    // layers that were still there. It leaves the other options of the Rendering object alone.
    void reset()
    {
        for (int g = 0; g < Rendering::GROUPS; ++g)
            rendering.shaderLayerGroup(g).clear();
        rendering.ShaderLayerGroupEnabled = {true, true, true, true};
        ObjectShadersActive = ShaderLayersActive = true;
        ShaderLayerMouseMode = 1;
        ShaderLayerMouse = vec2();
    }

    // Serialises the groups as they stand now, so it has to be called before reset() when the
    // bytes are to describe layers built by the test.
    std::string payload() const
    {
        std::ostringstream out;
        rendering.writeShaderLayerGroups(out);
        return out.str();
    }
    // The stream lives only for this call. A test that wants to know how far the reader got has to
    // make its own FileInput, as the one for a wrong group count does.
    bool read(const std::string& bytes, bool append)
    {
        FileInput in(QByteArray::fromStdString(bytes));
        return rendering.readShaderLayerGroups(in, append);
    }

    // A layer of `group` as the editor makes one.
    Shared<ShaderLayer> addLayer(int group, const char* code, bool ownOutput)
    {
        // The shader inputs and outputs are chosen by the pair of group and own output, and
        // setGroup() below gets the same pair. Passing different values would leave the layer with
        // a declaration set that does not fit its group.
        Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(group, ownOutput)));
        layer->code = code;
        layer->setGroup(group, ownOutput);
        rendering.shaderLayerGroup(group).push_back(layer);
        return layer;
    }

    // Group 0: a layer with an own output of 4 x 1 stored texels; group 2: a layer sampling that output,
    // a file texture and the missing one, with a user include and a resource include; group 1 off.
    void buildGroups(const std::string& texturePath)
    {
        // The producer has to exist first, since the reader takes its output texture as a channel
        // further down.
        Shared<ShaderLayer> producer = addLayer(0, "oColor = vec4(iTime);", true);
        producer->relativeSize = false;
        producer->width = 4;
        producer->height = 1;
        producer->storeOutput = true;
        producer->enabled = true;
        producer->output->resize(4, 1);
        // Four texels of four floats, 64 bytes in all, with the values 0, 0.5, 1 up to 7.5. Each
        // is exactly representable, so the stored bytes can be compared without a tolerance.
        std::vector<float> texels(16);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = float(i) * 0.5f;
        producer->output->texture.front()->setData(texels.data(), int(texels.size() * sizeof(float)));

        Shared<ShaderLayer> reader = addLayer(2, "oColor = texture(iTex0, vec2(0.5));", false);
        // This channel is the output of another layer and not a file. After reading, it must refer
        // to the newly made producer, which is why the tests look at this channel separately.
        reader->setChannel(0, Shared<Texture>(producer->output->texture.front()));
        reader->setChannel(3, TextureManager::instance().get(texturePath, GL_REPEAT, GL_LINEAR));
        reader->setChannel(5, TextureManager::instance().get(std::string(), GL_REPEAT, GL_LINEAR));
        reader->includes = {"?Common 0", ":/shaders/Include/Math.h"};
        reader->stencilMode = 3;
        reader->spareFlag = reader->depthWrite = reader->mipmaps = true;
        reader->autoCompile = false;
        // These four switches and the position are set to values other than those reset() gives,
        // so a reader that ignored them would be noticed. Group 1 is off here and on after a
        // reset, and the mouse mode is 2 instead of 1.
        rendering.ShaderLayerGroupEnabled[1] = false;
        ObjectShadersActive = false;
        ShaderLayerMouseMode = 2;
        ShaderLayerMouse = vec2(0.25f, 0.75f);
    }

    Rendering& rendering = Rendering::instance();
    // The directory and its contents are removed when the fixture object is destroyed, so files
    // written by a test need no clean-up of their own.
    QTemporaryDir folder;
    int32_t versionBefore = 0;
};

// The fixture resets only groups, switches and mouse values. The options checked here are read as
// they are, so this test also depends on other tests restoring the options they change.
TEST_F(RenderSettingsTest, InitialSettings)
{
    const Rendering& r = rendering;
    EXPECT_EQ(r.RenderStyle, Rendering::MATCAP);
    const bool on[] = {r.DepthTest,       r.Animate,     r.Groups,         r.ShowHighlight,
                       r.Contours,        r.Glow,        r.AutoDepthRange, r.ShowCurves,
                       r.ShowTransparent, r.ShowPhysics, r.ShowSDFShape,   r.ShowHandles};
    for (bool option : on)
        EXPECT_TRUE(option);
    const bool off[] = {r.RenderFast,
                        r.ShowTwoSided,
                        r.ShowBackface,
                        r.SolidWire,
                        r.Wireframe,
                        r.Bloom,
                        r.EdgeDetect,
                        r.ScreenSpaceAmbientOcclusion,
                        r.ScreenSpaceSubsurfaceScattering,
                        r.ScreenSpaceReflection,
                        r.Noise,
                        r.Fog,
                        r.Shadow,
                        r.TransparentBackground,
                        r.ShowHidden,
                        r.LensChromaticAberration,
                        r.ReservedOption,
                        r.ShowPivots,
                        r.ShowOBB};
    for (bool option : off)
        EXPECT_FALSE(option);
    EXPECT_EQ(r.LensChromaChannels, 36u);
    EXPECT_EQ(r.ShaderLayersTypes, 4);
    for (int g = 0; g < Rendering::GROUPS; ++g) {
        EXPECT_TRUE(r.shaderLayerGroup(g).empty());
        EXPECT_TRUE(r.ShaderLayerGroupEnabled[size_t(g)]);
    }
    // Compares addresses: the global list must point at the members themselves, in the order of
    // the group indices 0 to 3, and not at copies.
    EXPECT_EQ(gShaderLayerGroups,
              (std::vector<ShaderLayerGroup*>{&rendering.PreScene, &rendering.PostScene, &rendering.PostComposit,
                                              &rendering.Final}));
    // Only the length is fixed, so another default direction passes as long as it is normalised.
    EXPECT_FLOAT_EQ(length(r.LightDirection), 1.0f);
    EXPECT_EQ(r.Alpha, nullptr);
}

TEST_F(RenderSettingsTest, BuiltInTexturesAndHeadersAreLoaded)
{
    TextureManager& cache = TextureManager::instance();
    ASSERT_NE(rendering.environment(), nullptr);
    EXPECT_EQ(rendering.environment()->path, Rendering::DEFAULT_ENVIRONMENT);
    for (const Texture* texture : {rendering.MatCap, rendering.LightHues, rendering.BRDF})
        ASSERT_NE(texture, nullptr);
    // keyOf() goes from a texture object back to the key it is cached under, which proves that the
    // held texture came through the cache and from this path.
    EXPECT_EQ(cache.keyOf(rendering.BRDF), ":/PBR/ibl_brdf_lut.png");
    EXPECT_FALSE(cache.keyOf(cache.get(":/scenes/Textures/dark-wood-tile.jpg", GL_REPEAT, GL_LINEAR).object).empty());
    EXPECT_TRUE(cache.get(":/scenes/Textures/Spectrum.png", GL_REPEAT, GL_LINEAR));
    ASSERT_TRUE(rendering.BlueNoise);
    EXPECT_EQ(rendering.BlueNoise->width(), 64);
    // The second member is a reference, so the table looks at the textures Rendering itself holds
    // and takes no share of them.
    const struct {
        const char* key;
        const Shared<Texture2D>& held;
    } icons[] = {{"?Icon Folder", rendering.IconFolder},
                 {"?Icon Folder Up", rendering.IconFolderUp},
                 {"?Icon Loading", rendering.IconLoading}};
    for (const auto& icon : icons) {
        ASSERT_TRUE(icon.held) << icon.key;
        EXPECT_FALSE(icon.held->loadFailed) << icon.key;
        EXPECT_EQ(cache.keyOf(icon.held.object), icon.key);
    }

    EXPECT_TRUE(rendering.OpaqueIO.contains("oNormal"));
    EXPECT_TRUE(rendering.OpaqueIO.contains("fNormal"));
    EXPECT_FALSE(rendering.CustomOpaqueIO.contains("oNormal"));
    EXPECT_TRUE(rendering.FinalShaderIO.contains("oColor"));
    EXPECT_TRUE(rendering.CustomFinalIO.contains("iImage"));
    EXPECT_TRUE(rendering.SpareIO.isEmpty());
    // Addresses are compared, not contents. Groups 0 and 1 with an own output must use one and the
    // same set, while the set for group 3 without one and for group 2 with one are different
    // members.
    EXPECT_EQ(&rendering.shaderIO(0, true), &rendering.shaderIO(1, true));
    EXPECT_EQ(&rendering.shaderIO(3, false), &rendering.FinalShaderIO);
    EXPECT_EQ(&rendering.shaderIO(2, true), &rendering.CustomFinalIO);
}

TEST_F(RenderSettingsTest, ASceneWithAnObjectOrAShaderLayerIsNotEmpty)
{
    // The counts are taken before the tool is made and compared after the scene is cleared, so a
    // tool or element that outlives the clearing makes the test fail.
    const int toolsBefore = Tool::COUNT, elementsBefore = Element::COUNT;
    Scene& scene = Scene::instance();
    History& history = scene.clearScene(false);
    EXPECT_TRUE(rendering.isSceneEmpty());
    addLayer(Rendering::FINAL, "oColor = vec4(1.0);", false);
    EXPECT_FALSE(rendering.isSceneEmpty());
    // Takes the layer away again, so that the next check can fail only because of the tool and not
    // because of a layer left in the group.
    reset();
    // Recording stays off from before the tool is added until the scene has been cleared, so
    // neither step is made while the history records.
    history.recording = false;
    scene.root->addChild(test::newTool());
    EXPECT_FALSE(rendering.isSceneEmpty());
    scene.clearScene(true);
    history.recording = true;
    EXPECT_EQ(Tool::COUNT, toolsBefore);
    EXPECT_EQ(Element::COUNT, elementsBefore);
}

// The expected count is the setting divided by a value derived from the step, with 600 as the
// upper limit: 100 / 0.5 = 200, while 900 becomes 600. The shadow style first reduces the count to
// a third plus one, so 90 becomes 31 and 900 becomes 301. A step of zero or NaN must end at the
// limit too and not in an undefined conversion to an integer.
TEST(RenderingTest, RealSDFIterationsFollowTheStepAndTheShadowRenders)
{
    // This test does not use the fixture, so it saves the three fields it changes and writes them
    // back at the end.
    Rendering& r = Rendering::instance();
    const int32_t savedStyle = r.RenderStyle, savedIterations = r.SDFIterations;
    const float savedStep = r.SDFStep;
    const struct {
        int32_t style, iterations;
        float step;
        int real;
    } cases[] = {
        {Rendering::MATCAP, 50, 1.0f, 50},  {Rendering::MATCAP, 100, 0.5f, 200},
        {Rendering::PBR, 900, 1.0f, 600},   {Rendering::SHADOW, 900, 0.25f, 600}, // 301 / 0.5 = 602
        {Rendering::SHADOW, 90, 0.25f, 62},                                       // 31 / 0.5
        {Rendering::SHADOW, 90, 2.0f, 31},                                        // the divisor is at most 1
        {Rendering::MATCAP, 50, 0.0f, 600}, {Rendering::MATCAP, 50, NAN, 600},
    };
    // The checks in the loop are EXPECT and not ASSERT, so a failing row still lets the code reach
    // the lines that restore the settings.
    for (const auto& c : cases) {
        r.RenderStyle = c.style;
        r.SDFIterations = c.iterations;
        r.SDFStep = c.step;
        EXPECT_EQ(r.realSDFIterations(), c.real) << c.style << ", " << c.iterations << ", " << c.step;
    }
    r.RenderStyle = savedStyle;
    r.SDFIterations = savedIterations;
    r.SDFStep = savedStep;
}

TEST(RenderingTest, BackgroundAndUserColoursFollowTheStyle)
{
    Rendering& r = Rendering::instance();
    const int32_t savedStyle = r.RenderStyle;
    const vec4 savedBackground = r.BackgroundColor;
    // The four channels differ, so a swapped channel shows. The third is 1, which stays 1 under
    // any gamma power, and the alpha of 0.6 makes visible which function keeps it and which
    // replaces it.
    r.BackgroundColor = vec4(0.5f, 0.25f, 1.0f, 0.6f);
    const float gamma = std::pow(0.5f, r.Gamma), quarter = std::pow(0.25f, r.Gamma);
    // In backgroundColor() the alpha is 1, or 0 when the background is transparent, and never the
    // stored 0.6. Depth style gives black and normals style gives (0.5, 0.5, 1), the usual
    // encoding of a normal facing the viewer. In styleColor() the alpha is kept except for MATCAP,
    // which halves 0.6 to 0.3. COLOR and PBR raise the colour channels to the gamma power in both.
    const struct {
        int32_t style;
        bool transparent;
        vec4 background, styled;
    } cases[] = {
        {Rendering::FLAT, false, vec4(0.5f, 0.25f, 1.0f, 1.0f), vec4(0.5f, 0.25f, 1.0f, 0.6f)},
        {Rendering::DEPTH, false, vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.5f, 0.25f, 1.0f, 0.6f)},
        {Rendering::NORMALS, true, vec4(0.5f, 0.5f, 1.0f, 0.0f), vec4(0.5f, 0.25f, 1.0f, 0.6f)},
        {Rendering::MATCAP, false, vec4(0.5f, 0.25f, 1.0f, 1.0f), vec4(0.5f, 0.25f, 1.0f, 0.3f)},
        {Rendering::COLOR, true, vec4(gamma, quarter, 1.0f, 0.0f), vec4(gamma, quarter, 1.0f, 0.6f)},
        {Rendering::PBR, false, vec4(gamma, quarter, 1.0f, 1.0f), vec4(gamma, quarter, 1.0f, 0.6f)},
    };
    for (const auto& c : cases) {
        r.RenderStyle = c.style;
        r.TransparentBackground = c.transparent;
        const vec4 background = r.backgroundColor(), user = r.styleColor(r.BackgroundColor);
        for (int i = 0; i < 4; ++i) {
            // Indexing from the address of x reads the channels as an array, which relies on x, y,
            // z and w lying directly one after another.
            EXPECT_FLOAT_EQ((&background.x)[i], (&c.background.x)[i]) << "style " << c.style << " channel " << i;
            EXPECT_FLOAT_EQ((&user.x)[i], (&c.styled.x)[i]) << "style " << c.style << " channel " << i;
        }
    }
    // The rows above expect an exposure of 1, because styleColor() divides by it in the gamma
    // styles. Here 2 must halve the result, so the value goes back to 1 afterwards.
    r.ExposureValue = 2.0f;
    r.RenderStyle = Rendering::COLOR;
    EXPECT_FLOAT_EQ(r.styleColor(vec4(0.5f, 0.0f, 0.0f, 1.0f)).x, gamma / 2.0f) << "divided by the exposure";
    r.ExposureValue = 1.0f;
    r.TransparentBackground = false;
    r.BackgroundColor = savedBackground;
    r.RenderStyle = savedStyle;
}

// The arguments are the word, the index of the field and the new value, and field n occupies bits
// 2n and 2n + 1. A value above 3 is cut to its two lowest bits, so it cannot spill into the
// neighbouring field.
TEST(RenderingTest, TwoBitFieldsReplaceOnlyTheirBits)
{
    uint32_t word = 0xFFFFFFFFu;
    Rendering::setTwoBitField(word, 3, 5);
    EXPECT_EQ(word, 0xFFFFFF7Fu); // 5 & 3 = 1 in bits 6 and 7
    word = 36;                    // R, G, B selectors
    // 36 is binary 100100, that is the fields 0, 1 and 2 from the lowest up. Setting field 0 to 2
    // gives 100110, which is 38, with the other two untouched.
    Rendering::setTwoBitField(word, 0, 2);
    EXPECT_EQ(word, 38u);
    // Index 15 is the highest field of a 32-bit word, bits 30 and 31.
    Rendering::setTwoBitField(word, 15, 3);
    EXPECT_EQ(word, 0xC0000026u);
}

// The layers of one group side by side: what the record carries of each.
struct LayerFields {
    std::string code;
    bool enabled, autoCompile, spareFlag, depthWrite, mipmaps, storeOutput, relativeSize, ownOutput;
    int32_t stencilMode;
    float width, height;
    int dataType;
    uint8_t group;
    std::deque<std::string> includes;
    // Plain pointers, which are compared for identity and not followed. Two layers are equal only
    // if a channel holds the very same texture object, so a file texture must come out of the
    // cache again and not be loaded a second time.
    std::vector<const Texture*> channels;
    std::vector<uint8_t> texels;
    // A new member has to be added here as well as in fieldsOf(), or a difference in it goes
    // unnoticed.
    bool operator==(const LayerFields& o) const
    {
        return code == o.code && enabled == o.enabled && autoCompile == o.autoCompile && spareFlag == o.spareFlag
            && depthWrite == o.depthWrite && mipmaps == o.mipmaps && storeOutput == o.storeOutput
            && relativeSize == o.relativeSize && ownOutput == o.ownOutput && stencilMode == o.stencilMode
            && width == o.width && height == o.height && dataType == o.dataType && group == o.group
            && includes == o.includes && channels == o.channels && texels == o.texels;
    }
};

LayerFields fieldsOf(const ShaderLayer& layer)
{
    // The values are matched to the members of LayerFields by position, so both lists must keep
    // the same order. Swapping two neighbouring bool values would still compile.
    LayerFields f{layer.code.toStdString(),
                  layer.enabled,
                  layer.autoCompile,
                  layer.spareFlag,
                  layer.depthWrite,
                  layer.mipmaps,
                  layer.storeOutput,
                  layer.relativeSize,
                  layer.ownOutput,
                  layer.stencilMode,
                  layer.width,
                  layer.height,
                  layer.dataType(),
                  layer.group,
                  layer.includes,
                  {},
                  {}};
    for (const Shared<Texture>& channel : layer.channels)
        f.channels.push_back(channel.object);
    // Without an own output the texels stay empty, and the layer's output is not touched.
    if (layer.ownOutput)
        f.texels = layer.output->texture.front()->data;
    return f;
}

std::vector<std::vector<LayerFields>> groupFields(const Rendering& rendering)
{
    // There is one entry for each group even when it is empty, so the index is the group number
    // and a layer that ends up in the wrong group makes the comparison fail.
    std::vector<std::vector<LayerFields>> groups(Rendering::GROUPS);
    for (int g = 0; g < Rendering::GROUPS; ++g)
        for (const Shared<ShaderLayer>& layer : rendering.shaderLayerGroup(g))
            groups[size_t(g)].push_back(fieldsOf(*layer));
    return groups;
}

TEST_F(RenderSettingsTest, GroupsRoundTripThroughTheRecord)
{
    const QString texture = folder.filePath("tex/wood.png");
    QDir().mkpath(folder.filePath("tex"));
    ASSERT_TRUE(test::writeFile(texture, test::pngBytes(2, 2)));
    buildGroups(texture.toStdString());
    // The snapshot must be taken before reset() drops the layers. The texture pointers in it are
    // used only for comparison.
    std::vector<std::vector<LayerFields>> expected = groupFields(rendering);
    const std::string bytes = payload();

    reset();
    ASSERT_TRUE(read(bytes, false));
    ASSERT_EQ(rendering.shaderLayerGroup(0).size(), 1u);
    ASSERT_EQ(rendering.shaderLayerGroup(2).size(), 1u);
    // Reading creates a new producer with a new output texture, so the old pointer for this one
    // channel is replaced by the new one. The pointers of the other channels must match unchanged.
    expected[2][0].channels[0] = rendering.shaderLayerGroup(0)[0]->output->texture.front().object;
    EXPECT_TRUE(groupFields(rendering) == expected);
    // Resolving the channel must also register the reader as a dependent of the producer, and
    // exactly once.
    EXPECT_EQ(rendering.shaderLayerGroup(0)[0]->dependents().count(rendering.shaderLayerGroup(2)[0].object), 1u);
    EXPECT_FALSE(rendering.shaderLayerGroup(0)[0]->clearPending) << "stored texels need no clearing run";
    // The declaration set is not part of the snapshot. It must follow from the group and the own
    // output flag that were read: group 2 without an own output and group 0 with one.
    EXPECT_EQ(rendering.shaderLayerGroup(2)[0]->shaderIO, rendering.FinalShaderIO);
    EXPECT_EQ(rendering.shaderLayerGroup(0)[0]->shaderIO, rendering.CustomOpaqueIO);
    EXPECT_FALSE(ObjectShadersActive);
    EXPECT_TRUE(ShaderLayersActive);
    EXPECT_EQ(ShaderLayerMouseMode, 2);
    EXPECT_EQ(ShaderLayerMouse, vec2(0.25f, 0.75f));
    EXPECT_EQ(rendering.ShaderLayerGroupEnabled, (std::array<bool, 4>{true, false, true, true}));
    // References to layers wait in this list until the layers exist. An entry left behind could be
    // applied to the layers of a later read.
    EXPECT_TRUE(pendingLayerChannelRefs.empty());
    EXPECT_EQ(payload(), bytes) << "writing what was read gives the same bytes";
}

// The payload of a file of the given version with empty groups, and one layer record of the
// 20211202 layout in group 3 when `oldLayer`.
std::string handMadePayload(bool mouse, bool oldLayer)
{
    std::ostringstream out;
    // The record starts with the number of groups and the two global switches, object shaders on
    // and shader layers off. These values differ from each other, so a reader that swaps them is
    // caught.
    writeInt32(out, 4);
    writeBool(out, true);
    writeBool(out, false);
    // The mouse mode and position belong to the newer of the two layouts used here. A file of
    // version 20211113 goes straight on to the groups.
    if (mouse) {
        writeInt32(out, 0);
        writeFloat(out, 0.5f);
        writeFloat(out, 0.5f);
    }
    std::ostringstream layer;
    // The number of channels, followed by one text for each of them.
    writeInt32(layer, 8);
    for (int i = 0; i < 8; ++i)
        writeText(layer, "");
    writeText(layer, "oColor = vec4(1.0);");
    writeBool(layer, true);  // enabled
    writeBool(layer, true);  // automatic compile
    writeInt32(layer, 2);    // stencil
    writeBool(layer, false); // spare
    writeBool(layer, true);  // depth write
    writeBool(layer, true);  // mipmaps
    for (int g = 0; g < 4; ++g) {
        const std::string records = oldLayer && g == 3 ? layer.str() : std::string();
        writeUInt32(out, 0x20000000u + uint32_t(g));
        // The size of a group counts its own header: tag, size and layer count with four bytes
        // each and the switch with one, 13 in all. An empty group therefore has the size 13 and
        // not 0.
        writeInt32(out, 13 + int32_t(records.size()));
        writeInt32(out, records.empty() ? 0 : 1);
        // Group 1 alone is written as off, so a reader that took the switches from the wrong group
        // would show.
        writeBool(out, g != 1);
        writeRaw(out, records.data(), records.size());
    }
    return out.str();
}

TEST_F(RenderSettingsTest, OlderFilesKeepThePointerSettingsAndGetDefaultsForNewerFields)
{
    sceneFileVersion = 20211113;
    // Values that neither the fixture nor the record sets, so that finding them again after the
    // read proves that a file without them leaves the current ones alone.
    ShaderLayerMouseMode = 2;
    ShaderLayerMouse = vec2(0.125f, 0.375f);
    ASSERT_TRUE(read(handMadePayload(false, false), false));
    EXPECT_EQ(ShaderLayerMouseMode, 2);
    EXPECT_EQ(ShaderLayerMouse, vec2(0.125f, 0.375f));
    EXPECT_TRUE(ObjectShadersActive);
    EXPECT_FALSE(ShaderLayersActive);
    EXPECT_FALSE(rendering.ShaderLayerGroupEnabled[1]);

    sceneFileVersion = 20211202;
    // The record now contains a mouse mode of 0, which has to replace the 2 kept by the first
    // read.
    ASSERT_TRUE(read(handMadePayload(true, true), false));
    EXPECT_EQ(ShaderLayerMouseMode, 0);
    ASSERT_EQ(rendering.Final.size(), 1u);
    const ShaderLayer& layer = *rendering.Final[0];
    EXPECT_EQ(layer.code, "oColor = vec4(1.0);");
    EXPECT_EQ(layer.stencilMode, 2);
    EXPECT_TRUE(layer.depthWrite && layer.mipmaps && layer.enabled);
    EXPECT_TRUE(layer.includes.empty());
    EXPECT_FALSE(layer.ownOutput);
    // The record ends after the mipmaps flag, so includes, own output, size and data type have to
    // come from defaults: a relative size of 100 and data type 0.
    EXPECT_TRUE(layer.relativeSize);
    EXPECT_EQ(layer.width, 100.0f);
    EXPECT_EQ(layer.dataType(), 0);
    EXPECT_EQ(layer.group, 3);
    for (const Shared<Texture>& channel : layer.channels)
        EXPECT_FALSE(channel);
}

TEST_F(RenderSettingsTest, AppendingKeepsTheSwitchesAndPointsReferencesAtTheAppendedLayers)
{
    buildGroups(std::string());
    const std::string bytes = payload();
    reset();
    // The groups are not empty when the record is appended, so indices shift: the producer, first
    // in its record, becomes PreScene[1], and the reader becomes PostComposit[2]. A reference
    // taken as a plain index would find the layer that was there before.
    addLayer(0, "oColor = vec4(0.0);", true);
    addLayer(2, "oColor = vec4(0.1);", false);
    addLayer(2, "oColor = vec4(0.2);", false);
    // The record has group 1 off and group 3 on, the current state is the reverse. The result
    // shows which of the two the read has kept.
    rendering.ShaderLayerGroupEnabled[3] = false;
    ShaderLayersActive = false;

    ASSERT_TRUE(read(bytes, true));
    EXPECT_TRUE(ObjectShadersActive) << "the current switches stay";
    EXPECT_FALSE(ShaderLayersActive);
    EXPECT_EQ(rendering.ShaderLayerGroupEnabled, (std::array<bool, 4>{true, true, true, false}));
    ASSERT_EQ(rendering.PreScene.size(), 2u);
    ASSERT_EQ(rendering.PostComposit.size(), 3u);
    EXPECT_EQ(rendering.PostComposit[2]->code, "oColor = texture(iTex0, vec2(0.5));");
    EXPECT_EQ(rendering.PostComposit[2]->channels[0].object, rendering.PreScene[1]->output->texture.front().object);
}

TEST_F(RenderSettingsTest, ARecordOfAnotherGroupCountIsSkippedWithAWarning)
{
    std::string bytes = handMadePayload(true, false);
    // Changes the lowest byte of the group count, which the record stores first, from 4 to 3. The
    // remaining bytes stay well formed.
    bytes[0] = 3;
    addLayer(1, "oColor = vec4(1.0);", false);
    // The spy counts only signals sent after it was made, so it must exist before the read.
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    FileInput in(QByteArray::fromStdString(bytes));
    EXPECT_FALSE(rendering.readShaderLayerGroups(in, true));
    EXPECT_EQ(log.count(), 1);
    // Although the record is refused, the stream must stand behind it, so that whatever follows in
    // a scene file can still be read.
    EXPECT_TRUE(in.atEnd()) << "skipped by its size";
    EXPECT_EQ(rendering.PostScene.size(), 1u);
}

TEST_F(RenderSettingsTest, EveryCutShortRecordIsRefusedWithoutHarm)
{
    buildGroups(std::string());
    const std::string bytes = payload();
    // Tries each proper prefix, from no bytes at all up to one byte short of the whole, so the cut
    // falls inside each field once.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // Layers read before the cut may remain in their groups, so they are dropped before the
        // next length is tried. The loop below asks only that those remaining know the group they
        // are in.
        reset();
        EXPECT_FALSE(read(bytes.substr(0, length), false)) << length << " of " << bytes.size() << " bytes";
        EXPECT_TRUE(pendingLayerChannelRefs.empty());
        for (int g = 0; g < Rendering::GROUPS; ++g)
            for (const Shared<ShaderLayer>& layer : rendering.shaderLayerGroup(g))
                EXPECT_EQ(layer->group, g);
    }
}

class RenderingEnvironmentTest : public test::GLTest {};

TEST_F(RenderingEnvironmentTest, AnEnvironmentThatCannotBeDecodedFallsBackToTheDefault)
{
    Rendering& rendering = Rendering::instance();
    QTemporaryDir folder;
    const QString broken = folder.filePath("broken.hdr");
    // The header announces a 2 x 2 image, but no pixel data follows it. The file therefore exists
    // and looks like the right format, and fails only when it is decoded.
    ASSERT_TRUE(test::writeFile(broken, QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n")));
    rendering.setEnvironment(broken.toStdString());
    // Setting the environment records the path without noticing the broken file. The failure comes
    // up in the compile step below, which still succeeds by switching to the default and reports
    // the change once.
    ASSERT_EQ(rendering.environment()->path, broken.toStdString());

    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    EXPECT_TRUE(rendering.compileEnvironmentResources());
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(rendering.environment()->path, Rendering::DEFAULT_ENVIRONMENT);
    EXPECT_TRUE(rendering.environment()->compiled);
    EXPECT_TRUE(rendering.BRDF->compiled);
    FBO::unbind(2);
}

} // namespace
} // namespace tav
