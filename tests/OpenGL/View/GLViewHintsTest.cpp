// The interaction hints of a real view on the real context, read back from the hint layer and from
// the mixed image: the brush circles in the surface plane, hints behind a surface at a fifth of
// their strength, drawn strokes open and closed with their control points, the rubber band, the
// pivot axes with their letters or constraint axis, the cut lines, and the cases that draw nothing.

#include "OpenGL/View/GLViewFrame.h"

#include "Math/Rotation.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/GLViewSuite.h"
#include "Support/TextureReadback.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tav::test {
namespace {

constexpr int HINTS_WIDTH = 160, HINTS_HEIGHT = 120;
constexpr double HINTS_PI = 3.141592653589793;

// Packed hint colours as the hint layer stores them.
vec4 colourOf(uint32_t packed) { return unpackColor(packed); }

bool sameColour(const vec4& a, const vec4& b)
{
    constexpr float BYTE = 1.5f / 255.0f;
    return std::fabs(a.x - b.x) < BYTE && std::fabs(a.y - b.y) < BYTE && std::fabs(a.z - b.z) < BYTE;
}

struct Image {
    std::vector<float> texels;

    explicit Image(Texture* texture) : texels(readTexels(*static_cast<Texture2D*>(texture))) {}
    vec4 at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= HINTS_WIDTH || y >= HINTS_HEIGHT)
            return vec4(-1, -1, -1, -1);
        const float* t = &texels[size_t((y * HINTS_WIDTH + x) * 4)];
        return vec4(t[0], t[1], t[2], t[3]);
    }
    // A pixel of this colour within `reach` pixels of p.
    bool near(const dvec2& p, const vec4& colour, int reach = 1) const
    {
        const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
        for (int j = -reach; j <= reach; ++j)
            for (int i = -reach; i <= reach; ++i)
                if (sameColour(at(x + i, y + j), colour))
                    return true;
        return false;
    }
    int count(const vec4& colour) const
    {
        int n = 0;
        for (int y = 0; y < HINTS_HEIGHT; ++y)
            for (int x = 0; x < HINTS_WIDTH; ++x)
                n += sameColour(at(x, y), colour);
        return n;
    }
    void save(const std::string& name) const
    {
        QImage picture(HINTS_WIDTH, HINTS_HEIGHT, QImage::Format_RGB32);
        auto channel = [](float v) { return int(255.0f * std::fmin(std::fmax(v, 0.0f), 1.0f)); };
        for (int y = 0; y < HINTS_HEIGHT; ++y)
            for (int x = 0; x < HINTS_WIDTH; ++x) {
                const vec4 c = at(x, y);
                picture.setPixel(x, HINTS_HEIGHT - 1 - y, qRgb(channel(c.x), channel(c.y), channel(c.z)));
            }
        // Three times the size, to be looked at.
        picture.scaled(3 * HINTS_WIDTH, 3 * HINTS_HEIGHT)
            .save(QCoreApplication::applicationDirPath() + "/hints-" + QString::fromStdString(name) + ".png");
    }
};

class GLViewHintsTest : public GLViewSuite<HINTS_WIDTH, HINTS_HEIGHT> {
protected:
    static void SetUpTestSuite()
    {
        GLViewSuite<HINTS_WIDTH, HINTS_HEIGHT>::SetUpTestSuite();
        ASSERT_TRUE(Rendering::instance().compileEnvironmentResources());
    }

    void SetUp() override
    {
        GLTest::SetUp();
        gNextTextureUnit = 0;
        OpenGLManager::instance().resetState();
        view->camera = ViewCamera();
        moveMouse(-10, -10);
    }
    void TearDown() override
    {
        ActStruct& act = ActStruct::instance();
        act.current = saved.current;
        act.selected = saved.selected;
        pointerState = saved.pointer;
        brushSize = saved.brushSize;
        brushSizeLocked = false;
        creationMode = 0;
        menuOpen = false;
        Rendering::instance().ShowPivots = false;
        view->currentPick.reset();
        view->secondPick.reset();
        view->componentPicks.clear();
        view->rawSymmetryTransforms.clear();
        view->gesture.clear(false, true);
        view->pathPoints.clear();
        view->closedContour = 0;
        view->primaryTransform = mat34();
        view->interacting = 0;
        view->accumulate = 0;
        view->currentObject = nullptr;
        view->transformFrame = ObjectFrame;
        view->rectangleWidth = view->rectangleHeight = 0;
        Scene::instance().clearScene(false);
    }

