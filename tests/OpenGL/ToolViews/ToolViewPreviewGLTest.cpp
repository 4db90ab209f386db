// The preview pass on the real context, read back: a tool rendered into its box's preview once per
// change, the drawing mode's icon in place of a render, the Alpha box's brush image, the pass kind
// the mirrored camera reaches, the render switches and the tone map; and the thumbnail of a
// registered asset. The previews go to tool-preview-*.png beside the executable.

#include "AssetManager.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Support/GLContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tav::test {
namespace {

// A tool drawn as one tool-level entry that notes the pass each draw is handed, and whether the
// edge detection was on meanwhile.
class PassRecordingTool : public BiToolSimple {
public:
    // The shader is the same for each element and state, so what this tool records does not depend
    // on material or render style.
    Shader* selectShader(Element*, const TRenderState&) override
    {
        return ShaderManager::instance().ShaderRevolutionRender;
    }
    void render(Element*, const TRenderState& pass, const mat34&, const mat34&, const InstanceIds&) override
    {
        // One entry is added per draw, in draw order; the test reads the first one and clears the
        // list between passes.
        flipped.push_back(pass.flipped);
        // The flag latches: once a draw has seen edge detection on, it stays true, so one check
        // after several passes covers them all.
        edgeDetectSeen = edgeDetectSeen || Rendering::instance().EdgeDetect;
    }

