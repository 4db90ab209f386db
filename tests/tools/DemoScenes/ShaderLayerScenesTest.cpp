// The shader-layer demo scenes, each built into a fresh scene and rendered by a real view: every
// layer builds through the checked compile with empty logs; the filters change the frame their
// scene gives with the layers off, the generators paint a picture that is not flat, and the
// simulations on feedback move from one frame to the next and stay finite and alive when left
// running. The frames go to one sheet, shader-layer-scenes.png in the working folder. A scene saved
// with the scene writer and loaded back has the same layers, reading the same outputs.

#include "DemoSceneRecipe.h"

#include "OpenGL/Device/Texture.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/GLViewFrame.h"
#include "Scene/File/OptionChunks.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/File/SceneReader.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Support/GLViewSuite.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr int LAYER_SCENE_WIDTH = 160, LAYER_SCENE_HEIGHT = 120;
// Frames rendered before one is looked at: the first builds the programs, the next clear the own
// outputs, and the simulations need a few steps to show something.
constexpr int LAYER_SCENE_SETTLING_FRAMES = 8;
// Frames a simulation runs on its own before it is looked at again.
constexpr int LAYER_SCENE_LONG_RUN = 150;

enum class LayerSceneShows { Filter, Picture, Motion };

struct LayerSceneCase {
    std::string path;
    LayerSceneShows shows;
};

const std::vector<LayerSceneCase> LAYER_SCENES = {
    {"ShaderLayers/DefaultFinal.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/FilterTiltShift.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/FilterHalftone.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/FilterMangaDots.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/FilterMangaDirection.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/FilterStipple.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/FilterLensFlares.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/Grid.tvs", LayerSceneShows::Filter},
    {"ShaderLayers/FractalJuliaSet.tvs", LayerSceneShows::Picture},
    {"ShaderLayers/FractalMandelbrotSet.tvs", LayerSceneShows::Picture},
    {"ShaderLayers/HG_SDF.tvs", LayerSceneShows::Picture},
    {"ShaderLayers/Waves Propagation.tvs", LayerSceneShows::Motion},
    {"ShaderLayers/Multiscale MIP Fluid.tvs", LayerSceneShows::Motion},
    {"ShaderLayers/Photons.tvs", LayerSceneShows::Picture},
};

using LayerSceneFrame = std::vector<float>;

float largestTexelDifference(const LayerSceneFrame& a, const LayerSceneFrame& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

// The spread of the pixels' brightness: 0 for a flat image.
float pictureBrightnessSpread(const LayerSceneFrame& frame)
{
    float low = 1e30f, high = -1e30f;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        const float brightness = frame[i] + frame[i + 1] + frame[i + 2];
        low = std::min(low, brightness);
        high = std::max(high, brightness);
    }
    return high - low;
}

// The frames side by side in rows of four, in the order of the scenes.
class LayerSceneSheet {
public:
    static constexpr int COLUMNS = 4;

    explicit LayerSceneSheet(int frames)
        : image(COLUMNS * LAYER_SCENE_WIDTH, (frames + COLUMNS - 1) / COLUMNS * LAYER_SCENE_HEIGHT, QImage::Format_RGB888)
    {
        image.fill(Qt::black);
    }

    void add(const LayerSceneFrame& frame)
    {
        const int left = count % COLUMNS * LAYER_SCENE_WIDTH, top = count / COLUMNS * LAYER_SCENE_HEIGHT;
        ++count;
        const auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        for (int y = 0; y < LAYER_SCENE_HEIGHT; ++y)
            for (int x = 0; x < LAYER_SCENE_WIDTH; ++x) {
                const float* texel = &frame[4 * size_t(y * LAYER_SCENE_WIDTH + x)];
                image.setPixel(left + x, top + LAYER_SCENE_HEIGHT - 1 - y,
                               qRgb(byte(texel[0]), byte(texel[1]), byte(texel[2])));
            }
    }

    bool save(const QString& file) const { return image.save(file); }

private:
    QImage image;
    int count = 0;
};