    static void moveMouse(int x, int y)
    {
        pointerState.previous = pointerState.current = vec2(float(x), float(y));
        view->mouseX = x;
        view->mouseY = y;
    }

    // An unlit white cube in the middle of the view, a corner toward the camera.
    static Tool* addCube()
    {
        Material unlit;
        unlit.setLit(false);
        const dmat3 turn = dmat3Multiply(rotationFromAxisSinCos(dvec3(0, 1, 0), std::sin(0.6), std::cos(0.6)),
                                         rotationFromAxisSinCos(dvec3(1, 0, 0), std::sin(0.4), std::cos(0.4)));
        Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), toMat34(turn), mat34(), unlit);
        Scene::instance().root->addChild(cube);
        return cube;
    }

    // A frame rendered for its layers and its post-effect image, which it answers; the hint stage
    // then runs alone on the state the test sets, which the frame's own input step would replace.
    static Texture2D* renderImage()
    {
        renderFrame(*view);
        view->setupCamera(true);
        return view->currentImage();
    }

    // The world point at a pixel's centre at the depth brush sizes are measured at.
    static dvec3 worldAt(double x, double y) { return view->unproject(x + 0.5, y + 0.5, view->referenceDepth()); }
    static dvec2 pixelOf(const dvec3& world)
    {
        const dvec3 p = view->project(world);
        return dvec2(p.x, p.y);
    }
    static Image hintLayer() { return Image(view->HintsLayer->texture[1].object); }

    struct {
        int32_t current = ActStruct::instance().current, selected = ActStruct::instance().selected;
        PointerState pointer = pointerState;
        float brushSize = tav::brushSize;
    } saved;
};

