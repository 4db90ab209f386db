// The light's shadow cube map and the shadow pass of a real view on the real context: a cube over
// a floor seen from above, composited FLAT and shaded by the light's cube map; the depth each cube
// face holds of a marker on its axis; lists that add to the faces without clearing; the render
// state given back; and nothing touched while shadows are off. Frames go to shadow-*.png beside
// the executable.
//
// One view serves the whole suite, which runs in a process of its own: the view's teardown
// releases the program-wide GPU programs that later tests of a shared process use.

#include "OpenGL/View/GLView.h"

#include "Math/ProjectionMatrices.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/View/GLViewFrame.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Tools.h"
#include "Support/GLContext.h"
#include "Support/GLTest.h"
#include "Support/GLViewSuite.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The view shows x in [-2.4, 2.4] and y in [-1.8, 1.8] from above: 0.075 units a pixel.
constexpr int VIEW_WIDTH = 64, VIEW_HEIGHT = 48;
constexpr double HALF_WIDTH = 2.4, HALF_HEIGHT = 1.8, UNITS_PER_PIXEL = 0.075;

// The unit cube (or the unit square of the xy-plane) placed over [low, high].
mat34 boxPlacement(const dvec3& low, const dvec3& high)
{
    mat34 m = diagonalTransform(1.0, low);
    m[0] = high.x - low.x;
    m[4] = high.y - low.y;
    m[8] = high.z - low.z;
    return m;
}

// The floor, z = 0, and the cube floating over its middle.
const dvec3 FLOOR_LOW(-2.0, -1.5, 0.0), FLOOR_HIGH(2.0, 1.5, 1.0);
const dvec3 CUBE_LOW(-0.25, -0.25, 0.5), CUBE_HIGH(0.25, 0.25, 1.0);

