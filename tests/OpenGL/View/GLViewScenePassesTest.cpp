// The scene passes of real frames on the real context: the focus smoothing, the preview of a Draw
// stroke's object, and the object marks (the hovered and the transformed object outlined, or the
// contours) by the view's state, with the transform colour in place only while the transformed
// object is outlined; the clays of added or emissive material left out of the overlay pass, and a
// clay framed as the mesh it came from in every style with shadows.

#include "OpenGL/View/GLViewFrame.h"

#include "Communicate.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/View/FrameFixtures.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

class GLViewScenePassesTest : public ViewFrameTest {
protected:
    void SetUp() override
    {
        ViewFrameTest::SetUp();
        // The pointer stays out of the view, so that the frame's hover pick leaves the picks and
        // the focus target as the tests set them.
        view->pointerElsewhere = 1;
    }
};

TEST_F(GLViewScenePassesTest, TheFocusDepthMovesTowardItsTargetByAtMostHalfTheGap)
{
    struct Case {
        float target, depth, rate;
        double timeStep;
        float smoothed;
    };
    constexpr float UNTOUCHED = 0.125f; // the mouse depth before the frame
    const Case cases[] = {
        {0.8f, 0.5f, 2.0f, 0.05, 0.53f},  // a tenth of the gap
        {0.2f, 0.5f, 4.0f, 0.125, 0.35f}, // exactly half
        {0.8f, 0.5f, 2.0f, 1.0, 0.65f},   // never more than half
        {0.0f, 0.5f, 2.0f, 0.05, 0.5f},   // no target
        {-1.0f, 0.3f, 2.0f, 0.05, 0.3f},  // no target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.target) + ", rate x dt " + std::to_string(c.rate * c.timeStep));
        view->focusTarget = c.target;
        view->focusDepth = c.depth;
        view->focusRate = c.rate;
        rendering.TimeStep = c.timeStep;
        rendering.MouseDepth = UNTOUCHED;
        renderFrame(*view);
        EXPECT_FLOAT_EQ(view->focusDepth, c.smoothed);
        EXPECT_FLOAT_EQ(rendering.MouseDepth, c.target > 0.0f ? c.smoothed : UNTOUCHED);
        EXPECT_EQ(view->focusTarget, c.target) << "the target stays";
    }
}

vec4 centreOf(Texture2D* image)
{
    const std::vector<float> texels = readTexels(*image);
    const float* t = &texels[4 * size_t((VIEW_HEIGHT / 2) * VIEW_WIDTH + VIEW_WIDTH / 2)];
    return vec4(t[0], t[1], t[2], t[3]);
}

// The tool a Draw stroke builds is not in the scene: the frame shows it among the preview
// instances once the stroke holds more than one point.
TEST_F(GLViewScenePassesTest, ADrawStrokeOfMoreThanOnePointShowsTheObjectItBuilds)
{
    const int tools = Tool::COUNT;
    {
        Material unlit;
        unlit.setLit(false);
        std::unique_ptr<Tool> built(new Tool(Shared<Element>(buildMesh(test::cube()).release()),
                                             toMat34(dmat3(), dvec3(-0.5, -0.5, -0.5)), mat34(), unlit));
        drawTool = built.get();
        view->camera = ViewCamera();
        view->symmetryTransforms = {mat34()};
        rendering.RenderStyle = Rendering::FLAT;
        rendering.Contours = false;
        ActStruct::instance().selected = ActionDraw;
        ActStruct::instance().current = ActionDraw;
        for (size_t points : {1, 2, 3}) {
            view->gesture.strokes.assign(1, AStroke());
            view->gesture.strokes[0].picks.resize(points);
            const vec4 centre = centreOf(renderFrame(*view));
            const vec4 expected = points > 1 ? rendering.ObjectsColor : rendering.backgroundColor();
            EXPECT_NEAR(centre.x, expected.x, 2e-3f) << points << " points";
            EXPECT_NEAR(centre.y, expected.y, 2e-3f) << points << " points";
            EXPECT_EQ(bool(view->instancesDirty), points > 1) << points << " points";
        }
        view->gesture.clear(false, true);
        view->symmetryTransforms.clear();
        drawTool = nullptr;
    }
    EXPECT_EQ(Tool::COUNT, tools);
}

