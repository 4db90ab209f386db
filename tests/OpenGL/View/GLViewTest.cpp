// The main view's own render targets as GL allocates them, their resizing, the view's defaults,
// and what its teardown gives back: the view is built and torn down with the context current, as
// the viewport widget does. The teardown frees program-wide GPU objects, so GLViewTest runs in a
// process of its own; each test's view starts after the previous test's teardown.

#include "OpenGL/View/GLView.h"

#include "OpenGL/Device/GLCube.h"
#include "OpenGL/Passes/Fonts.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav {
namespace {

using Size = std::pair<int, int>;

// What GL holds for the texture attached at one attachment point of the bound draw framebuffer.
struct Storage {
    Size size;
    GLint internalFormat = 0;
    GLint minFilter = 0;
    // Filter and format take part as well as size, so EXPECT_EQ on a whole vector of these
    // compares every attachment at once. Two default-made values are equal too, which is how "no
    // depth-stencil" is compared.
    bool operator==(const Storage& o) const
    {
        return size == o.size && internalFormat == o.internalFormat && minFilter == o.minFilter;
    }
};

// A texture attached there, or nothing.
bool attached(GLenum attachment)
{
    // Starts as GL_NONE because a query that fails writes nothing: an attachment point beyond the
    // ones GL has then reads as empty instead of as garbage.
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    // A renderbuffer would answer false here as well, since only textures can be measured by
    // storageAt.
    return type == GL_TEXTURE;
}

// The attachment must already be known to hold a texture, and the target must be bound for
// drawing. The call switches to texture unit 0 and leaves no 2D texture bound there.
Storage storageAt(GLenum attachment)
{
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    Storage s;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &s.size.first);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &s.size.second);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &s.internalFormat);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s.minFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    return s;
}

// The colour textures of a target in attachment order, and its depth-stencil texture (size 0 x 0
// when it has none), as GL allocated them.
struct Allocation {
    std::vector<Storage> colours;
    Storage depthStencil;
};

// Binding the target is what makes its GL objects the first time, so tests also call this just to
// bring a target into being and ignore the result.
Allocation allocationOf(FBO& target)
{
    Allocation a;
    EXPECT_TRUE(target.enableDraw());
    // Skipped when nothing is attached, so the member stays at its defaults and equals a `{}` in a
    // table of expected values.
    if (attached(GL_DEPTH_STENCIL_ATTACHMENT))
        a.depthStencil = storageAt(GL_DEPTH_STENCIL_ATTACHMENT);
    // The colour attachment enums are consecutive, so adding one steps to the next. The walk ends
    // at the first empty point: textures attached after a gap would not be counted.
    for (GLenum i = GL_COLOR_ATTACHMENT0; attached(i); ++i)
        a.colours.push_back(storageAt(i));
    FBO::unbind(2);
    return a;
}

// Serves for the depth-stencil expectation too, as nothing in it is particular to colour.
Storage colour(Size size, GLint internalFormat, GLint filter) { return {size, internalFormat, filter}; }

// FXfbo and SelectionWindow are left out because they don't have the view's size: the one is
// scaled down from it, the other is a fixed window. The tests measure those two separately.
std::vector<FBO*> ownTargetsOfViewSize(GLView& view)
{
    return {view.PickLayer.object, view.ShaderLayersFbo.object, view.HintsLayer.object, view.HintsOverlayLayer.object,
            view.Accumulation.object};
}

class GLViewTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Counted after the base set-up and before the test body builds a view. TearDown runs once
        // the body's locals are destroyed, so a tool or element that outlives its view shows up as
        // a difference.
        tools = Tool::COUNT;
        elements = Element::COUNT;
    }
    void TearDown() override
    {
        restorePrimitiveMeshes(); // the shared meshes the set-up had, which a view's teardown releases
        EXPECT_EQ(Tool::COUNT, tools);
        EXPECT_EQ(Element::COUNT, elements);
    }

    int tools = 0;
    int elements = 0;
};