// The brush circles about the first component pick, in the plane normal to its normal: the solid
// circle of radius r (half the brush size in pixels at the reference depth) and the dotted one of
// r x falloff, in the brush's hint colour; a press hides them.
TEST_F(GLViewHintsTest, ABrushHoverShowsTheDottedFalloffCircleAndTheBrushCircleInTheSurfacePlane)
{
    Tool* cube = addCube();
    Texture2D* image = renderImage();
    const dvec3 centre = worldAt(80, 60);
    const dvec3 toCamera = normalizedVec3d(view->unproject(80.5, 60.5, 0.0) - view->unproject(80.5, 60.5, 1.0));
    const dvec3 screenX = normalizedVec3d(worldAt(81, 60) - centre);
    const dvec3 screenY = normalizedVec3d(worldAt(80, 61) - centre);
    const double pixel = length(worldAt(81, 60) - centre);
    brushSize = 100.0f;
    BrushProperties &add = *brushPropertiesForAction(ActionAdd), &smooth = *brushPropertiesForAction(ActionSmooth);
    const float falloffs[2] = {add.falloff, smooth.falloff};
    add.falloff = smooth.falloff = 0.6f;

    struct Case {
        int32_t action;
        double tilt; // radians about the screen's x axis
        uint32_t colour;
    };
    for (const Case& c : {Case{ActionAdd, 0.0, 0xFFFFDD33}, Case{ActionAdd, HINTS_PI / 3, 0xFFFFDD33},
                          Case{ActionSmooth, 0.0, 0xFFFF4411}}) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << ", tilt " << c.tilt);
        ActStruct::instance().current = c.action;
        moveMouse(80, 60);
        view->interacting = 0;
        view->currentPick.tool = cube;
        view->currentPick.kind = PickObject;
        ViewPick pick;
        pick.position = centre;
        pick.normal = toCamera * std::cos(c.tilt) + screenY * std::sin(c.tilt);
        view->componentPicks = {pick};
        ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        const Image hints = hintLayer();
        if (c.tilt == 0.0 && c.action == ActionAdd)
            hints.save("brush");
        const vec4 colour = colourOf(c.colour);

        // The ring in the surface plane: its image is an ellipse with the normal's tilt.
        const dvec3 v = normalizedVec3d(screenY * std::cos(c.tilt) - toCamera * std::sin(c.tilt));
        auto ringPixel = [&](double radius, double angle) {
            return pixelOf(centre + (screenX * std::cos(angle) + v * std::sin(angle)) * (radius * pixel));
        };
        const double r = 50.0, inner = 30.0;
        int solid = 0, dotted = 0;
        constexpr int SAMPLES = 360;
        for (int i = 0; i < SAMPLES; ++i) {
            const double angle = 2 * HINTS_PI * i / SAMPLES;
            solid += hints.near(ringPixel(r, angle), colour);
            dotted += hints.near(ringPixel(inner, angle), colour, 0);
        }
        EXPECT_GT(solid, SAMPLES * 95 / 100) << "the brush circle is whole";
        EXPECT_GT(dotted, SAMPLES / 5) << "the falloff circle is drawn";
        EXPECT_LT(dotted, SAMPLES * 3 / 4) << "and dotted";
        EXPECT_TRUE(hints.near(pixelOf(centre), colour, 0)) << "the component point";
        // Nothing else: every lit pixel lies on one of the rings or on the point.
        for (int y = 0; y < HINTS_HEIGHT; ++y)
            for (int x = 0; x < HINTS_WIDTH; ++x) {
                if (!sameColour(hints.at(x, y), colour) || (std::abs(x - 80) <= 4 && std::abs(y - 60) <= 4))
                    continue;
                bool onRing = false;
                for (int i = 0; i < SAMPLES && !onRing; ++i)
                    for (double radius : {r, inner})
                        onRing = onRing
                            || length(ringPixel(radius, 2 * HINTS_PI * i / SAMPLES) - dvec2(x + 0.5, y + 0.5)) < 1.5;
                ASSERT_TRUE(onRing) << "pixel " << x << ", " << y;
            }

        view->interacting = 1;
        EXPECT_EQ(renderInteractionHints(*view, image), image) << "a press hides the circles";
    }
    add.falloff = falloffs[0];
    smooth.falloff = falloffs[1];
}

// Three symmetry points over the cube's front (in front of it and behind it) and over the
// background: in front and over the background the hint colour itself, behind the surface a fifth
// of the way from the image to it.
TEST_F(GLViewHintsTest, AHintBehindASurfaceShowsAtAFifthOfItsAlphaAndInFrontFully)
{
    addCube();
    Texture2D* image = renderImage();
    const std::vector<float> depths = readDepths(*view->depthTexture());
    auto depthAt = [&](int x, int y) { return double(depths[size_t(y * HINTS_WIDTH + x)]); };
    ASSERT_LT(depthAt(80, 60), 1.0) << "the cube covers the centre";
    ASSERT_LT(depthAt(90, 60), 1.0);
    ASSERT_EQ(depthAt(5, 5), 1.0) << "the background in the corner";
    const Image before(image);

    ActStruct::instance().current = ActionPlaceCenter;
    moveMouse(80, 60);
    const double front = 0.5 * depthAt(80, 60), behind = 0.5 * (depthAt(90, 60) + 1.0);
    view->rawSymmetryTransforms = {translationTransform(view->unproject(80.5, 60.5, front)),
                                   translationTransform(view->unproject(90.5, 60.5, behind)),
                                   translationTransform(view->unproject(5.5, 5.5, 0.5))};
    Texture2D* mixed = renderInteractionHints(*view, image);
    ASSERT_EQ(mixed, view->Layers->ColorAlpha);
    const Image after(mixed);
    after.save("behind");
    const vec4 hint = colourOf(0xFFFFDD33);
    EXPECT_TRUE(sameColour(after.at(80, 60), hint)) << "in front";
    EXPECT_TRUE(sameColour(after.at(5, 5), hint)) << "over the background";
    const vec4 under = before.at(90, 60);
    const vec4 fifth = under + (hint - under) * 0.2f;
    EXPECT_TRUE(sameColour(after.at(90, 60), fifth)) << "behind: " << after.at(90, 60).x << " " << fifth.x;
    EXPECT_TRUE(sameColour(after.at(40, 100), before.at(40, 100))) << "no hint, the image";
    EXPECT_TRUE(sameColour(Image(image).at(80, 60), before.at(80, 60))) << "the frame's image is read only";
}