    std::vector<bool> flipped;
    bool edgeDetectSeen = false;
};

// The RGBA bytes of a preview, bottom row first.
struct PreviewPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Four bytes per pixel, row after row: at a width of 128, at(2, 2) starts at byte 4 * (2 * 128
    // + 2) = 1032. Nothing is range-checked, so x and y must lie inside the preview.
    const uint8_t* at(int x, int y) const { return &rgba[size_t(4 * (y * width + x))]; }
    // Alpha is left out, so a transparent black pixel counts as black too; a test that needs
    // opacity checks byte 3 itself.
    bool isBlack(int x, int y) const { return at(x, y)[0] == 0 && at(x, y)[1] == 0 && at(x, y)[2] == 0; }
};

// Counts the tool renders through the pass trace and reads the previews back. GoogleTest makes a
// new fixture object for each test, so the count starts at 0 each time.
class ToolViewPreviewTest : public ToolBoxTest {
protected:
    void SetUp() override
    {
        // The context has to be current before the first GL call; a fatal failure here returns
        // from SetUp and the test body is not run.
        ASSERT_TRUE(GLContext::makeCurrent());
        OpenGLManager::instance().resetState();
        ToolBoxTest::SetUp();
        savedStyle = Rendering::instance().RenderStyle;
        // Installed after the base SetUp, so the count covers only what happens from here on.
        // Passes of other names are ignored.
        previousTrace = setPassTraceHandler([this](const char* pass) {
            if (std::string(pass) == "ToolPreview")
                ++renders;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be replaced before the fixture object is
        // destroyed.
        setPassTraceHandler(previousTrace);
        Rendering::instance().RenderStyle = savedStyle;
        ToolBoxTest::TearDown();
    }

    // The Tool box holding a cube, a quarter of the preview across.
    ToolView& toolBoxWithCube()
    {
        ToolView& view = boxView(ToolViewTool);
        // release() hands the mesh from its unique owner to the shared handle. The box then owns
        // the tool, and emptyBoxes deletes it at teardown. Setting the field directly leaves the
        // history and the creation mode untouched.
        view.activeTool = newTool(Shared<Element>(buildMesh(cube(), 2).release()));
        view.camera.scale = 0.25;
        return view;
    }

    static PreviewPixels read(ToolView& view, const char* name)
    {
        PreviewPixels p;
        p.width = view.preview->Width;
        p.height = view.preview->Height;
        // glReadPixels writes straight into this buffer, so it must have its full size first. Rows
        // of 4 * width bytes are multiples of four, so the default pack alignment adds no padding.
        p.rgba.resize(size_t(4 * p.width * p.height));
        EXPECT_TRUE(view.preview->enableRead());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        FBO::unbind(1);
        // The saved image is only for looking at, no check reads it; calls with the same name
        // overwrite each other's file.
        view.preview->texture.front()->save(
            QCoreApplication::applicationDirPath() + "/tool-preview-" + name + ".png", 100);
        return p;
    }

    int renders = 0;
    int32_t savedStyle = 0;
    PassTraceHandler previousTrace;
};

TEST_F(ToolViewPreviewTest, ACubeRendersIntoItsPreviewOncePerChange)
{
    ToolView& view = toolBoxWithCube();
    // Whatever was pending is dropped, so that the three changes below are all that the counter
    // holds.
    view.pendingRenders = 0;
    for (int i = 0; i < 3; ++i)
        view.markChanged();
    // Two calls more than there are changes: the first three each use up one pending render, the
    // last two find the counter at 0 and draw nothing.
    for (int call = 0; call < 5; ++call)
        view.renderPreview();
    EXPECT_EQ(renders, 3) << "three changes, three renders, then none";
    EXPECT_EQ(view.pendingRenders, 0);

    const PreviewPixels p = read(view, "cube");
    const uint8_t* centre = p.at(64, 64);
    const uint8_t* corner = p.at(2, 2);
    EXPECT_TRUE(centre[0] != corner[0] || centre[1] != corner[1] || centre[2] != corner[2])
        << "the cube covers the centre, not the corner";
    // The preview pass must leave the stencil test off for whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(ToolViewPreviewTest, ADrawingModeShowsItsIconInsteadOfARender)
{
    ToolView& view = toolBoxWithCube();
    // The mode is written directly, without a history step; teardown sets it back to 0 through
    // emptyBoxes.
    creationMode = CreationCurve;
    view.pendingRenders = 1;
    view.renderPreview();
    EXPECT_EQ(renders, 0);
    ASSERT_TRUE(view.overlayIcon);
    EXPECT_EQ(TextureManager::instance().keyOf(view.overlayIcon.object), "?:/IconsCreate/DrawCurve.png");
    EXPECT_FALSE(view.overlayIcon->loadFailed) << "the icon is one of the resources";

    creationMode = CreationReadyTool;
    view.markChanged();
    view.renderPreview();
    EXPECT_EQ(renders, 1);
    EXPECT_FALSE(view.overlayIcon) << "a ready tool releases the icon";

    // Without a tool there is nothing being drawn: the empty preview is rendered.
    delete view.activeTool;
    // The pointer is cleared at once, because the next render reads it and emptyBoxes would
    // otherwise delete the same tool again.
    view.activeTool = nullptr;
    creationMode = CreationTubeDraw;
    view.markChanged();
    view.renderPreview();
    EXPECT_EQ(renders, 2);
    EXPECT_FALSE(view.overlayIcon);
}

TEST_F(ToolViewPreviewTest, TheAlphaBoxShowsTheBrushImageByItsAspectOverBlack)
{
    QTemporaryDir folder;
    const QString file = folder.path() + "/wide.png";
    // At 2:1 the image fills the 128 columns and 64 of the 128 rows. Centred, it covers rows 32 to
    // 95 and leaves rows 0 to 31 and 96 to 127 black. The rows tested below lie on both sides of
    // these borders.
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(QColor(40, 200, 90));
    ASSERT_TRUE(wide.save(file));
    Rendering& rendering = Rendering::instance();
    Texture2D* saved = rendering.Alpha;
    std::unique_ptr<Texture2D> image(new Texture2D(file.toStdString(), false, GL_CLAMP_TO_EDGE, GL_LINEAR));
    // Rendering gets a plain pointer while the unique_ptr keeps the ownership, so the saved
    // pointer must be back before the image is destroyed at the end of the test.
    rendering.Alpha = image.get();

    ToolView& view = boxView(ToolViewAlpha);
    view.pendingRenders = 1;
    view.renderPreview();
    rendering.Alpha = saved;
    const PreviewPixels p = read(view, "alpha");
    for (int y : {0, 31, 96, 127}) {
        EXPECT_TRUE(p.isBlack(64, y)) << y;
        EXPECT_EQ(p.at(64, y)[3], 255) << y;
    }
    for (int y : {32, 64, 95}) {
        SCOPED_TRACE(y);
        // The fill (40, 200, 90) has its maximum in green, so red, green and blue all read about
        // 200; the tolerance of 2 allows for rounding.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p.at(64, y)[c], 200, 2) << "grey of the channel maximum";
    }
    EXPECT_EQ(renders, 0) << "the Alpha box renders no tool";

    rendering.Alpha = nullptr;
    view.pendingRenders = 1;
    view.renderPreview();
    rendering.Alpha = saved;
    EXPECT_TRUE(read(view, "alpha-none").isBlack(64, 64)) << "no brush image: black";
}

TEST_F(ToolViewPreviewTest, TheCameraMirrorsThePassAndTheSwitchesComeBack)
{
    ToolView& view = boxView(ToolViewTool);
    auto* recording = new PassRecordingTool;
    view.activeTool = recording;
    Rendering& rendering = Rendering::instance();
    // All four switches start on, so the checks after the loop can tell that the pass restored
    // them and did not merely leave them off.
    rendering.EdgeDetect = rendering.ScreenSpaceAmbientOcclusion = true;
    rendering.ScreenSpaceSubsurfaceScattering = rendering.ScreenSpaceReflection = true;

    for (double scale : {1.0, -1.0}) {
        SCOPED_TRACE(scale);
        // Without this, front() would still return the value recorded for the previous scale.
        recording->flipped.clear();
        view.camera.scale = scale;
        view.pendingRenders = 1;
        view.renderPreview();
        // This has to be fatal, since front() on an empty vector is undefined.
        ASSERT_FALSE(recording->flipped.empty());
        EXPECT_EQ(recording->flipped.front(), scale < 0.0);
    }
    EXPECT_FALSE(recording->edgeDetectSeen) << "off during the pass";
    EXPECT_TRUE(rendering.EdgeDetect && rendering.ScreenSpaceAmbientOcclusion);
    EXPECT_TRUE(rendering.ScreenSpaceSubsurfaceScattering && rendering.ScreenSpaceReflection);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    // Rendering is a singleton that outlives the test, so the switches are turned off here for the
    // tests that follow.
    rendering.EdgeDetect = rendering.ScreenSpaceAmbientOcclusion = false;
    rendering.ScreenSpaceSubsurfaceScattering = rendering.ScreenSpaceReflection = false;
}

// An exposure of 0 tone-maps every colour to black; the styles that are not tone-mapped ignore it.
TEST_F(ToolViewPreviewTest, TheColourStylesAreToneMapped)
{
    ToolView& view = toolBoxWithCube();
    Rendering& rendering = Rendering::instance();
    const float savedExposure = rendering.ExposureValue;
    rendering.ExposureValue = 0.0f;
    const struct {
        int32_t style;
        bool toneMapped;
    } cases[] = {{Rendering::COLOR, true}, {Rendering::MATCAP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        rendering.RenderStyle = c.style;
        view.pendingRenders = 1;
        view.renderPreview();
        const PreviewPixels p = read(view, c.toneMapped ? "colour-exposure-0" : "matcap-exposure-0");
        // The comparison works both ways: COLOR must be black at the centre and MATCAP must not
        // be, so a preview that was never drawn fails the second row.
        EXPECT_EQ(p.isBlack(64, 64), c.toneMapped);
    }
    // TearDown restores only the render style, so the exposure is put back here.
    rendering.ExposureValue = savedExposure;
}

// Thumbnails beside the asset: written when missing or older than the asset, never over a newer
// one; the path is considered once.
TEST_F(ToolViewPreviewTest, ARegisteredAssetGetsItsThumbnailWhenItHasNoNewerOne)
{
    QTemporaryDir folder;
    const QString asset = folder.path() + "/pot.v2.obj";
    const QString thumbnail = folder.path() + "/pot_thumb.jpg";
    // Opening for writing creates an empty file, which is enough: the test needs the asset's path
    // and modification time, not its content.
    QFile(asset).open(QIODevice::WriteOnly);
    // The name is cut at the first dot, not the last: "pot.v2.obj" gives "pot_thumb.jpg".
    EXPECT_EQ(thumbnailFileName(QFileInfo(asset)), thumbnail);
    const QDateTime assetTime = QFileInfo(asset).lastModified();

    struct Case {
        const char* name;
        bool exists;
        int secondsAfterAsset;
        bool written;
    };
    const Case cases[] = {
        {"missing", false, 0, true},
        {"older", true, -60, true},
        {"newer", true, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(thumbnail);
        if (c.exists) {
            // The old thumbnail is 8 x 8, so its size alone tells afterwards whether the 64 x 64
            // one replaced it.
            QImage old(8, 8, QImage::Format_RGB32);
            old.fill(Qt::red);
            ASSERT_TRUE(old.save(thumbnail, "JPG"));
            QFile file(thumbnail);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(assetTime.addSecs(c.secondsAfterAsset), QFileDevice::FileModificationTime));
        }
        Tool* tool = newTool(Shared<Element>(buildMesh(cube(), 2).release()));
        registerCustomTool(false, tool, mat34(), false);
        // Registering appends a view, so the last entry is this row's own; each row needs a new
        // one because a render clears the path.
        ToolView& view = *customTools().back();
        // The field takes the path of the asset, not of the thumbnail, which is derived from it.
        view.thumbnailPath = asset.toStdString();
        view.pendingRenders = 1;
        view.renderPreview();
        EXPECT_TRUE(view.thumbnailPath.empty());
        const QImage written(thumbnail);
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.width() == 64 && written.height() == 64, c.written) << "a new 64 x 64 JPEG";
    }
}

TEST_F(ToolViewPreviewTest, TheLibraryReloadsTheThumbnailOfAListedAsset)
{
    QTemporaryDir folder;
    const QString asset = folder.path() + "/vase.obj";
    QFile(asset).open(QIODevice::WriteOnly);
    AssetManager& library = AssetManager::instance();
    library.waitForFirstScan();
    {
        // The mutex guards both lists, and the block ends the lock before the preview is rendered.
        const QMutexLocker lock(&library.mutex);
        library.files.push_back(QFileInfo(asset));
        // The two lists run in parallel, one thumbnail per file at the same index. The handle
        // starts empty, so a texture found there later must come from the render.
        library.thumbnails.push_back(Shared<Texture2D>());
    }
    Tool* tool = newTool(Shared<Element>(buildMesh(cube(), 2).release()));
    registerCustomTool(false, tool, mat34(), false);
    ToolView& view = *customTools().back();
    view.thumbnailPath = asset.toStdString();
    view.pendingRenders = 1;
    view.renderPreview();
    {
        const QMutexLocker lock(&library.mutex);
        ASSERT_TRUE(library.thumbnails.back());
        EXPECT_FALSE(library.thumbnails.back()->loadFailed);
        EXPECT_EQ(library.thumbnails.back()->width(), 64);
        // Both lists are shortened together to keep their indices matched, as the library outlives
        // the test.
        library.files.pop_back();
        library.thumbnails.pop_back();
    }
}

} // namespace
} // namespace tav::test