TEST_F(GLViewTest, AFreshViewDescribesItsTargetsAndMakesThemAtTheirFirstBind)
{
    // The odd width shows the rounding of the half-size target: 101 x 0.5 = 50.5 is cut to 50,
    // while 60 halves evenly to 30.
    GLView view(101, 60);
    // Has to come before any allocationOf call, whose bind would give the targets their names.
    for (FBO* target : ownTargetsOfViewSize(view))
        EXPECT_EQ(target->ID, 0u) << "nothing is made before the first bind";
    EXPECT_EQ(view.shadowFramebuffer, 0u);

    const Size full(101, 60), half(50, 30), window(17, 17);
    const Storage depthStencil = colour(full, GL_DEPTH32F_STENCIL8, GL_NEAREST);
    const struct {
        const char* name;
        FBO* target;
        std::vector<Storage> colours;
        // Left as `{}` for a target that has no depth-stencil texture.
        Storage depthStencil;
    } cases[] = {
        {"SelectionWindow", view.SelectionWindow.object, {colour(window, GL_RG32I, GL_NEAREST)}, {}},
        {"HintsLayer",
         view.HintsLayer.object,
         {colour(full, GL_RGBA8, GL_NEAREST), colour(full, GL_RGBA32I, GL_NEAREST)},
         depthStencil},
        {"HintsOverlayLayer",
         view.HintsOverlayLayer.object,
         {colour(full, GL_RGBA8, GL_NEAREST), colour(full, GL_RGBA32I, GL_NEAREST)},
         depthStencil},
        {"Accumulation", view.Accumulation.object, {colour(full, GL_RGBA32F, GL_NEAREST)}, {}},
        {"FXfbo", view.FXfbo.object, {colour(half, GL_RGBA32F, GL_LINEAR), colour(half, GL_RGBA32F, GL_LINEAR)}, {}},
    };
    for (const auto& c : cases) {
        const Allocation a = allocationOf(*c.target);
        EXPECT_EQ(a.colours, c.colours) << c.name;
        EXPECT_EQ(a.depthStencil, c.depthStencil) << c.name;
    }

    // The two layers are G-buffers of the view's size, each with a depth-stencil of its own.
    for (GLLayer* layer : {view.PickLayer.object, view.ShaderLayersFbo.object}) {
        const Allocation a = allocationOf(*layer);
        // Stops the test on a wrong count. With an empty list the loop below would run zero times
        // and pass without checking anything.
        ASSERT_EQ(a.colours.size(), 7u);
        for (const Storage& s : a.colours)
            EXPECT_EQ(s.size, full);
        EXPECT_EQ(a.depthStencil, depthStencil);
        // With the comparison after the loop this makes three different textures: the view's own
        // and one for each layer.
        EXPECT_NE(layer->depthTexture().object, view.depthTexture().object);
        EXPECT_EQ(layer->cameraMode, 0);
        EXPECT_EQ(layer->nearDistance, 10.0f);
        EXPECT_EQ(layer->farDistance, 10000.0f);
        EXPECT_TRUE(layer->normalsNormalized);
    }
    EXPECT_NE(view.PickLayer->depthTexture().object, view.ShaderLayersFbo->depthTexture().object);

    TextureCube& cube = *view.shadowCubeMap;
    // Leaves the cube map bound, which the four queries below depend on; they read whatever
    // texture is bound to the cube target, so disable() comes after them.
    ASSERT_TRUE(cube.enable());
    GLint side = 0, format = 0, compare = 0, filter = 0;
    // Negative Z is the last of the six faces in enum order. Size and format belong to a single
    // face, while the compare mode and filter belong to the whole texture.
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH, &side);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, &compare);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, &filter);
    cube.disable();
    EXPECT_EQ(side, 1024);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT24);
    EXPECT_EQ(compare, GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(filter, GL_LINEAR);
}