// The largest channel difference of two images of the view's size.
float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

// Added (multiplied) and emissive (added) objects draw in the overlay pass straight into the
// picture, which has no clay program: a clay of such a material is left out of that pass, the frame going on as without it,
// while a mesh of the same material shows.
TEST_F(GLViewScenePassesTest, AnAddedOrEmissiveClayIsLeftOutOfTheOverlayPass)
{
    rendering.RenderStyle = Rendering::PBR;
    view->camera = ViewCamera();
    const std::vector<float> empty = readTexels(*renderFrame(*view));
    struct Case {
        const char* what;
        uint32_t flag;
        bool clay;
        bool shows;
    };
    const Case cases[] = {{"added mesh", Material::FlagAdd, false, true},
                          {"added clay", Material::FlagAdd, true, false},
                          {"emissive mesh", Material::FlagEmissive, false, true},
                          {"emissive clay", Material::FlagEmissive, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material material;
        material.setFlag(c.flag, true);
        // Blue: it darkens the picture where multiplied, brightens it where added.
        material.setColorBits(0, 0, 8191, 8191);
        std::unique_ptr<Mesh> cube = buildMesh(test::cube());
        Element* element = c.clay ? new Clay(*cube) : cube.release();
        Scene::instance().root->addChild(
            new Tool(Shared<Element>(element), toMat34(dmat3(), dvec3(-0.5, -0.5, -0.5)), mat34(), material));
        bool overlayPass = false;
        PassRecorder recorder([&](const std::string& pass) { overlayPass = overlayPass || pass == "ContextElements"; });
        const std::vector<float> image = readTexels(*renderFrame(*view));
        EXPECT_TRUE(overlayPass);
        if (c.shows)
            EXPECT_GT(largestDifference(image, empty), 0.02f) << "the cube is in view";
        else
            EXPECT_LT(largestDifference(image, empty), 1e-3f) << "nothing drawn";
        if (c.clay)
            EXPECT_TRUE(static_cast<Clay*>(element)->mirrored()) << "built for the other passes all the same";
        Scene::instance().clearScene(false);
    }
}

// What a frame leaves in the view's opaque layers and shows: both id targets, the normals and
// the picture.
struct FrameTargets {
    std::vector<int32_t> ids, componentPatchFaces;
    std::vector<float> normals, picture;
};

std::vector<int32_t> readIntTexels(Texture2D& texture)
{
    std::vector<int32_t> texels(4 * size_t(texture.width()) * size_t(texture.height()));
    texture.enable();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA_INTEGER, GL_INT, texels.data());
    texture.disable();
    return texels;
}

void savePicture(const std::vector<float>& picture, const std::string& name)
{
    QImage image(VIEW_WIDTH, VIEW_HEIGHT, QImage::Format_RGB32);
    auto channel = [](float v) { return int(255.0f * std::fmin(std::fmax(v, 0.0f), 1.0f)); };
    for (int y = 0; y < VIEW_HEIGHT; ++y)
        for (int x = 0; x < VIEW_WIDTH; ++x) {
            const float* c = &picture[4 * size_t(y * VIEW_WIDTH + x)];
            image.setPixel(x, VIEW_HEIGHT - 1 - y, qRgb(channel(c[0]), channel(c[1]), channel(c[2])));
        }
    image.scaled(4 * VIEW_WIDTH, 4 * VIEW_HEIGHT)
        .save(QCoreApplication::applicationDirPath() + "/clay-frame-" + QString::fromStdString(name) + ".png");
}