// A Draw stroke of four path points and four stroke picks with the control types 0 to 3: the path
// open (one segment fewer than points) or closed (as many as points) by the closed-contour option
// and the creation kind, the control points in their colours, type 3 undrawn.
TEST_F(GLViewHintsTest, ADrawStrokeJoinsItsPathOpenOrClosedAndShowsItsControlPoints)
{
    Texture2D* image = renderImage();
    ActStruct& act = ActStruct::instance();
    const dvec2 corners[4] = {{30, 30}, {130, 30}, {130, 90}, {30, 90}};
    const dvec2 controls[4] = {{60, 50}, {80, 50}, {100, 50}, {80, 70}};
    struct Case {
        int32_t creation;
        uint8_t closedOption;
        bool closed;
    };
    for (const Case& c :
         {Case{CreationTubeDraw, 0, false}, Case{CreationTubeDraw, 1, true}, Case{CreationProfile, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << "creation " << c.creation << ", closed option " << int(c.closedOption));
        act.selected = act.current = ActionDraw;
        creationMode = c.creation;
        view->closedContour = c.closedOption;
        view->interacting = 2;
        view->pathPoints.clear();
        for (const dvec2& p : corners)
            view->pathPoints.push_back(vec3(worldAt(p.x, p.y)));
        view->gesture.clear(false, true);
        ViewPick pick;
        for (int type = 0; type < 4; ++type) {
            pick.controlType = type;
            pick.position = worldAt(controls[type].x, controls[type].y);
            if (type == 0)
                view->gesture.beginStroke(pick);
            else
                view->gesture.strokes.back().picks.push_back(pick);
        }
        ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        const Image hints = hintLayer();
        if (c.closed && c.creation == CreationProfile)
            hints.save("stroke");
        const vec4 green = colourOf(0xFF00FF00);
        for (int i = 0; i < 4; ++i) {
            const dvec2 middle = (corners[i] + corners[(i + 1) % 4]) * 0.5;
            EXPECT_EQ(hints.near(middle, green), i < 3 || c.closed) << "segment " << i;
        }
        EXPECT_TRUE(hints.near(controls[0], colourOf(0xFF0000FF), 0));
        EXPECT_TRUE(hints.near(controls[1], colourOf(0xFFFFFFFF), 0));
        EXPECT_TRUE(hints.near(controls[2], colourOf(0xFFFF0000), 0));
        const vec4 free = hints.at(int(controls[3].x), int(controls[3].y));
        for (uint32_t drawn : {0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u})
            EXPECT_FALSE(sameColour(free, colourOf(drawn))) << "control type 3 is not drawn";
    }
    // The idle code may be selected while Draw is in force; it has no action group to ask.
    act.selected = ActionIdle;
    EXPECT_EQ(renderInteractionHints(*view, image), image) << "no stroke without a tool action selected";
}

// Waiting to place the tool-box object, its circle of half the gizmo's size about the gizmo; once
// a second pick places it, about that pick, scaled by its pixel size and radius over the first's.
TEST_F(GLViewHintsTest, ThePlacementCircleFollowsTheGizmoOrTheSecondPickAtItsSize)
{
    Texture2D* image = renderImage();
    ActStruct::instance().current = ActionInsert;
    moveMouse(80, 60);
    const dvec3 centre = worldAt(80, 60), second = worldAt(50, 70);
    const double pixel = length(worldAt(81, 60) - centre);
    view->gizmoFrame = diagonalTransform(40.0 * pixel, centre);
    view->currentPick.pixelVector = dvec3(pixel, 0, 0);
    view->currentPick.radius = 2.0f;
    struct Case {
        int32_t secondKind;
        double pixelRatio;
        float radius;
        dvec3 expectedCentre;
        double expectedRadius; // pixels
    };
    for (const Case& c : {Case{PickNone, 1.0, 2.0f, centre, 20.0}, Case{PickObject, 1.5, 1.0f, second, 15.0},
                          Case{PickBlocked, 1.5, 1.0f, centre, 20.0}}) {
        SCOPED_TRACE(::testing::Message() << "second pick of kind " << c.secondKind);
        view->secondPick.kind = c.secondKind;
        view->secondPick.position = second;
        view->secondPick.pixelVector = dvec3(0, c.pixelRatio * pixel, 0);
        view->secondPick.radius = c.radius;
        ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        const Image hints = hintLayer();
        const dvec2 middle = pixelOf(c.expectedCentre);
        int onCircle = 0;
        for (int i = 0; i < 72; ++i) {
            const double angle = 2 * HINTS_PI * i / 72;
            onCircle +=
                hints.near(middle + dvec2(std::cos(angle), std::sin(angle)) * c.expectedRadius, colourOf(0xFFFFDD33));
        }
        EXPECT_GT(onCircle, 68);
        EXPECT_FALSE(hints.near(middle, colourOf(0xFFFFDD33), 3)) << "a circle, not a disc";
        // A first pick without pixel size would scale the circle by an infinite ratio: it keeps
        // the gizmo's size.
        if (c.secondKind == PickObject) {
            view->currentPick.pixelVector = dvec3();
            ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
            const Image unscaled = hintLayer();
            EXPECT_TRUE(unscaled.near(middle + dvec2(20, 0), colourOf(0xFFFFDD33)));
            EXPECT_TRUE(unscaled.near(middle - dvec2(0, 20), colourOf(0xFFFFDD33)));
            view->currentPick.pixelVector = dvec3(pixel, 0, 0);
        }
    }
}

// The Base action's chain: a point at each chain tool's pivot and at the second pick, joined in
// order.
TEST_F(GLViewHintsTest, TheInverseKinematicsChainJoinsThePivotsAndTheSecondPick)
{
    Tool* cube = addCube();
    Texture2D* image = renderImage();
    ActStruct::instance().current = ActionBase;
    moveMouse(80, 60);
    const dvec2 pixels[3] = {{30, 30}, {80, 90}, {130, 30}};
    cube->pivot = translationTransform(worldAt(30, 30) - worldAt(80, 90));
    view->chainTools = {cube, cube};
    view->chainTransforms = {translationTransform(worldAt(80, 90)),
                             translationTransform(worldAt(80, 90) - cube->pivot.translation())};
    view->secondPick.position = worldAt(130, 30);
    ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
    const Image hints = hintLayer();
    const vec4 green = colourOf(0xFF00FF00);
    for (const dvec2& p : pixels)
        EXPECT_TRUE(hints.near(p, green, 0)) << p.x << ", " << p.y;
    EXPECT_TRUE(hints.near((pixels[0] + pixels[1]) * 0.5, green));
    EXPECT_TRUE(hints.near((pixels[1] + pixels[2]) * 0.5, green));
    EXPECT_FALSE(hints.near((pixels[0] + pixels[2]) * 0.5, green, 3)) << "not closed";
    view->chainTools.clear();
    view->chainTransforms.clear();
}

// The rectangle's corners are the drag's two pixels, whichever way it went; without extent only
// the image.
TEST_F(GLViewHintsTest, TheRubberBandIsTheSameWhicheverWayItIsDraggedAndAbsentWithoutExtent)
{
    Texture2D* image = renderImage();
    ActStruct::instance().current = ActionCaptureMesh;
    view->interacting = 2;
    const vec4 green = colourOf(0xFF00FF00);
    auto band = [&](int startX, int startY, int endX, int endY) {
        moveMouse(endX, endY);
        view->rectangleStartX = startX;
        view->rectangleStartY = startY;
        view->rectangleWidth = endX - startX;
        view->rectangleHeight = endY - startY;
        EXPECT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        return hintLayer();
    };
    const Image forward = band(30, 20, 120, 90);
    const Image backward = band(120, 90, 30, 20);
    EXPECT_EQ(forward.texels, backward.texels);
    for (const dvec2& edge : {dvec2(75, 20), dvec2(75, 90), dvec2(30, 55), dvec2(120, 55)})
        EXPECT_TRUE(forward.near(edge, green)) << edge.x << ", " << edge.y;
    EXPECT_FALSE(forward.near(dvec2(75, 55), green, 5)) << "only the outline";
    EXPECT_EQ(band(30, 20, 30, 90).count(green), 0) << "no width";
    EXPECT_EQ(band(30, 20, 120, 20).count(green), 0) << "no height";
}

// With the world or screen frame the pivot axes are the world's at its origin, x, y and z coloured
// and lettered; a tool with a constraint axis shows that axis alone in the constraint colour.
TEST_F(GLViewHintsTest, PivotAxesAreTheWorldAxesWithLettersOrTheConstraintAxis)
{
    Tool* cube = addCube();
    renderImage();
    Rendering::instance().ShowPivots = true;
    ActStruct::instance().current = ActionObjectMove;
    moveMouse(80, 60);
    // Pixels of a fifth of their size: axes of 30 pixels.
    brushSizeLocked = true;
    view->setupCamera(true);
    const vec3 pixel = view->brushScaleVector(false);
    view->lockedBrushVector = pixel / 5.0f;
    const double L = 30.0 * double(length(pixel));
    const dvec3 origin;
    const dvec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const uint32_t axisColours[3] = {0xFF4444FF, 0xFF44FF44, 0xFFFF4444};
    for (int32_t frame : {WorldFrame, ScreenFrame}) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        view->transformFrame = frame;
        cube->translationConstraint = vec3();
        Texture2D* image = renderImage();
        view->currentPick.kind = PickObject;
        view->currentPick.hit = true;
        view->currentPick.tool = cube;
        ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        const Image hints = hintLayer();
        if (frame == WorldFrame)
            Image(view->Layers->ColorAlpha).save("pivot");
        EXPECT_TRUE(hints.near(pixelOf(origin), colourOf(0xFFFFFFFF), 0)) << "the pivot point";
        for (int k = 0; k < 3; ++k) {
            if (length(pixelOf(axes[k] * L) - pixelOf(origin)) < 10.0)
                continue; // an axis toward the camera
            EXPECT_TRUE(hints.near(pixelOf(axes[k] * (0.6 * L)), colourOf(axisColours[k]))) << "axis " << k;
            // The letter's half-size cell starts just beyond the tip: white of half alpha where the
            // glyph inks it, none where it does not; the final mix reads that alpha.
            const dvec2 letter = pixelOf(axes[k] * (L * (1.0 + 10.0 / 150.0)));
            int ink = 0, blank = 0;
            for (int j = 0; j < 7; ++j)
                for (int i = 0; i < 3; ++i) {
                    const vec4 c = hints.at(int(std::lround(letter.x)) + i, int(std::lround(letter.y)) + j);
                    ASSERT_GE(c.w, 0.0f) << "the letter lies in the view";
                    ASSERT_TRUE(sameColour(c, vec4(1, 1, 1, 1))) << "letter " << k << " at " << i << ", " << j;
                    ink += c.w > 0.2f && c.w < 0.55f;
                    blank += c.w == 0.0f;
                }
            EXPECT_GT(ink, 1) << "letter " << k;
            EXPECT_GT(blank, 1) << "letter " << k;
        }

        cube->translationConstraint = vec3(0, 1, 0);
        ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        const Image constrained = hintLayer();
        EXPECT_TRUE(constrained.near(pixelOf(axes[1] * (0.6 * L)), colourOf(0xFF00BAEF)));
        for (uint32_t colour : axisColours)
            EXPECT_EQ(constrained.count(colourOf(colour)), 0) << "no coloured axes";
    }
}