TEST_F(GLViewTest, ResizeReachesEveryTargetOnceTheScaledSizeChanges)
{
    GLView view(40, 30);
    // The targets are made before the first resize, so the resize meets real GL storage and not
    // just descriptions still waiting for their first bind.
    for (FBO* target : ownTargetsOfViewSize(view))
        allocationOf(*target);
    allocationOf(*view.FXfbo);
    // The comma runs allocationOf first, so the window has been made by the time its name is read.
    const GLuint selection = (allocationOf(*view.SelectionWindow), view.SelectionWindow->ID);

    struct Case {
        float scale;
        int width, height;
        bool changed;
        Size size, fxSize;
    };
    // The rows share one view and run in order, each starting from the size the row before it
    // left. The view's size is the given size times the scale, cut to whole pixels, and the FX
    // size is half of that, cut again: 100 x 41 at 0.5 gives 50 x 20, then 25 x 10.
    const Case cases[] = {
        {1.0f, 40, 30, false, {40, 30}, {20, 15}},
        {1.0f, 81, 23, true, {81, 23}, {40, 11}},
        {0.5f, 162, 47, false, {81, 23}, {40, 11}}, // 81.0 x 23.5 truncates to the current size
        {0.5f, 100, 41, true, {50, 20}, {25, 10}},
    };
    for (const Case& c : cases) {
        view.resolutionScale = c.scale;
        // Both flags are cleared for each row, so a 1 found afterwards was set by this resize and
        // not left by an earlier one.
        view.redraw = 0;
        view.resized = 0;
        const GLuint pickFramebuffer = view.PickLayer->ID;
        EXPECT_EQ(view.resize(c.width, c.height), c.changed) << c.width << " x " << c.height;
        EXPECT_EQ(view.redraw, c.changed);
        EXPECT_EQ(view.resized, c.changed);
        EXPECT_EQ(view.frameConsumed, 1);
        if (!c.changed)
            EXPECT_EQ(view.PickLayer->ID, pickFramebuffer) << "an unchanged size leaves the targets alone";
        EXPECT_EQ(Size(view.Width, view.Height), c.size);
        // Measuring binds each target again, so the sizes are those of the storage in use after
        // the resize, whether it was made during the resize or at this bind.
        for (FBO* target : ownTargetsOfViewSize(view))
            for (const Storage& s : allocationOf(*target).colours)
                EXPECT_EQ(s.size, c.size) << c.width << " x " << c.height;
        for (const Storage& s : allocationOf(*view.FXfbo).colours)
            EXPECT_EQ(s.size, c.fxSize);
        // Compared through its own Width and Height fields, not by asking GL for its storage.
        EXPECT_EQ(Size(view.Transparent->Width, view.Transparent->Height), c.size);
        EXPECT_EQ(Size(shaderLayerViewport.width, shaderLayerViewport.height), Size(view.Width, view.Height));
    }
    // Bound once more before the names are compared, so a window that had been dropped and made
    // again would have its new name by now.
    allocationOf(*view.SelectionWindow);
    EXPECT_EQ(view.SelectionWindow->ID, selection) << "the pick window keeps its size";
}

