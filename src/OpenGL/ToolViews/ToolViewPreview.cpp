// The preview pass of the tool views: a view's tool rendered through the shared view's layers and
// copied into the view's preview, the drawing mode's icon in place of it, the Alpha box's brush
// image, and the thumbnail of a registered asset.

#include "OpenGL/ToolViews/ToolView.h"

#include "Assert.h"
#include "AssetManager.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/ImageFilters.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/View/GLViewFrame.h"
#include "OpenGL/Visuals/GLSharedView.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Scene/Tools/Tools.h"

#include <QDateTime>
#include <QFileInfo>

#include <array>
#include <utility>

namespace tav {

namespace {

// The icons of the drawing modes, by mode, in the order they are loaded.
constexpr std::array<std::pair<int32_t, const char*>, 16> DRAWING_MODE_ICONS = {{
    {CreationCurve, ":/IconsCreate/DrawCurve.png"},
    {CreationFan, ":/IconsCreate/DrawFan.png"},
    {CreationHull, ":/IconsCreate/DrawHull.png"},
    {CreationSolidDraw, ":/IconsCreate/DrawSolid.png"},
    {CreationProfile, ":/IconsCreate/DrawProfile.png"},
    {CreationArrayDraw, ":/IconsCreate/DrawArray.png"},
    {CreationChainDraw, ":/IconsCreate/DrawChain.png"},
    {CreationZipperDraw, ":/IconsCreate/DrawZipper.png"},
    {CreationEnderDraw, ":/IconsCreate/DrawEnder.png"},
    {CreationTubeDraw, ":/IconsCreate/DrawTube.png"},
    {CreationSolidTubeDraw, ":/IconsCreate/DrawSolidTube.png"},
    {CreationRevolutionDraw, ":/IconsCreate/DrawRevoluton.png"},
    {CreationSnakeDraw, ":/IconsCreate/DrawSnake.png"},
    {CreationSnakeArrayDraw, ":/IconsCreate/DrawSnakeArray.png"},
    {CreationSnakeChainDraw, ":/IconsCreate/DrawSnakeChain.png"},
    {CreationSnakeZipperDraw, ":/IconsCreate/DrawSnakeZipper.png"},
}};

constexpr float PREVIEW_DEPTH = 1000.0f;
constexpr int THUMBNAIL_QUALITY = 90;

// All sixteen, loaded together on the first need and kept until exit.
Shared<Texture2D> drawingModeIcon(int32_t mode)
{
    // The initialiser runs on the first call, whatever mode is asked for, so that call pays for
    // the loading of the whole table.
    static std::array<Shared<Texture2D>, DRAWING_MODE_ICONS.size()> icons = [] {
        std::array<Shared<Texture2D>, DRAWING_MODE_ICONS.size()> loaded;
        for (size_t i = 0; i < DRAWING_MODE_ICONS.size(); ++i) {
            const char* path = DRAWING_MODE_ICONS[i].second;
            const Shared<Texture> icon(new Texture2D(path, true, GL_CLAMP_TO_EDGE, GL_LINEAR));
            // The handle kept is the one addNamed returns for the path, not the one made above.
            loaded[i] = Shared<Texture2D>(TextureManager::instance().addNamed(path, icon));
        }
        return loaded;
    }();
    for (size_t i = 0; i < DRAWING_MODE_ICONS.size(); ++i)
        if (DRAWING_MODE_ICONS[i].first == mode)
            return icons[i];
    // A mode without an icon gives a null handle, which renderPreview stores as it is.
    return Shared<Texture2D>();
}

// The null test must come first, and the size tests keep the divisions in renderAlphaPreview away
// from zero.
bool usableImage(Texture2D* image) { return image && !image->loadFailed && image->width() > 0 && image->height() > 0; }

// The brush image in the view's preview, keeping its aspect ratio and centred, over opaque black.
void renderAlphaPreview(FBOTexture& preview)
{
    const int W = preview.Width, H = preview.Height;
    TAV_ASSERT(preview.enableDraw());
    glViewport(0, 0, W, H);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // A clear ignores the viewport, so the bars beside a narrower image turn black as well.
    glClearBufferfv(GL_COLOR, 0, black);
    Texture2D* alpha = Rendering::instance().Alpha;
    if (usableImage(alpha)) {
        const float w = float(alpha->width()), h = float(alpha->height());
        // m is the height left over. A 200 x 100 image in a 128 x 128 preview gives m = 64, so the
        // viewport starts at y = 32 and is 64 high. Equal sides keep the full viewport set above.
        if (w > h) {
            const float m = (1.0f - h / w) * float(H);
            glViewport(0, int(m / 2.0f), W, int(float(H) - m));
        } else if (w < h) {
            // The same sideways: 100 x 200 in 128 x 128 gives x = 32 and a width of 64.
            const float m = (1.0f - w / h) * float(W);
            glViewport(int(m / 2.0f), 0, int(float(W) - m), H);
        }
        copyGreyMaxPass(alpha, nullptr);
        useProgram(0);
    }
    FBO::unbind(0);
}

// The render switches the preview does without, saved for the pass and restored after it.
class PreviewSwitches {
public:
    PreviewSwitches()
        : rendering(Rendering::instance()), saved{rendering.EdgeDetect, rendering.ScreenSpaceAmbientOcclusion,
                                                  rendering.ScreenSpaceSubsurfaceScattering,
                                                  rendering.ScreenSpaceReflection}
    {
        // The old values are already in `saved`, since the initialiser list runs before this body.
        rendering.EdgeDetect = false;
        rendering.ScreenSpaceAmbientOcclusion = false;
        rendering.ScreenSpaceSubsurfaceScattering = false;
        rendering.ScreenSpaceReflection = false;
    }
    // Values go back by position, so this order must match the one in the constructor's
    // initialiser list.
    ~PreviewSwitches()
    {
        rendering.EdgeDetect = saved[0];
        rendering.ScreenSpaceAmbientOcclusion = saved[1];
        rendering.ScreenSpaceSubsurfaceScattering = saved[2];
        rendering.ScreenSpaceReflection = saved[3];
    }
    // A copy would restore the switches a second time, at the end of its own life.
    PreviewSwitches(const PreviewSwitches&) = delete;
    PreviewSwitches& operator=(const PreviewSwitches&) = delete;

private:
    // Must stay declared before `saved`: members are initialised in declaration order, and `saved`
    // is read through this reference.
    Rendering& rendering;
    std::array<bool, 4> saved;
};

// The layers of the shared view rendered as the frame render does, from the view's camera.
void renderIntoSharedView(InstanceLists& lists, const ViewCamera& camera)
{
    GLSharedView& shared = GLSharedView::instance();
    // Lives until the function returns, so all the passes below run with the four switches off.
    PreviewSwitches switches;
    glViewport(0, 0, shared.Width, shared.Height);
    shared.opaquePasses = 0;
    shared.transparentPasses = 0;
    // Assigning the vector its own size keeps its length and sets each flag to false, so no
    // content mark is carried over from an earlier render.
    shared.opaqueContent.assign(shared.opaqueContent.size(), false);
    shared.transparentContent.assign(shared.transparentContent.size(), false);
    shared.clearLayers();
    shared.setOrthographicCamera(camera, PREVIEW_DEPTH);
    fillFrameUniforms(shared.Width, shared.Height);
    shared.combineDepthNormal(lists, true, previewCameraMirrors(camera) ? 1 : 0);
    TAV_ASSERT(GLSharedView::instance().enableDraw());
    shared.renderComposit();
    shared.renderContours();
    shared.renderTransparency();
    TAV_ASSERT(GLSharedView::instance().enableDraw());
}

} // namespace

// A negative determinant means that the camera's matrix flips handedness, as a scale with an odd
// number of negative factors does; two flips cancel out. Zero counts as not mirrored.
bool previewCameraMirrors(const ViewCamera& camera)
{
    return dmat3Determinant(scaledMatrix(camera.orientation, camera.scale)) < 0.0;
}

void ToolView::renderPreview()
{
    // Each call works off one pending render, so a count of 3 takes three calls, and at zero the
    // preview is left as it stands.
    if (pendingRenders == 0)
        return;
    if (kind == ToolViewAlpha)
        renderAlphaPreview(*preview);
    else if (isDrawCreation())
        overlayIcon = drawingModeIcon(creationMode);
    else
        renderToolPreview();
    --pendingRenders;
}

void ToolView::renderToolPreview()
{
    tracePass("ToolPreview");
    // Drops the icon a drawing mode may have left, which would otherwise stay with the rendered
    // tool.
    overlayIcon = Shared<Texture2D>();
    OpenGLManager& state = OpenGLManager::instance();
    state.resetState();
    // The lists are local and hold the active tool alone, so nothing else of the scene enters this
    // render.
    InstanceLists lists;
    lists.appendTool(activeTool, true);
    lists.rebuild(true, true, true, nullptr);
    lists.runCallbacks();
    renderIntoSharedView(lists, camera);
    state.disable(GL_STENCIL_TEST);

    GLSharedView& shared = GLSharedView::instance();
    const Rendering& rendering = Rendering::instance();
    if (rendering.RenderStylePBRorCOLOR()) {
        // The swap needs its own statement: it changes what currentImage() returns, and the order
        // in which a call's arguments are evaluated is not fixed. The pass then reads the old
        // image and writes the new current one.
        Texture2D* linear = shared.swapImages();
        tonemapPass(linear, shared.currentImage(), rendering.ExposureValue, rendering.Gamma, rendering.Tonemap);
    }
    // renderIntoSharedView left the viewport at the shared view's size; the copy has to fill the
    // preview instead.
    glViewport(0, 0, preview->Width, preview->Height);
    TAV_ASSERT(preview->enableDraw());
    copyPass(shared.currentImage(), nullptr);
    FBO::unbind(0);
    useProgram(0);
    // Has to follow the copy, because the thumbnail is saved from the preview's texture.
    if (!thumbnailPath.empty())
        writeThumbnail();
}

void ToolView::writeThumbnail()
{
    const QFileInfo file(QString::fromStdString(thumbnailPath));
    AssetManager& library = AssetManager::instance();
    const QFileInfo thumbnail(thumbnailFileName(file));
    // An existing thumbnail is replaced when it is older than the asset file; equal times count as
    // up to date.
    if (!thumbnail.exists() || thumbnail.lastModified() < file.lastModified()) {
        preview->texture.front()->save(thumbnail.absoluteFilePath(), THUMBNAIL_QUALITY);
        // Comes after the save, so that the library reloads the new image.
        library.reloadThumbnail(file);
    }
    // Considered once per registration.
    thumbnailPath.clear();
}

} // namespace tav