// A cube with sharp edges turned to show three faces, centred, under a light beside the camera, drawn by
// whole frames with shadows in every style, once as a mesh and once as a clay made of it: the clay
// gives the same ids exactly (its own element number in place of the mesh's) and the same normals
// and picture within 1e-3, and no frame logs a warning or an error or leaves a GL error.
TEST_F(GLViewScenePassesTest, ASharpCubeAsClayFramesAsItsMeshInEveryStyleWithShadows)
{
    const dvec3 savedLight = view->lightBasePosition;
    const bool savedShadow = rendering.Shadow, savedShowLight = view->showLightSource;
    rendering.Shadow = true;
    view->showLightSource = false;
    view->lightBasePosition = dvec3(1.5, 2.0, 3.0);
    view->camera = ViewCamera();
    dmat3 turn = dmat3Multiply(rotationFromAxisSinCos(dvec3(0, 1, 0), std::sin(0.6), std::cos(0.6)),
                               rotationFromAxisSinCos(dvec3(1, 0, 0), std::sin(0.4), std::cos(0.4)));
    for (double& v : turn.m)
        v *= 0.3;
    Material material;
    material.setColorBits(6000, 3000, 1500, 8191);
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    auto frameOf = [&](bool clay, const std::string& name) {
        std::unique_ptr<Mesh> cube = sharpCube();
        Element* element = clay ? new Clay(*cube) : cube.release();
        Scene::instance().root->addChild(new Tool(Shared<Element>(element),
                                                  toMat34(turn, transformVector(turn, dvec3(-0.5, -0.5, -0.5))),
                                                  mat34(), material));
        FrameTargets targets;
        PassRecorder recorder;
        targets.picture = readTexels(*renderFrame(*view));
        EXPECT_NE(std::find(recorder.passes.begin(), recorder.passes.end(), "Shadow"), recorder.passes.end());
        targets.ids = readIntTexels(*view->Layers->ObjectItemsElement);
        // The last id names the element drawn, a number of its own; the others must match.
        for (size_t i = 3; i < targets.ids.size(); i += 4)
            if (targets.ids[i] != 0) {
                EXPECT_EQ(targets.ids[i], element->id);
                targets.ids[i] = -1;
            }
        targets.componentPatchFaces = readIntTexels(*view->Layers->ComponentPatchFaces);
        targets.normals = readTexels(*view->Layers->Normal);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        if (clay)
            EXPECT_TRUE(static_cast<Clay*>(element)->mirrored());
        savePicture(targets.picture, name);
        Scene::instance().clearScene(false);
        return targets;
    };
    for (int32_t style = Rendering::FLAT; style < Rendering::COUNT; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        rendering.RenderStyle = style;
        const FrameTargets mesh = frameOf(false, std::to_string(style) + "-mesh");
        const FrameTargets clay = frameOf(true, std::to_string(style) + "-clay");
        EXPECT_GT(std::count(mesh.ids.begin(), mesh.ids.end(), -1), 200) << "the cube covers a good part of the view";
        EXPECT_EQ(clay.ids, mesh.ids);
        EXPECT_EQ(clay.componentPatchFaces, mesh.componentPatchFaces);
        EXPECT_LT(largestDifference(clay.normals, mesh.normals), 1e-3f);
        EXPECT_LT(largestDifference(clay.picture, mesh.picture), 1e-3f);
    }
    for (const QList<QVariant>& line : log)
        EXPECT_EQ(line.at(1).toInt(), int(Communicate::Information)) << line.at(0).toString().toStdString();
    rendering.Shadow = savedShadow;
    view->showLightSource = savedShowLight;
    view->lightBasePosition = savedLight;
}

// Whether an image shows a pixel of the transform colour's hue: green and blue well above red.
bool showsCyan(Texture2D* image)
{
    const std::vector<float> texels = readTexels(*image);
    for (size_t i = 0; i < texels.size(); i += 4)
        if (texels[i + 1] - texels[i] > 0.3f && texels[i + 2] - texels[i] > 0.3f)
            return true;
    return false;
}