TEST_F(GLViewTest, TeardownReleasesTheProgramWideGpuObjectsAndAViewAfterItStartsAfresh)
{
    // Taken before the view exists. The teardown brings the count down to 0, and the second view
    // has to bring it back to exactly this number.
    const int shaders = Shader::COUNT;
    // Held by pointer so that the teardown can run in the middle of the test, with the context
    // still current and the results open to inspection.
    auto view = std::make_unique<GLView>(32, 32);
    ASSERT_NE(ScenePhysics::instance().dynamicsWorld(), nullptr) << "the view starts the physics world";
    ASSERT_TRUE(Scene::instance().root);

    // What the frames of a running program leave made: the shadow framebuffer, the unit cube, the
    // letter atlas, a cached texture and the SDF data block.
    glGenFramebuffers(1, &view->shadowFramebuffer);
    // glGenFramebuffers only reserves a name; glIsFramebuffer answers true once the name has been
    // bound. Without this bind the check after the teardown would pass for the wrong reason.
    glBindFramebuffer(GL_FRAMEBUFFER, view->shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Names are copied into locals here and below because the objects holding them are gone or
    // reset when they are checked.
    const GLuint shadowFramebuffer = view->shadowFramebuffer;
    // A control made in the same way but unknown to the view: the teardown must leave it alive.
    GLuint unrelatedFramebuffer = 0;
    glGenFramebuffers(1, &unrelatedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, unrelatedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLCube::instance().draw();
    OpenGLManager::instance().bindVertexArray(0);
    const GLuint cubeBuffer = GLCube::instance().buffer;
    const GLuint atlas = Fonts::instance().id();
    // A raw pointer, which keeps nothing alive by itself. It must not be used after the teardown,
    // so the texture's name is read from it now.
    Texture* const cached =
        TextureManager::instance().get(":/scenes/Textures/Spectrum.png", GL_REPEAT, GL_LINEAR).object;
    ASSERT_NE(cached, nullptr);
    const GLuint cachedName = cached->id();
    const GLuint matcap = Rendering::instance().MatCap->id();
    SDFTool::sharedData = Shared<UBO>(new UBO);
    ASSERT_TRUE(SDFTool::sharedData->compile());
    const GLuint sdfBuffer = SDFTool::sharedData->ID;
    // These checks give the later ones their meaning: a name that never became an object would
    // also answer false after the teardown.
    for (GLuint name : {cubeBuffer, sdfBuffer})
        ASSERT_TRUE(glIsBuffer(name));
    for (GLuint name : {atlas, cachedName, matcap})
        ASSERT_TRUE(glIsTexture(name));
    ASSERT_TRUE(glIsFramebuffer(shadowFramebuffer));

    view.reset();
    EXPECT_FALSE(glIsFramebuffer(shadowFramebuffer));
    EXPECT_TRUE(glIsFramebuffer(unrelatedFramebuffer));
    for (GLuint name : {cubeBuffer, sdfBuffer})
        EXPECT_FALSE(glIsBuffer(name));
    // The stored name is cleared along with the buffer, so no deleted name is left behind for a
    // later draw.
    EXPECT_EQ(GLCube::instance().buffer, 0u);
    EXPECT_FALSE(SDFTool::sharedData);
    for (GLuint name : {atlas, cachedName, matcap})
        EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(TextureManager::instance().size(), 0u);
    EXPECT_EQ(Rendering::instance().MatCap, nullptr);
    EXPECT_EQ(Shader::COUNT, 0) << "every program is gone, the catalogue's among them";
    EXPECT_EQ(ShaderManager::instance().catalogueMembers().front(), nullptr);
    EXPECT_EQ(ScenePhysics::instance().dynamicsWorld(), nullptr) << "the physics world is shut down";
    EXPECT_FALSE(Scene::instance().root);
    EXPECT_FALSE(SimpleCube::instance().mesh) << "the shared meshes are released";

    // The next view finds the catalogue, the built-in textures, the shared meshes and the atlas as a
    // first view does.
    GLView next(32, 32);
    EXPECT_TRUE(SimpleCube::instance().mesh) << "decals and SDF tools draw the shared cube again";
    EXPECT_NE(SimpleSphere::instance().mesh, nullptr);
    EXPECT_EQ(Shader::COUNT, shaders);
    ASSERT_NE(ShaderManager::instance().ShaderFillVec4, nullptr);
    // Enabling the program shows that it is usable and not merely that the pointer is set again;
    // program 0 is then put back.
    EXPECT_TRUE(ShaderManager::instance().ShaderFillVec4->enable());
    useProgram(0);
    ASSERT_NE(Rendering::instance().MatCap, nullptr);
    EXPECT_TRUE(Rendering::instance().MatCap->compile());
    EXPECT_NE(ScenePhysics::instance().dynamicsWorld(), nullptr);
    std::vector<uint8_t> texels;
    ASSERT_TRUE(Fonts::instance().readBack(texels));
    EXPECT_EQ(Fonts::instance().width(), 224);
    bool inked = false;
    // Walks the fourth byte of each four-byte texel: 3, 7, 11 and so on. One nonzero value is
    // enough, as storage without uploaded letters would read as zeros throughout.
    for (size_t i = 3; i < texels.size(); i += 4)
        inked = inked || texels[i] != 0;
    EXPECT_TRUE(inked) << "the atlas is uploaded whole again, not as empty storage";
    EXPECT_TRUE(next.enableDraw());
    FBO::unbind(2);
    glDeleteFramebuffers(1, &unrelatedFramebuffer);
}

TEST_F(GLViewTest, ATeardownWithoutAShadowPassDeletesNoFramebufferInItsName)
{
    // Made before the view and bound once, so that it is a real framebuffer during the view's
    // whole life and a stray deletion would be noticed.
    GLuint held = 0;
    glGenFramebuffers(1, &held);
    glBindFramebuffer(GL_FRAMEBUFFER, held);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    {
        // The inner block ends the view's life before the check that follows it.
        GLView view(16, 16);
        ASSERT_EQ(view.shadowFramebuffer, 0u);
    }
    EXPECT_TRUE(glIsFramebuffer(held));
    glDeleteFramebuffers(1, &held);
}

// ---- the defaults, headless --------------------------------------------------------------------

// One default of the table: the member read as a number, and the value it starts at.
struct Number {
    // Takes flags, integers and floats alike by converting them to double, so one table can hold
    // members of different types.
    template <class T>
    Number(const char* n, T v, double e) : name(n), value(double(v)), expected(e)
    {
    }
    const char* name;
    double value, expected;
};

// A plain TEST without the GL fixture: the default constructor is used with no context set up
// here, so it must manage without making GL objects.
TEST(GLViewDefaultsTest, ASettingsOnlyViewHoldsTheDefaultsAndNoTargets)
{
    GLView view;
    EXPECT_FALSE(view.SelectionWindow || view.PickLayer || view.HintsLayer || view.HintsOverlayLayer
                 || view.Accumulation || view.FXfbo || view.shadowCubeMap || view.ShaderLayersFbo);

    const Number numbers[] = {
        {"pickHalfWindow", view.pickHalfWindow, 8},
        {"pickWindowSize", view.pickWindowSize, 17},
        {"fxScale", view.fxScale, 0.5},
        {"focusTarget", view.focusTarget, -1},
        {"focusDepth", view.focusDepth, 0.5},
        {"focusRate", view.focusRate, 2},
        {"pinchScale", view.pinchScale, 1},
        {"insertionDragMode", view.insertionDragMode, 1},
        {"drawProjection", view.drawProjection, 1},
        {"copyPickLayer", view.copyPickLayer, 1},
        {"defaultStrokeSetting", view.defaultStrokeSetting, 13},
        {"smoothDraw", view.smoothDraw, 1},
        {"closedContour", view.closedContour, 0},
        {"snapToCurves", view.snapToCurves, 1},
        {"snapToAxes", view.snapToAxes, 0},
        {"snapToSymmetry", view.snapToSymmetry, 0},
        {"snapToGrid", view.snapToGrid, 0},
        {"gridStep", view.gridStep, 16},
        {"frameMode", view.frameMode, 3},
        {"rotationSymmetryCount", view.rotationSymmetryCount, 6},
        {"radiusFactor", view.radiusFactor, 1},
        {"radiusFixed", view.radiusFixed, 0},
        {"frameConsumed", view.frameConsumed, 1},
        {"redraw", view.redraw, 1},
        {"lastBrushSize", view.lastBrushSize, 300},
    };
    // Exact comparison is enough: the expected values are whole numbers or 0.5, which float and
    // double both represent without rounding.
    for (const auto& n : numbers)
        EXPECT_EQ(n.value, n.expected) << n.name;
    EXPECT_EQ(view.mirrorSymmetry, (std::array<uint8_t, 3>{}));
    EXPECT_EQ(view.rotationSymmetry, (std::array<uint8_t, 3>{}));
    // Relies on a default-made mat34 being the identity; the camera rotations below are compared
    // with a default-made dmat3 in the same way.
    const mat34 identity;
    for (const mat34* frame :
         {&view.placementTransform, &view.placementBaseTransform, &view.primaryTransform, &view.manipulationFrame,
          &view.strokeFrame, &view.gizmoFrame, &view.componentFrame, &view.pivotFrame})
        EXPECT_TRUE(*frame == identity);
    EXPECT_TRUE(view.cameraRotationCopy == dmat3());
    EXPECT_TRUE(view.cameraRotationCopyInverse == dmat3());
    EXPECT_EQ(view.currentObject, nullptr);
}

} // namespace
} // namespace tav