class ShaderLayerScenesTest : public test::GLViewSuite<LAYER_SCENE_WIDTH, LAYER_SCENE_HEIGHT> {
protected:
    static void SetUpTestSuite()
    {
        GLViewSuite<LAYER_SCENE_WIDTH, LAYER_SCENE_HEIGHT>::SetUpTestSuite();
        ASSERT_TRUE(Rendering::instance().compileEnvironmentResources());
    }

    void TearDown() override
    {
        emptyDocument();
        ShaderLayersActive = savedLayersActive;
        rendering.Time = 0.0;
        rendering.Frame = 0.0;
    }

    // The scene's recipe built into an emptied scene, with the clock of a new document.
    void build(const std::string& path)
    {
        emptyDocument();
        ShaderLayersActive = false;
        frame = 0;
        static const std::vector<DemoSceneRecipe> recipes = shaderLayerRecipes();
        const auto recipe = std::find_if(recipes.begin(), recipes.end(),
                                         [&](const DemoSceneRecipe& r) { return path == r.path; });
        ASSERT_NE(recipe, recipes.end()) << path;
        recipe->build(Scene::instance());
    }

    // The view's picks name tools of the scene, so they go first.
    void emptyDocument()
    {
        view->currentPick.reset();
        view->transformPick.reset();
        Scene::instance().clearScene(false);
        for (int group = 0; group < Rendering::GROUPS; ++group)
            rendering.shaderLayerGroup(group).clear();
    }

    // Renders `count` frames, advancing the time as the frame loop would, and answers the last as
    // the passes left it, before the view's hints are mixed in.
    LayerSceneFrame render(int count)
    {
        for (int i = 0; i < count; ++i) {
            rendering.Frame = double(frame);
            rendering.Time = frame / 30.0;
            ++frame;
            renderFrame(*view);
        }
        return test::readTexels(*view->currentImage());
    }

    std::vector<ShaderLayer*> layers() const
    {
        std::vector<ShaderLayer*> all;
        for (int group = 0; group < Rendering::GROUPS; ++group)
            for (const Shared<ShaderLayer>& layer : rendering.shaderLayerGroup(group))
                all.push_back(layer.object);
        return all;
    }

    // What a file must keep of every layer, in group order: its settings, code and includes, and for
    // each channel the group and place of the layer whose output it samples.
    std::vector<std::string> describeLayers() const
    {
        std::vector<std::string> described;
        for (int group = 0; group < Rendering::GROUPS; ++group)
            for (const Shared<ShaderLayer>& layer : rendering.shaderLayerGroup(group)) {
                std::string text = std::to_string(group) + (layer->ownOutput ? " own" : " in place")
                                   + (layer->mipmaps ? " mipmaps" : "") + (layer->enabled ? " on" : " off");
                for (const std::string& include : layer->includes)
                    text += " include " + include;
                for (const Shared<Texture>& channel : layer->channels) {
                    int sourceGroup = -1, sourceIndex = -1;
                    if (channel)
                        rendering.FindCustomShaderLayer(channel.object, sourceGroup, sourceIndex);
                    text += " reads " + std::to_string(sourceGroup) + "." + std::to_string(sourceIndex);
                }
                described.push_back(text + "\n" + layer->code.toStdString());
            }
        return described;
    }

    Rendering& rendering = Rendering::instance();
    int frame = 0;
    bool savedLayersActive = ShaderLayersActive;
};

TEST_F(ShaderLayerScenesTest, TheRecipesAreTheShaderLayerScenesOfTheStartWindowAndBuildSilently)
{
    const std::vector<DemoSceneRecipe> recipes = shaderLayerRecipes();
    ASSERT_EQ(recipes.size(), LAYER_SCENES.size());
    for (size_t i = 0; i < LAYER_SCENES.size(); ++i) {
        EXPECT_EQ(recipes[i].path, LAYER_SCENES[i].path);
        const test::LogCapture log;
        build(LAYER_SCENES[i].path);
        EXPECT_TRUE(log.lines.empty()) << LAYER_SCENES[i].path << ": " << log.lines.front().first;
    }
}