// The cut line through the first pick along the direction to the second; Clip and Sub add a
// 20-pixel tick on one side; picks on the same target draw no line.
TEST_F(GLViewHintsTest, CutLinesRunThroughTheFirstPickTowardTheSecondWithATickForClipAndSub)
{
    Tool* cube = addCube();
    Texture2D* image = renderImage();
    const dvec2 a(60, 40), b(100, 70);
    const dvec2 d = (b - a) / length(b - a), n(-d.y, d.x);
    const vec4 hint = colourOf(0xFFFFDD33);
    moveMouse(80, 60);
    for (int32_t action : {ActionCutPlane, ActionClipPlane, ActionSubPlane}) {
        SCOPED_TRACE(::testing::Message() << "action " << action);
        ActStruct::instance().current = action;
        view->currentPick.tool = cube;
        view->currentPick.position = worldAt(a.x, a.y);
        view->currentPick.screenX = int(a.x);
        view->currentPick.screenY = int(a.y);
        view->secondPick.position = worldAt(b.x, b.y);
        view->secondPick.screenX = int(b.x);
        view->secondPick.screenY = int(b.y);
        ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        const Image hints = hintLayer();
        for (double t : {-40.0, 20.0, 70.0})
            EXPECT_TRUE(hints.near(a + d * t, hint)) << "along the line at " << t;
        EXPECT_EQ(hints.near(a - n * 10.0, hint), action != ActionCutPlane) << "the tick";
        EXPECT_FALSE(hints.near(a - n * 25.0, hint)) << "20 pixels long";
        EXPECT_FALSE(hints.near(a + n * 10.0, hint)) << "on one side";

        view->secondPick.screenX = view->currentPick.screenX;
        view->secondPick.screenY = view->currentPick.screenY;
        ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha);
        EXPECT_EQ(hintLayer().count(hint), 0) << "the same target";
    }
}