// Whether the segment from a to b passes through the box [low, high] (slab test).
bool segmentMeetsBox(const dvec3& a, const dvec3& b, const dvec3& low, const dvec3& high)
{
    double enter = 0.0, leave = 1.0;
    const double from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const double lo[3] = {low.x, low.y, low.z}, hi[3] = {high.x, high.y, high.z};
    for (int k = 0; k < 3; ++k) {
        const double d = to[k] - from[k];
        if (std::fabs(d) < 1e-12) {
            if (from[k] < lo[k] || from[k] > hi[k])
                return false;
            continue;
        }
        double t0 = (lo[k] - from[k]) / d, t1 = (hi[k] - from[k]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter < leave;
}

// The window depth a cube face stores at distance `major` along its axis.
float faceDepth(double major)
{
    const Rendering& r = Rendering::instance();
    const double n = r.ShadowNear, f = r.ShadowFar;
    return float(((f + n) / (f - n) - 2.0 * f * n / ((f - n) * major) + 1.0) * 0.5);
}

class GLViewShadowTest : public GLViewSuite<VIEW_WIDTH, VIEW_HEIGHT> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        gNextTextureUnit = 0;
        OpenGLManager::instance().resetState();
        rendering.Shadow = true;
        rendering.RenderStyle = Rendering::FLAT;
        view->showLightSource = false;
        view->shadowStrength = 0.5f;
        root = std::make_unique<Root>();
    }
    void TearDown() override
    {
        setPassTraceHandler({});
        lists.clear();
        root.reset();
        rendering.Shadow = saved.shadow;
        rendering.RenderStyle = saved.style;
        rendering.RenderFast = saved.fast;
        rendering.frameUniforms = saved.uniforms;
        viewMatrices = saved.matrices;
        FBO::unbind(2);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    Tool* addBox(const dvec3& low, const dvec3& high, const Material& material = Material())
    {
        auto cube = sharpCube();
        cube->changed(0);
        return root->addChild(new Tool(Shared<Element>(cube.release()), boxPlacement(low, high), mat34(), material));
    }
    void addFloor()
    {
        root->addChild(new Tool(Shared<Element>(buildMesh(grid(1)).release()), boxPlacement(FLOOR_LOW, FLOOR_HIGH),
                                mat34(), Material()));
    }
    static void collect(InstanceLists& into, Root& tools)
    {
        into.clear();
        into.appendTool(&tools, false);
        into.rebuild(true, true, true, nullptr);
    }

    // The view's camera looking down -z from z = 5 onto the orthographic box, and its frame
    // uniforms.
    static void lookFromAbove()
    {
        ViewCamera camera;
        camera.position = dvec3(0.0, 0.0, -5.0);
        Matrix4 projection;
        orthographicMatrix(projection, -HALF_WIDTH, HALF_WIDTH, -HALF_HEIGHT, HALF_HEIGHT, -1.0, -20.0);
        view->setCamera(camera, projection, mat34());
        fillFrameUniforms(*view);
    }
    // The lists drawn into the view's layers and composited by the current style.
    void drawAndComposite()
    {
        lookFromAbove();
        collect(lists, *root);
        view->opaquePasses = view->transparentPasses = 0;
        view->opaqueContent = {false, false};
        view->transparentContent = {false, false};
        glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        view->clearLayers();
        view->combineDepthNormal(lists, true, 0);
        view->renderComposit();
    }
    void shade()
    {
        view->renderShadowCubeMap({&lists}, true);
        const FrameUniforms& frame = rendering.frameUniforms;
        view->renderShadowPass(*view, frame.iScreenToWorld, frame.iScreenToWorldRotation);
    }

    static std::vector<float> currentImage() { return readTexels(*view->currentImage()); }
    static vec4 at(const std::vector<float>& image, int x, int y)
    {
        const size_t i = 4 * size_t(y * VIEW_WIDTH + x);
        return vec4(image[i], image[i + 1], image[i + 2], image[i + 3]);
    }
    // The world point of a pixel's centre on the plane z.
    static dvec3 pixelPoint(int x, int y, double z)
    {
        return dvec3((x + 0.5) * UNITS_PER_PIXEL - HALF_WIDTH, (y + 0.5) * UNITS_PER_PIXEL - HALF_HEIGHT, z);
    }
    static void save(const std::vector<float>& image, const std::string& name)
    {
        QImage picture(VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32);
        for (int y = 0; y < VIEW_HEIGHT; ++y)
            for (int x = 0; x < VIEW_WIDTH; ++x) {
                const vec4 c = at(image, x, y);
                auto channel = [](float v) { return int(255.0f * std::fmin(std::fmax(v, 0.0f), 1.0f)); };
                picture.setPixel(x, VIEW_HEIGHT - 1 - y, qRgb(channel(c.x), channel(c.y), channel(c.z)));
            }
        picture.save(QCoreApplication::applicationDirPath() + "/shadow-" + QString::fromStdString(name) + ".png");
    }

    // Texel (column, row) of level 0 of a face of the shadow cube, row 0 at the bottom.
    static float cubeTexel(int face, int column, int row)
    {
        const int n = GLView::SHADOW_CUBE_SIZE;
        std::vector<float> depths(size_t(n) * size_t(n));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, view->shadowCubeMap->ID);
        glGetTexImage(cubeFaceTarget(face), 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return depths[size_t(row) * size_t(n) + size_t(column)];
    }

    Rendering& rendering = Rendering::instance();
    std::unique_ptr<Root> root;
    InstanceLists lists;

private:
    struct {
        bool shadow, fast;
        int32_t style;
        FrameUniforms uniforms;
        ViewMatrices matrices;
    } saved = {rendering.Shadow, rendering.RenderFast, rendering.RenderStyle, rendering.frameUniforms, viewMatrices};
};

// Every pixel by what the light sees of it: the background exact, the floor the cube hides from
// the light at mix(1, 0, strength) of its colour, the lit floor and the cube's top exact; with the
// light under the floor every object pixel faces away and is shaded in full. Pixels within a
// margin of a shadow's edge (where the cube map's texels blend) are left out.
TEST_F(GLViewShadowTest, TheFloorUnderTheCubeIsShadedByTheStrength)
{
    struct Case {
        const char* name;
        dvec3 light;
        float strength;
        int shadowedAtLeast; // floor pixels clearly in the cube's shadow
    };
    const Case cases[] = {{"light-above", dvec3(1.0, 0.0, 2.0), 0.5f, 60},
                          {"full-strength", dvec3(1.0, 0.0, 2.0), 1.0f, 60},
                          {"no-strength", dvec3(1.0, 0.0, 2.0), 0.0f, 60},
                          {"light-below", dvec3(0.3, 0.2, -1.0), 0.5f, 0}};
    addFloor();
    addBox(CUBE_LOW, CUBE_HIGH);
    const double margin = 0.06;
    const dvec3 grow(margin, margin, margin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->lightPosition = view->lightBasePosition = c.light;
        view->shadowStrength = c.strength;
        drawAndComposite();
        const std::vector<float> before = currentImage();
        std::vector<std::string> passes;
        setPassTraceHandler([&](const char* pass) { passes.emplace_back(pass); });
        shade();
        setPassTraceHandler({});
        EXPECT_EQ(passes, (std::vector<std::string>{"ShadowCubeMap", "Shadow"}));
        const std::vector<float> after = currentImage();
        save(after, c.name);

        const bool lightBelow = c.light.z < 0.0;
        int shadowed = 0;
        for (int y = 0; y < VIEW_HEIGHT; ++y)
            for (int x = 0; x < VIEW_WIDTH; ++x) {
                const dvec3 floor = pixelPoint(x, y, 0.0);
                const bool onFloor =
                    floor.x > FLOOR_LOW.x && floor.x < FLOOR_HIGH.x && floor.y > FLOOR_LOW.y && floor.y < FLOOR_HIGH.y;
                const bool onCube =
                    floor.x > CUBE_LOW.x && floor.x < CUBE_HIGH.x && floor.y > CUBE_LOW.y && floor.y < CUBE_HIGH.y;
                float factor = 1.0f;
                if (onFloor && !onCube) {
                    const bool inside = segmentMeetsBox(c.light, floor, CUBE_LOW + grow, CUBE_HIGH - grow);
                    const bool nearShadow = segmentMeetsBox(c.light, floor, CUBE_LOW - grow, CUBE_HIGH + grow);
                    if (nearShadow && !inside)
                        continue;
                    if (inside || lightBelow)
                        factor = 1.0f - c.strength;
                    shadowed += inside;
                } else if (onCube && lightBelow) {
                    factor = 1.0f - c.strength;
                }
                const vec4 was = at(before, x, y), is = at(after, x, y);
                const std::string where = std::to_string(x) + ", " + std::to_string(y);
                EXPECT_EQ(is.x, was.x * factor) << where;
                EXPECT_EQ(is.y, was.y * factor) << where;
                EXPECT_EQ(is.z, was.z * factor) << where;
                EXPECT_EQ(is.w, was.w) << where;
            }
        EXPECT_GE(shadowed, c.shadowedAtLeast);
    }
}

// The light as a sphere of lightRadius about lightBasePosition, in the default material's colour,
// hidden where the scene is nearer; depth test and culling are off afterwards.
TEST_F(GLViewShadowTest, TheLightSourceIsASphereDepthTestedAgainstTheScene)
{
    addFloor();
    view->showLightSource = true;
    view->lightRadius = 0.3f;
    const int x = 45, y = 24; // over (1.0125, 0.0375)
    for (double z : {2.0, -1.0}) {
        SCOPED_TRACE("light at z " + std::to_string(z));
        view->lightPosition = view->lightBasePosition = dvec3(1.0, 0.0, z);
        drawAndComposite();
        const vec4 floor = at(currentImage(), x, y);
        shade();
        const vec4 shown = at(currentImage(), x, y);
        const vec4 white = Material().colorAlpha();
        if (z > 0.0) {
            EXPECT_NEAR(shown.x, white.x, 1e-3f);
            EXPECT_NEAR(shown.w, white.w, 1e-3f);
        } else {
            EXPECT_EQ(shown.x, floor.x * 0.5f) << "under the floor: hidden, the floor faces away";
        }
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    }
    view->lightRadius = 0.03f;
}

// A small cube per face, nearer the light for later faces and off the face's centre towards the
// face's up direction: each face holds its marker's depth above its centre and nothing below.
struct FaceMarker {
    dvec3 axis, up;
    double distance;
};
const FaceMarker FACE_MARKERS[CUBE_FACES] = {
    {dvec3(1, 0, 0), dvec3(0, -1, 0), 1.5}, {dvec3(-1, 0, 0), dvec3(0, -1, 0), 1.6},
    {dvec3(0, 1, 0), dvec3(0, 0, 1), 1.7},  {dvec3(0, -1, 0), dvec3(0, 0, -1), 1.8},
    {dvec3(0, 0, 1), dvec3(0, -1, 0), 1.9}, {dvec3(0, 0, -1), dvec3(0, -1, 0), 2.0},
};
const dvec3 MARKER_LIGHT(0.5, -0.25, 0.25);
constexpr double MARKER_HALF = 0.25, MARKER_UP = 0.4; // the offset over the distance
// The texel column of the faces' centre, and the rows 0.2 of the face above and below it.
constexpr int MARKER_COLUMN = 512, ROW_ABOVE = 716, ROW_BELOW = 307;

void addMarker(Root& tools, int face, double upShare)
{
    const FaceMarker& m = FACE_MARKERS[face];
    const dvec3 centre = MARKER_LIGHT + m.axis * (m.distance + MARKER_HALF) + m.up * (upShare * m.distance);
    const dvec3 half(MARKER_HALF, MARKER_HALF, MARKER_HALF);
    auto cube = sharpCube();
    cube->changed(0);
    tools.addChild(
        new Tool(Shared<Element>(cube.release()), boxPlacement(centre - half, centre + half), mat34(), Material()));
}

TEST_F(GLViewShadowTest, EachFaceHoldsTheDepthOfTheMarkerOnItsAxis)
{
    view->lightPosition = MARKER_LIGHT;
    Root first, second, third;
    for (int face = 0; face < 3; ++face)
        addMarker(first, face, MARKER_UP);
    for (int face = 3; face < CUBE_FACES; ++face)
        addMarker(second, face, MARKER_UP);
    addMarker(third, 0, -MARKER_UP); // below the centre of face 0
    InstanceLists a, b, c;
    collect(a, first);
    collect(b, second);
    collect(c, third);
    const float face0Depth = faceDepth(FACE_MARKERS[0].distance);

    view->renderShadowCubeMap({&c}, true);
    EXPECT_NEAR(cubeTexel(0, MARKER_COLUMN, ROW_BELOW), face0Depth, 1e-5f);

    view->renderShadowCubeMap({&a, &b}, true);
    for (int face = 0; face < CUBE_FACES; ++face) {
        SCOPED_TRACE("face " + std::to_string(face));
        EXPECT_NEAR(cubeTexel(face, MARKER_COLUMN, ROW_ABOVE), faceDepth(FACE_MARKERS[face].distance), 1e-5f)
            << "the second list adds to the faces the first cleared";
        EXPECT_EQ(cubeTexel(face, MARKER_COLUMN, ROW_BELOW), 1.0f) << "cleared: the earlier marker is gone";
    }

    view->renderShadowCubeMap({&c}, false);
    EXPECT_NEAR(cubeTexel(0, MARKER_COLUMN, ROW_BELOW), face0Depth, 1e-5f);
    EXPECT_NEAR(cubeTexel(0, MARKER_COLUMN, ROW_ABOVE), face0Depth, 1e-5f) << "not cleared";
}

// The camera set, the frame uniforms, the style, RenderFast and the camera mode come back bit for
// bit, and the lists are sorted for the frame's style again: the added instances the frame draws
// after the composite are still in their map.
TEST_F(GLViewShadowTest, TheRenderStateAndTheListsComeBack)
{
    Material added;
    added.setFlag(Material::FlagAdd, true);
    addFloor();
    addBox(CUBE_LOW, CUBE_HIGH, added);
    rendering.RenderStyle = Rendering::COLOR;
    collect(lists, *root);
    ViewCamera camera;
    camera.orientation = rotationX(0.3);
    camera.position = dvec3(0.1, -0.2, -4.0);
    Matrix4 projection;
    perspectiveMatrix(projection, -0.5, 0.5, -0.4, 0.4, -1.0, -50.0);
    view->setCamera(camera, projection, diagonalTransform(0.5, dvec3(1, 2, 3)));
    fillFrameUniforms(*view);
    view->cameraMode = 0;
    rendering.RenderFast = false;
    view->lightPosition = dvec3(1.0, 0.0, 2.0);
    const ViewMatrices matrices = viewMatrices;
    const FrameUniforms uniforms = rendering.frameUniforms;
    const size_t addedEntries = lists.maps[InstanceLists::Added].size();
    ASSERT_EQ(addedEntries, 1u);

    view->renderShadowCubeMap({&lists}, true);
    EXPECT_EQ(std::memcmp(&viewMatrices, &matrices, offsetof(ViewMatrices, depthOffset) + sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(&rendering.frameUniforms, &uniforms, sizeof uniforms), 0);
    EXPECT_EQ(rendering.RenderStyle, Rendering::COLOR);
    EXPECT_FALSE(rendering.RenderFast);
    EXPECT_EQ(view->cameraMode, 0);
    EXPECT_EQ(lists.maps[InstanceLists::Added].size(), addedEntries);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], VIEW_WIDTH);
    EXPECT_EQ(viewport[3], VIEW_HEIGHT);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

// With shadows off (and for an empty list) neither operation makes the framebuffer, traces a pass
// or changes the bound framebuffer, the viewport, the switches or the visual's image.
TEST_F(GLViewShadowTest, WithShadowsOffNothingIsTouched)
{
    addFloor();
    collect(lists, *root);
    FBO::deleteFramebuffer(view->shadowFramebuffer);
    struct Case {
        const char* name;
        bool shadow;
        bool withList;
    };
    for (const Case& c : {Case{"shadow off", false, true}, Case{"empty list", true, false}}) {
        SCOPED_TRACE(c.name);
        rendering.Shadow = c.shadow;
        ASSERT_TRUE(view->Layers->enable());
        glViewport(3, 4, 20, 10);
        OpenGLManager& state = OpenGLManager::instance();
        state.setEnabled(GL_DEPTH_TEST, false);
        state.setEnabled(GL_BLEND, true);
        state.setEnabled(GL_STENCIL_TEST, true);
        state.setEnabled(GL_CULL_FACE, true);
        const int32_t current = view->current;
        std::vector<std::string> passes;
        setPassTraceHandler([&](const char* pass) { passes.emplace_back(pass); });
        std::deque<InstanceLists*> entries;
        if (c.withList)
            entries.push_back(&lists);
        view->renderShadowCubeMap(entries, true);
        if (!c.shadow) {
            const FrameUniforms& frame = rendering.frameUniforms;
            view->renderShadowPass(*view, frame.iScreenToWorld, frame.iScreenToWorldRotation);
        }
        setPassTraceHandler({});
        EXPECT_TRUE(passes.empty());
        EXPECT_EQ(view->shadowFramebuffer, 0u);
        EXPECT_EQ(view->current, current);
        GLint draw = 0, read = 0, viewport[4] = {};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(GLuint(draw), view->Layers->ID);
        EXPECT_EQ(GLuint(read), view->Layers->ID);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 20, 10}));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        state.resetState();
        state.setEnabled(GL_BLEND, false);
    }
}

} // namespace
} // namespace tav::test