// One cube in FLAT during an object move, the pointer outside the view. Each row sets the picks
// and the view's state; the frame outlines with the selection pass (the hovered object in the
// user's colour, the transformed one in half-transparent cyan) or draws the contours. The sound
// tool shows which of the two the frame chose: the contours forget it, the outlines keep it or take
// the transformed tool.
TEST_F(GLViewScenePassesTest, TheFrameOutlinesTheHoveredAndTransformedObjectsOrDrawsContours)
{
    Tool* cube = addCube(false);
    frameScene();
    rendering.RenderStyle = Rendering::FLAT;
    ActStruct::instance().current = ActionObjectMove;
    const vec4 user = rendering.SelectionColor;
    const vec4 cyan(0.0f, 1.0f, 1.0f, 128.0f / 255.0f);

    enum Sound { NONE, CUBE };
    struct Row {
        const char* what;
        bool hovered, transformed, menu, accumulate;
        uint8_t interacting, focusLost;
        Sound soundBefore;
        std::vector<vec4> outlineColours; // empty: the contours
        Sound soundAfter;
        bool cyanPixels;
    };
    const Row rows[] = {
        {"hovered", true, false, false, false, 0, 0, NONE, {user}, NONE, false},
        {"transformed", false, true, false, false, 0, 0, NONE, {cyan}, CUBE, true},
        // The layers mark a tool both hovered and transformed as hovered: the transform colour
        // finds no texel of its own to outline.
        {"hovered and transformed", true, true, false, false, 0, 0, NONE, {user, cyan}, CUBE, false},
        {"transformed, its sound played", false, true, false, false, 0, 0, CUBE, {cyan}, CUBE, true},
        {"nothing picked", false, false, false, false, 0, 0, CUBE, {}, NONE, false},
        {"hovered during an interaction", true, false, false, false, 2, 0, CUBE, {}, NONE, false},
        {"transformed without focus", false, true, false, false, 0, 1, CUBE, {}, NONE, false},
        {"transformed while accumulating", false, true, false, true, 0, 0, CUBE, {}, NONE, false},
        // An open context menu marks its object even during an interaction and without focus.
        {"menu open mid-interaction", false, false, true, false, 2, 1, CUBE, {user}, CUBE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        view->currentPick.reset();
        view->transformPick.reset();
        const int32_t id = Scene::instance().toolIndex(cube);
        for (ViewPick* pick :
             {row.hovered ? &view->currentPick : nullptr, row.transformed ? &view->transformPick : nullptr})
            if (pick) {
                pick->hit = true;
                pick->tool = cube;
                pick->objectItemsElement = {id, 0, 0, 0};
            }
        menuOpen = row.menu;
        gObjectMenuTarget = row.menu ? cube : nullptr;
        view->accumulate = row.accumulate;
        view->interacting = row.interacting;
        view->focusLost = row.focusLost;
        view->soundTool = row.soundBefore == CUBE ? cube : nullptr;
        std::vector<vec4> outlined;
        size_t contours = 0;
        PassRecorder recorder([&](const std::string& pass) {
            if (pass == "Selection")
                outlined.push_back(rendering.SelectionColor);
            else if (pass == "Contour")
                ++contours;
        });
        Texture2D* image = renderFrame(*view);
        EXPECT_EQ(outlined.size(), row.outlineColours.size());
        for (size_t i = 0; i < std::min(outlined.size(), row.outlineColours.size()); ++i) {
            EXPECT_NEAR(outlined[i].x, row.outlineColours[i].x, 1e-6f) << "outline " << i;
            EXPECT_NEAR(outlined[i].y, row.outlineColours[i].y, 1e-6f) << "outline " << i;
            EXPECT_NEAR(outlined[i].z, row.outlineColours[i].z, 1e-6f) << "outline " << i;
            EXPECT_NEAR(outlined[i].w, row.outlineColours[i].w, 1e-6f) << "outline " << i;
        }
        EXPECT_EQ(contours, row.outlineColours.empty() ? 1u : 0u) << "the contours instead of the outlines";
        EXPECT_EQ(showsCyan(image), row.cyanPixels) << "the transform outline";
        EXPECT_EQ(view->soundTool, row.soundAfter == CUBE ? cube : nullptr);
        EXPECT_EQ(rendering.SelectionColor, user) << "the user's colour is back";
    }
}

} // namespace
} // namespace tav::test