// A rubber band that would draw is not drawn with a context menu open, over a pick of kind 9 or
// while accumulating: the stage answers the post-effect image.
TEST_F(GLViewHintsTest, AContextMenuAPickOfKindNineOrAccumulationDrawNothing)
{
    Texture2D* image = renderImage();
    ActStruct::instance().current = ActionCaptureMesh;
    view->interacting = 2;
    moveMouse(120, 90);
    view->rectangleStartX = 30;
    view->rectangleStartY = 20;
    view->rectangleWidth = 90;
    view->rectangleHeight = 70;
    ASSERT_EQ(renderInteractionHints(*view, image), view->Layers->ColorAlpha) << "drawn by itself";
    menuOpen = true;
    EXPECT_EQ(renderInteractionHints(*view, image), image) << "context menu";
    menuOpen = false;
    view->currentPick.kind = 9;
    EXPECT_EQ(renderInteractionHints(*view, image), image) << "kind 9";
    view->currentPick.kind = PickNone;
    view->accumulate = 1;
    EXPECT_EQ(renderInteractionHints(*view, image), image) << "accumulating";
}

// The frame answers the hint mix when its hints drew something, and its post-effect image when a
// context menu keeps them away.
TEST_F(GLViewHintsTest, TheFrameAnswersTheMixedImageOnlyWhenHintsWereDrawn)
{
    ActStruct::instance().current = ActStruct::instance().selected = ActionPlaceCenter;
    moveMouse(80, 60);
    view->rawSymmetryTransforms = {mat34()};
    EXPECT_EQ(renderFrame(*view), view->Layers->ColorAlpha);
    menuOpen = true;
    EXPECT_EQ(renderFrame(*view), view->currentImage());
}

} // namespace
} // namespace tav::test