TEST_F(ShaderLayerScenesTest, EveryLayerIsOnAndBuildsWithoutACompilerLog)
{
    for (const LayerSceneCase& scene : LAYER_SCENES) {
        SCOPED_TRACE(scene.path);
        build(scene.path);
        EXPECT_TRUE(ShaderLayersActive);
        render(LAYER_SCENE_SETTLING_FRAMES);
        ASSERT_FALSE(layers().empty());
        for (ShaderLayer* layer : layers()) {
            EXPECT_TRUE(layer->enabled);
            EXPECT_TRUE(layer->compile(rendering.RenderStyle));
            EXPECT_EQ(layer->compileResult, 1);
            const auto logs = compileErrorTable().find({layer, rendering.RenderStyle});
            ASSERT_NE(logs, compileErrorTable().end());
            for (const auto& [stage, log] : logs->second)
                EXPECT_EQ(log, "") << "stage " << stage << " of\n" << layer->code.toStdString();
        }
    }
}

TEST_F(ShaderLayerScenesTest, TheirFilesRestoreEveryLayerWithTheOutputsItReads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath("scene.tvs").toStdString();
    History& history = History::instance();
    history.notify = false;
    for (const LayerSceneCase& scene : LAYER_SCENES) {
        SCOPED_TRACE(scene.path);
        build(scene.path);
        const std::vector<std::string> built = describeLayers();
        // The feedback scenes: the own output comes first, reading itself.
        const std::string firstSettings = built.front().substr(0, built.front().find('\n'));
        if (firstSettings.find(" own") != std::string::npos)
            EXPECT_NE(firstSettings.find(" reads 3.0"), std::string::npos) << firstSettings;
        const bool switchedOn = ShaderLayersActive;
        ASSERT_TRUE(writeSceneFile(Scene::instance(), file));

        emptyDocument();
        ShaderLayersActive = !switchedOn;
        // The load task runs with the history off.
        history.recording = false;
        const test::LoadedScene loaded = test::loadFile(file);
        history.recording = true;
        ASSERT_EQ(loaded.result, LoadResult::Loaded);
        EXPECT_TRUE(applyLoadedRenderSettings(false));
        PendingPayloads::instance().closeChunkStreams();
        EXPECT_EQ(describeLayers(), built);
        EXPECT_EQ(ShaderLayersActive, switchedOn);
    }
    history.notify = true;
}

TEST_F(ShaderLayerScenesTest, EverySceneShowsItsSubject)
{
    LayerSceneSheet sheet(int(LAYER_SCENES.size()));
    for (const LayerSceneCase& scene : LAYER_SCENES) {
        SCOPED_TRACE(scene.path);
        build(scene.path);
        const LayerSceneFrame shown = render(LAYER_SCENE_SETTLING_FRAMES);
        sheet.add(shown);
        switch (scene.shows) {
        case LayerSceneShows::Filter: {
            ShaderLayersActive = false;
            const LayerSceneFrame plain = render(2);
            EXPECT_GT(largestTexelDifference(shown, plain), 0.05f) << "the layers leave the frame as it was";
            break;
        }
        case LayerSceneShows::Picture: EXPECT_GT(pictureBrightnessSpread(shown), 0.3f) << "a flat image"; break;
        case LayerSceneShows::Motion: {
            EXPECT_GT(pictureBrightnessSpread(shown), 0.1f) << "a flat image";
            const LayerSceneFrame next = render(1);
            EXPECT_GT(largestTexelDifference(shown, next), 1e-3f) << "the simulation stands still";
            // Left running, a stable step neither blows up nor dies away.
            const LayerSceneFrame later = render(LAYER_SCENE_LONG_RUN);
            EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](float v) { return std::isfinite(v); }));
            EXPECT_GT(pictureBrightnessSpread(later), 0.1f) << "the simulation died away";
            break;
        }
        }
    }
    EXPECT_TRUE(sheet.save("shader-layer-scenes.png"));
}

} // namespace
} // namespace tav
