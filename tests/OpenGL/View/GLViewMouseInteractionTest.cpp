// The view's press, drag and release on a rendered scene, the pointer driven through the frame's
// input step, so that every pick is the frame's own: cubes, a turned and stretched cube, a linked
// pair whose second member lies below the first, a rigid body, bones, and a Bezier SDF primitive. One
// table of action code, button and what lies under the press and the release gives the code in
// force, the interaction and the history after the press and after the release, and what the
// objects show afterwards; the sculpt stroke over three symmetric copies, the Sticky mode with the
// first button held and the clicked axis points of a revolution drawing follow the same frames.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "Communicate.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "Math/TransformFixtures.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/GLViewFrame.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "PlatformKeyboard.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/ToolTreeCheck.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"
#include "Support/GLViewSuite.h"
#include "Support/TextureReadback.h"

#include <QSignalSpy>

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

constexpr int POINTER_VIEW_WIDTH = 160, POINTER_VIEW_HEIGHT = 120;
// The SDF primitive's curve, its second point grabbed by its id.
constexpr std::array<vec4, 4> SDF_CURVE = {vec4(-0.6f, 0, 0, 0.3f), vec4(-0.2f, 0.3f, 0, 0.3f),
                                           vec4(0.2f, 0.3f, 0, 0.3f), vec4(0.6f, 0, 0, 0.3f)};
constexpr int32_t SDF_POINT_ID = 2 << 8;
// A pixel the scene leaves empty.
const ivec2 BACKGROUND_PIXEL(POINTER_VIEW_WIDTH / 2, 3);

// The unit cube about the origin.
PolygonSoup centredCube()
{
    PolygonSoup soup = cube();
    for (vec3& point : soup.points)
        point = point - vec3(0.5f, 0.5f, 0.5f);
    return soup;
}

// A mesh that keeps what every stroke event hands it: the phase and point count of each sculptor.
class StrokeRecordingMesh : public Mesh {
public:
    explicit StrokeRecordingMesh(int type) : Mesh(type) {}
    void stroke(const std::deque<Sculptor*>& strokes) override
    {
        std::vector<std::pair<int32_t, size_t>>& event = events.emplace_back();
        for (const Sculptor* sculptor : strokes)
            event.emplace_back(sculptor->phase, sculptor->points.size());
    }

    std::vector<std::vector<std::pair<int32_t, size_t>>> events;
};

// Bones have no drawing of their own yet: this one draws its element at its display matrix as a
// plain tool's is drawn, so that the frame's picks find it.
class DrawnBone : public Bone {
public:
    using Bone::Bone;
    Shader* selectShader(Element*, const TRenderState& pass) override { return Tool::selectShader(element(), pass); }
    void render(Element*, const TRenderState& pass, const mat34&, const mat34& display, const InstanceIds& ids) override
    {
        Tool::render(element(), pass, mat34(), display, ids);
    }
};

// The scene the rows act on. Drawn: the cube, the turned cube, the linked pair (the second member
// a child of the first, both selected), the rigid body and the two child bones; the bones' parents
// carry no element, so they stay out of the picture. The first child bone lies far from its parent
// (it can be split), the second close to it, its end sphere inside the parent's (it cannot). The
// SDF primitive is a Bezier tube, whose curve points show while it is hovered.
struct PointerScene {
    Tool* cube = nullptr;
    Tool* turned = nullptr;
    Tool* linkedA = nullptr;
    Tool* linkedB = nullptr;
    Tool* rigid = nullptr;
    Tool* parentBone = nullptr;
    Tool* childBone = nullptr;
    Tool* nearParentBone = nullptr;
    Tool* nearChildBone = nullptr;
    SDFTool* sdf = nullptr;
};

// What the press and the release lie over.
enum Over {
    OverNothing,
    OverCube,
    OverTurned,
    OverLinkedA,
    OverLinkedB,
    OverRigid,
    OverChildBone,
    OverNearChildBone,
    OverSDF,
    OverSDFPoint // the second curve point of the SDF primitive
};

using Names = std::vector<std::string>;
class GLViewMouseInteractionTest;
using RowStep = std::function<void(GLViewMouseInteractionTest&, PointerScene&)>;

// The pointer's way: the action selected, the button, what the press and the release lie over and
// a nudge added to the release pixel. The drag reaches the release pixel in three frames.
struct PointerWay {
    int32_t code;
    size_t button; // 0 left, 1 middle, 2 right
    Over press;
    Over release;
    ivec2 nudge;
};

// The view after the press or after the release: the code in force, the interaction and the names
// of the history entries after the user's earlier step.
struct ViewAfter {
    int32_t code;
    uint8_t interacting;
    Names history;
};

struct PointerRow {
    const char* what;
    PointerWay way;
    ViewAfter press;
    ViewAfter release;
    int menus = 0;
    RowStep before = nullptr;     // after the scene is built, before the row's first frame
    RowStep afterPress = nullptr; // after the press frame
    RowStep after = nullptr;      // after the release frame
};

class GLViewMouseInteractionTest : public GLViewSuite<POINTER_VIEW_WIDTH, POINTER_VIEW_HEIGHT> {
protected:
    static void SetUpTestSuite()
    {
        GLViewSuite<POINTER_VIEW_WIDTH, POINTER_VIEW_HEIGHT>::SetUpTestSuite();
        ASSERT_TRUE(Rendering::instance().compileEnvironmentResources());
    }

    void SetUp() override
    {
        GLTest::SetUp();
        OpenGLManager::instance().resetState();
        buildScene();
    }

    void TearDown() override
    {
        EXPECT_EQ(checkToolTree(*Scene::instance().root), "");
        settlePointer();
        releasePlatformKeys();
        keyboardState.clear();
        menuOpen = false;
        view->hintsPickable = 0;
        Rendering::instance().ShowHandles = true;
        box.activeTool = nullptr;
        toolViewsByKind.erase(ToolViewTool);
        view->transformFrame = ObjectFrame;
        view->rotationSymmetry = {};
        actionMode = ActionSticky;
        ActStruct::instance().setAction(saved.selected);
        ActStruct::instance().current = saved.current;
        Scene::instance().clearScene(false);
        gPhysicsRunning = saved.physicsRunning;
        resetHistory();
    }

    // The scene of PointerScene laid out in two rows, framed by the view, one frame rendered with
    // the pointer resting over the background; the history holds one earlier step of the user's.
    void buildScene()
    {
        Scene& scene = Scene::instance();
        scene.clearScene(false);
        settlePointer();
        view->interacting = 0;
        view->focusLost = 0;
        view->pointerElsewhere = 0;
        view->currentPick.reset();
        view->secondPick.reset();
        view->transformPick.reset();
        view->actionObjects.clear();
        view->addedObjects.clear();
        view->gesture.clear(false, true);
        view->transformFrame = ObjectFrame;
        view->rotationSymmetry = {};
        box.activeTool = nullptr;
        releasePlatformKeys();
        // The scene holds still: only the row that drags a simulated body runs the simulation.
        gPhysicsRunning = false;
        objects = PointerScene();
        objects.cube = addCube(newTool(), centredAt(dvec3(-3, 1.2, 0), 0.8));
        objects.turned =
            addCube(newTool(),
                    toMat34(dmat3Multiply(rotationFromAngles(0.3, 0.5, 0.2), scale(1.2, 0.6, 0.8)), dvec3(-1, 1.2, 0)));
        objects.linkedA = addCube(newTool(), centredAt(dvec3(1, 1.2, 0), 0.8));
        objects.linkedB = addCube(newTool(), translationTransform(dvec3(0, -3, 0)), objects.linkedA);
        objects.rigid = addUnlit(new RigidBody(ShapeBox, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material()),
                                 centredAt(dvec3(3, 1.2, 0), 0.8));
        objects.parentBone =
            scene.root->addChild(new Bone(translationTransform(dvec3(-4.2, -1.2, 0)), mat34(), Material()));
        objects.childBone = addCube(new DrawnBone(mat34(), mat34(), Material()),
                                    centredAt(dvec3(1.2, 0, 0), 0.8), objects.parentBone);
        objects.nearParentBone =
            scene.root->addChild(new Bone(translationTransform(dvec3(-1, -1.2, 0)), mat34(), Material()));
        objects.nearChildBone = addCube(new DrawnBone(mat34(), mat34(), Material()),
                                        centredAt(dvec3(0.1, 0, 0), 0.5), objects.nearParentBone);
        objects.sdf = static_cast<SDFTool*>(scene.root->addChild(newSDFTool()));
        objects.sdf->primitive.shape = SDFPrimitive::BEZIER_SHAPE;
        objects.sdf->primitive.dims = vec3(1, 1, 1);
        objects.sdf->primitive.bezier = SDF_CURVE;
        objects.sdf->transform = translationTransform(dvec3(3, -1.2, 0));
        for (Tool* member : {objects.linkedA, objects.linkedB})
            member->setSelected(true);
        objects.linkedA->link(objects.linkedB);

        renderFrame(*view);
        Box bounds;
        computeSceneBounds(scene, bounds, 2.0, true);
        view->camera = ViewCamera();
        ActStruct::instance().setAction(ActionIdle);
        pointerTo(BACKGROUND_PIXEL);
        ASSERT_EQ(idAt(BACKGROUND_PIXEL), 0);
        resetHistory();
        History::instance().pushCommand(std::make_unique<CommandDelayObjects>(0, false, false));
    }

    static mat34 centredAt(const dvec3& centre, double size) { return toMat34(diagonalMatrix3d(size), centre); }

    // The tool, unlit, at the transform under the parent (the root without).
    static Tool* addUnlit(Tool* tool, const mat34& transform, Tool* parent = nullptr)
    {
        Material unlit;
        unlit.setLit(false);
        tool->material = unlit;
        tool->transform = transform;
        return (parent ? parent : static_cast<Tool*>(Scene::instance().root.get()))->addChild(tool);
    }

    // The tool drawn as an unlit centred cube at the transform, under the parent (the root without).
    static Tool* addCube(Tool* tool, const mat34& transform, Tool* parent = nullptr)
    {
        tool->setSharedElement(Shared<Element>(buildMesh(centredCube()).release()));
        return addUnlit(tool, transform, parent);
    }

    // One frame as the frame loop runs it.
    void frame()
    {
        time += FRAME_SECONDS;
        view->update(time, FRAME_SECONDS);
        renderFrame(*view);
        view->endFrame();
    }

    // The next frame with the pointer at the view pixel (y up) and the buttons.
    void pointerTo(const ivec2& at, bool left = false, bool middle = false, bool right = false)
    {
        rawPointerState.update(float(at.x), float(POINTER_VIEW_HEIGHT - 1 - at.y), left, middle, right);
        frame();
    }

    static void settlePointer()
    {
        rawPointerState = PointerState();
        pointerState = PointerState();
    }

    std::vector<std::array<int32_t, 4>> sceneIds() const { return readIds(*view->Layers->ObjectItemsElement); }

    int32_t idAt(const ivec2& at) const { return sceneIds()[size_t(at.y * POINTER_VIEW_WIDTH + at.x)][0] & REAL_ID; }

    // The pixel of the last frame deepest inside the tool's drawn region, or inside the part of it
    // that the overlay's grabbable hints leave free.
    ivec2 pixelOf(const Tool* tool, bool besideHints = false) const
    {
        const std::vector<std::array<int32_t, 4>> texels = sceneIds();
        std::vector<std::array<int32_t, 4>> hints;
        if (besideHints)
            hints = readIds(*view->HintsOverlayLayer->texture[2]);
        const int32_t id = Scene::instance().toolIndex(tool);
        const auto idAtPixel = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= POINTER_VIEW_WIDTH || y >= POINTER_VIEW_HEIGHT)
                return 0;
            const size_t at = size_t(y * POINTER_VIEW_WIDTH + x);
            if (besideHints && (hints[at][0] & (HANDLE_ID | PIVOT_ID)))
                return 0;
            return texels[at][0] & REAL_ID;
        };
        ivec2 best(-1, -1);
        int bestInside = -1;
        for (int y = 0; y < POINTER_VIEW_HEIGHT; ++y)
            for (int x = 0; x < POINTER_VIEW_WIDTH; ++x) {
                int inside = 0;
                while (idAtPixel(x - inside, y) == id && idAtPixel(x + inside, y) == id
                       && idAtPixel(x, y - inside) == id && idAtPixel(x, y + inside) == id)
                    ++inside;
                if (inside > bestInside) {
                    bestInside = inside;
                    best = ivec2(x, y);
                }
            }
        EXPECT_GT(bestInside, besideHints ? 0 : 2) << "the tool shows";
        return best;
    }

    Tool* toolOver(Over over) const
    {
        switch (over) {
        case OverNothing: return nullptr;
        case OverCube: return objects.cube;
        case OverTurned: return objects.turned;
        case OverLinkedA: return objects.linkedA;
        case OverLinkedB: return objects.linkedB;
        case OverRigid: return objects.rigid;
        case OverChildBone: return objects.childBone;
        case OverNearChildBone: return objects.nearChildBone;
        case OverSDF:
        case OverSDFPoint: return objects.sdf;
        }
        return nullptr;
    }

    // The pixel to point at. The SDF primitive's curve points show over it once the primitive is
    // hovered, which the pointer does first: its body is pressed beside them, and the point's disc
    // is found in the overlay the picks read.
    ivec2 pixelOver(Over over)
    {
        const Tool* tool = toolOver(over);
        if (!tool)
            return BACKGROUND_PIXEL;
        const ivec2 body = pixelOf(tool);
        if (over != OverSDFPoint && over != OverSDF)
            return body;
        pointerTo(body);
        pointerTo(body);
        if (over == OverSDF)
            return pixelOf(tool, true);
        const std::vector<std::array<int32_t, 4>> ids = readIds(*view->HintsOverlayLayer->texture[2]);
        const int32_t pointTool = Scene::instance().toolIndex(tool) | HANDLE_ID;
        std::vector<ivec2> disc;
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i][0] == pointTool && ids[i][3] == SDF_POINT_ID)
                disc.emplace_back(int(i % POINTER_VIEW_WIDTH), int(i / POINTER_VIEW_WIDTH));
        EXPECT_FALSE(disc.empty()) << "the curve point shows";
        return disc.empty() ? body : disc[disc.size() / 2];
    }

    // The names of the history's entries after the user's earlier step, which must still lead.
    static std::vector<std::string> historySinceEarlierStep()
    {
        const History& history = History::instance();
        std::vector<std::string> names;
        EXPECT_GE(history.count(), 1);
        if (history.count() < 1)
            return names;
        EXPECT_EQ(history.commands.front()->name(), "Objects Delay") << "the earlier step is kept";
        for (size_t i = 1; i < history.commands.size(); ++i)
            names.push_back(history.commands[i]->name());
        return names;
    }

    // A revolution drawing whose axis is placed by clicks, its palette tool in the box; answers the
    // cube's pixel, where the drawing starts. endRevolutionDrawing lets go of the pointer and puts
    // the creation mode and the click option back.
    ivec2 beginRevolutionDrawing()
    {
        revolutionTool.reset(
            new Tool(Shared<Element>(new Revoluton(Shared<Curve>(new Curve()), Shared<Curve>(new Curve()), mat34())),
                     mat34(), mat34(), Material()));
        box.activeTool = revolutionTool.get();
        savedCreationMode = creationMode;
        creationMode = CreationRevolutionDraw;
        view->axisClickOption = 1;
        ActStruct::instance().setAction(ActionDraw);
        return pixelOf(objects.cube);
    }
    void endRevolutionDrawing(ivec2 at)
    {
        pointerTo(at);
        view->resetInteraction();
        creationMode = savedCreationMode;
        view->axisClickOption = 0;
    }

    // The table of the press, drag and release rows.
    static std::vector<PointerRow> pointerRows();
    static PointerRow orientationRow(const char* what, uint16_t before, uint16_t after);

    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    double time = 0.0;
    PointerScene objects;
    ToolView box{true, ToolViewTool};
    Bone boxBone{mat34(), mat34(), Material()};
    // What a row keeps before it acts, or for a later row.
    dvec3 keptPoint;
    mat34 keptMatrix;
    mat34 keptSecondMatrix;
    Material keptMaterial;
    vec3 keptAxis;
    std::unique_ptr<Tool> revolutionTool;
    int32_t savedCreationMode = 0;

private:
    struct {
        int32_t current, selected;
        bool physicsRunning;
    } saved = {ActStruct::instance().current, ActStruct::instance().selected, gPhysicsRunning};
};

// The projection of the tool's origin.
dvec3 originOnScreen(const GLView& view, const Tool& tool) { return view.project(tool.worldMatrix().translation()); }

void expectSameMatrix(const mat34& actual, const mat34& expected, const char* what)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-9) << what << ", element " << i;
}

// A row of the Orientation action: the camera-facing bits before and after.
PointerRow GLViewMouseInteractionTest::orientationRow(const char* what, uint16_t before, uint16_t after)
{
    PointerRow row = {what,
                      {ActionOrientation, 0, OverCube, OverCube, ivec2()},
                      {ActionOrientation, 1, {}},
                      {ActionOrientation, 0, {}}};
    row.before = [before](GLViewMouseInteractionTest&, PointerScene& o) {
        o.cube->flags = uint16_t((o.cube->flags & ~Tool::FlagCameraFacing) | before);
    };
    row.after = [after](GLViewMouseInteractionTest&, PointerScene& o) {
        EXPECT_EQ(o.cube->flags & Tool::FlagCameraFacing, after);
    };
    return row;
}

std::vector<PointerRow> GLViewMouseInteractionTest::pointerRows()
{
    using T = GLViewMouseInteractionTest;
    using S = PointerScene;
    const ivec2 none, right10(10, 0), right8(8, 0);
    const Names moved = {"Transform Objects"};
    const auto keepMatrixOf = [](Tool* S::*tool) {
        return [tool](T& t, S& o) { t.keptMatrix = (o.*tool)->worldMatrix(); };
    };
    // The curve points of the hint overlay are picked.
    const auto curvePointsPickable = [](T& t, S&) {
        t.view->hintsPickable = 1;
        Rendering::instance().ShowHandles = false;
    };
    const auto rigidMaterial = [](T& t, S& o) {
        o.rigid->material.words = {0x5ffff, 0x1, 0x2, 0x3};
        t.keptMaterial = o.cube->material;
    };
    std::vector<PointerRow> rows = {
        {"Move released unmoved leaves no step",
         {ActionObjectMove, 0, OverCube, OverCube, none},
         {ActionObjectMove, 1, moved},
         {ActionObjectMove, 0, {}}},
        {"Move dragged follows the pointer",
         {ActionObjectMove, 0, OverCube, OverCube, right10},
         {ActionObjectMove, 1, moved},
         {ActionObjectMove, 0, moved},
         0,
         [](T& t, S& o) { t.keptPoint = originOnScreen(*t.view, *o.cube); },
         nullptr,
         [](T& t, S& o) {
             const dvec3 now = originOnScreen(*t.view, *o.cube);
             EXPECT_NEAR(now.x - t.keptPoint.x, 10.0, 0.5);
             EXPECT_NEAR(now.y - t.keptPoint.y, 0.0, 0.5);
         }},
        {"Move over nothing turns the camera",
         {ActionObjectMove, 0, OverNothing, OverNothing, right10},
         {ActionNavigate, 1, {}},
         {ActionObjectMove, 0, {}},
         0,
         nullptr,
         nullptr,
         [](T& t, S&) { EXPECT_NE(t.view->camera.orientation, dmat3()); }},
        {"Move of a rigid body outside the simulation",
         {ActionObjectMove, 0, OverRigid, OverRigid, right10},
         {ActionObjectMove, 1, moved},
         {ActionObjectMove, 0, moved}},
        {"Move of a rigid body in the running simulation drags its engine body",
         {ActionObjectMove, 0, OverRigid, OverRigid, right10},
         {ActionObjectMove, 1, {}},
         {ActionObjectMove, 0, {}},
         0,
         [](T&, S&) { gPhysicsRunning = true; },
         [](T&, S& o) {
             ASSERT_NE(gDragConstraint, nullptr);
             EXPECT_EQ(&gDragConstraint->getRigidBodyA(), static_cast<RigidBody*>(o.rigid)->body);
         },
         [](T&, S&) { EXPECT_EQ(gDragConstraint, nullptr); }},
        {"Move of the SDF primitive follows the pointer",
         {ActionObjectMove, 0, OverSDF, OverSDF, right10},
         {ActionObjectMove, 1, moved},
         {ActionObjectMove, 0, moved},
         0,
         [](T& t, S& o) { t.keptPoint = originOnScreen(*t.view, *o.sdf); },
         nullptr,
         [](T& t, S& o) { EXPECT_NEAR(originOnScreen(*t.view, *o.sdf).x - t.keptPoint.x, 10.0, 0.5); }},
        {"Move of an SDF curve point released unmoved leaves no step",
         {ActionObjectMove, 0, OverSDFPoint, OverSDFPoint, none},
         {ActionObjectMove, 1, {}},
         {ActionObjectMove, 0, {}},
         0,
         curvePointsPickable,
         [](T& t, S&) { EXPECT_EQ(t.view->currentPick.handle, SDF_POINT_ID) << "the curve point grabbed"; },
         [](T&, S& o) { EXPECT_EQ(o.sdf->primitive.bezier, SDF_CURVE); }},
        {"Move of an SDF curve point is one SDF Parameters step, undone to the curve before",
         {ActionObjectMove, 0, OverSDFPoint, OverSDFPoint, right10},
         {ActionObjectMove, 1, {}},
         {ActionObjectMove, 0, {"SDF Parameters"}},
         0,
         curvePointsPickable,
         nullptr,
         [](T&, S& o) {
             const std::array<vec4, 4>& moved = o.sdf->primitive.bezier;
             EXPECT_GT(moved[1].x, SDF_CURVE[1].x + 0.2f) << "the second point follows the pointer";
             for (size_t k : {0u, 2u, 3u})
                 EXPECT_EQ(moved[k], SDF_CURVE[k]) << k;
             EXPECT_EQ(History::instance().last()->kind, CommandSDFSaveOld::Kind);
             History::instance().undoLast();
             EXPECT_EQ(o.sdf->primitive.bezier, SDF_CURVE);
             EXPECT_EQ(o.sdf->transform, translationTransform(dvec3(3, -1.2, 0))) << "the primitive stays";
         }},
        {"Rotate dragged",
         {ActionObjectRotate, 0, OverTurned, OverTurned, right10},
         {ActionObjectRotate, 1, moved},
         {ActionObjectRotate, 0, moved},
         0,
         keepMatrixOf(&S::turned),
         nullptr,
         [](T& t, S& o) { EXPECT_NE(o.turned->worldMatrix().linear(), t.keptMatrix.linear()); }},
        {"a right release over an object opens its menu",
         {ActionObjectMove, 2, OverCube, OverCube, none},
         {ActionNavigate, 1, {}},
         {ActionObjectMove, 0, {}},
         1,
         nullptr,
         nullptr,
         [](T&, S& o) { EXPECT_EQ(menuPick.tool, o.cube); }},
        {"a right release over nothing opens no menu",
         {ActionObjectMove, 2, OverNothing, OverNothing, none},
         {ActionNavigate, 1, {}},
         {ActionObjectMove, 0, {}}},
        {"Link joins the rings",
         {ActionLink, 0, OverCube, OverRigid, none},
         {ActionLink, 1, {}},
         {ActionLink, 0, {"Link Objects"}},
         0,
         nullptr,
         nullptr,
         [](T&, S& o) { EXPECT_TRUE(o.cube->isLinkedWith(o.rigid)); }},
        {"Link within one ring keeps the ring",
         {ActionLink, 0, OverLinkedA, OverLinkedB, none},
         {ActionLink, 1, {}},
         {ActionLink, 0, {}},
         0,
         nullptr,
         nullptr,
         [](T&, S& o) {
             EXPECT_EQ(o.linkedA->linkNext, o.linkedB);
             EXPECT_EQ(o.linkedB->linkNext, o.linkedA);
         }},
        {"Link over nothing", {ActionLink, 0, OverCube, OverNothing, none}, {ActionLink, 1, {}}, {ActionLink, 0, {}}},
        {"Unlink",
         {ActionUnlink, 0, OverLinkedA, OverLinkedA, none},
         {ActionUnlink, 1, {}},
         {ActionUnlink, 0, {"Unlink Object"}},
         0,
         nullptr,
         nullptr,
         [](T&, S& o) { EXPECT_FALSE(o.linkedA->isLinked()); }},
        {"SetParent over nothing moves under the root in place",
         {ActionSetParent, 0, OverLinkedB, OverNothing, none},
         {ActionSetParent, 1, {}},
         {ActionSetParent, 0, {"Change Parent"}},
         0,
         keepMatrixOf(&S::linkedB),
         nullptr,
         [](T& t, S& o) {
             EXPECT_EQ(o.linkedB->Parent, Scene::instance().root.get());
             expectSameMatrix(o.linkedB->worldMatrix(), t.keptMatrix, "the world matrix");
         }},
        {"SetParent onto another object",
         {ActionSetParent, 0, OverCube, OverRigid, none},
         {ActionSetParent, 1, {}},
         {ActionSetParent, 0, {"Change Parent"}},
         0,
         keepMatrixOf(&S::cube),
         nullptr,
         [](T& t, S& o) {
             EXPECT_EQ(o.cube->Parent, o.rigid);
             expectSameMatrix(o.cube->worldMatrix(), t.keptMatrix, "the world matrix");
         }},
        {"ConstrainRotation along the released normal",
         {ActionConstrainRotation, 0, OverTurned, OverTurned, none},
         {ActionConstrainRotation, 1, {}},
         {ActionConstrainRotation, 0, {"Constrain Rotation"}},
         0,
         nullptr,
         nullptr,
         [](T& t, S& o) {
             t.keptAxis = o.turned->rotationConstraint;
             EXPECT_NEAR(length(t.keptAxis), 1.0f, 1e-5f);
         }},
        {"CounterConstrainRotation stores the opposite axis",
         {ActionCounterConstrainRotation, 0, OverTurned, OverTurned, none},
         {ActionCounterConstrainRotation, 1, {}},
         {ActionCounterConstrainRotation, 0, {"Constrain Rotation"}},
         0,
         nullptr,
         nullptr,
         [](T& t, S& o) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_FLOAT_EQ(o.turned->rotationConstraint[i], -t.keptAxis[i]) << i;
         }},
        orientationRow("Orientation from 00", 0x00, 0x80),
        orientationRow("Orientation from 10", 0x80, 0x00),
        orientationRow("Orientation from 01", 0x40, 0x80),
        orientationRow("Orientation from 11", 0xC0, 0x80),
        {"RotationMultiplier",
         {ActionRotationMultiplier, 0, OverCube, OverCube, none},
         {ActionRotationMultiplier, 1, {}},
         {ActionRotationMultiplier, 0, {"Rotation Multiplier"}}},
        {"FlipNormals is done at the press",
         {ActionFlipNormals, 0, OverCube, OverCube, none},
         {ActionFlipNormals, 0, {"Flip Normals Objects"}},
         {ActionFlipNormals, 0, {"Flip Normals Objects"}},
         0,
         nullptr,
         nullptr,
         [](T&, S& o) { EXPECT_TRUE(o.cube->material.flags & Material::FlagFlipped); }},
        {"Speed by a thousandth per pixel",
         {ActionSpeed, 0, OverCube, OverCube, right10},
         {ActionSpeed, 1, {"Objects Speed"}},
         {ActionSpeed, 0, {"Objects Speed"}},
         0,
         nullptr,
         nullptr,
         [](T&, S& o) { EXPECT_NEAR(o.cube->speed, 1.01, 1e-6); }},
        {"Split Bone inserts a bone the drag moves",
         {ActionSplitBone, 0, OverChildBone, OverChildBone, right8},
         {107, 1, {"Split Bone"}},
         {ActionSplitBone, 0, {"Split Bone"}},
         0,
         keepMatrixOf(&S::childBone),
         nullptr,
         [](T& t, S& o) {
             Tool* inserted = o.childBone->Parent;
             ASSERT_NE(inserted, o.parentBone);
             EXPECT_TRUE(inserted->isBone());
             EXPECT_EQ(inserted->Parent, o.parentBone);
             expectSameMatrix(o.childBone->worldMatrix(), t.keptMatrix, "the child's world matrix");
         }},
        {"Split Bone with nothing to split navigates",
         {ActionSplitBone, 0, OverNearChildBone, OverNearChildBone, right8},
         {ActionNavigate, 1, {}},
         {ActionSplitBone, 0, {}},
         0,
         nullptr,
         nullptr,
         [](T&, S& o) {
             EXPECT_EQ(o.nearChildBone->Parent, o.nearParentBone);
             EXPECT_EQ(o.nearParentBone->children.size(), 1u);
         }},
        {"Add Bones at three symmetric copies",
         {ActionInsert, 0, OverChildBone, OverChildBone, right8},
         {107, 1, {"Add Bones"}},
         {ActionInsert, 0, {"Add Bones"}},
         0,
         [](T& t, S&) {
             t.box.activeTool = &t.boxBone;
             t.view->rotationSymmetry = {0, 0, 1};
             t.view->rotationSymmetryCount = 3;
         },
         nullptr,
         [](T&, S& o) {
             ASSERT_EQ(o.childBone->children.size(), 3u);
             for (Tool* bone : o.childBone->children)
                 EXPECT_TRUE(bone->isBone());
         }},
        {"Copy-Transform moves the copy",
         {ActionObjectCopyMove, 0, OverCube, OverCube, right10},
         {ActionObjectCopyMove, 1, {"Copy-Transform Objects"}},
         {ActionObjectCopyMove, 0, {"Copy-Transform Objects"}},
         0,
         keepMatrixOf(&S::cube),
         nullptr,
         [](T& t, S& o) {
             expectSameMatrix(o.cube->worldMatrix(), t.keptMatrix, "the source");
             Tool* copy = Scene::instance().root->children.back();
             ASSERT_NE(copy, o.cube);
             EXPECT_NEAR(copy->worldMatrix().translation().y, t.keptMatrix.translation().y, 1e-9);
             EXPECT_GT(copy->worldMatrix().translation().x, t.keptMatrix.translation().x + 0.5);
         }},
        {"Move with links at the element frame: a ring member below another is restored once",
         {ActionObjectMove, 0, OverLinkedA, OverLinkedA, right10},
         {ActionObjectMove, 1, moved},
         {ActionObjectMove, 0, moved},
         0,
         [](T& t, S& o) {
             setPlatformKey(KeyAlt, true);
             t.view->transformFrame = ElementFrame;
             t.keptMatrix = o.linkedA->transform;
             t.keptSecondMatrix = o.linkedB->transform;
         },
         nullptr,
         [](T& t, S& o) {
             EXPECT_NE(o.linkedA->transform, t.keptMatrix);
             History::instance().undoLast();
             EXPECT_EQ(o.linkedA->transform, t.keptMatrix);
             EXPECT_EQ(o.linkedB->transform, t.keptSecondMatrix);
         }},
        {"MatchMaterial takes the hovered object's material",
         {ActionMatchMaterial, 0, OverCube, OverRigid, none},
         {ActionMatchMaterial, 1, {"Objects Material"}},
         {ActionMatchMaterial, 0, {"Objects Material"}},
         0,
         rigidMaterial,
         nullptr,
         [](T&, S& o) { EXPECT_EQ(o.cube->material.words[0] & 0x7FFFF, 0x5ffffu); }},
        {"MatchMaterial changes nothing once another step is the newest",
         {ActionMatchMaterial, 0, OverCube, OverRigid, none},
         {ActionMatchMaterial, 1, {"Objects Material"}},
         {ActionMatchMaterial, 0, {"Objects Material", "Rotation Multiplier"}},
         0,
         rigidMaterial,
         [](T&, S&) {
             History::instance().pushCommand(std::make_unique<CommandRotationMultiplierObjects>(0, false, false));
         },
         [](T& t, S& o) { EXPECT_EQ(o.cube->material, t.keptMaterial); }},
    };
    return rows;
}

TEST_F(GLViewMouseInteractionTest, PressDragAndReleaseByCodeButtonAndWhatLiesUnderThePointer)
{
    for (const PointerRow& row : pointerRows()) {
        SCOPED_TRACE(row.what);
        buildScene();
        if (row.before)
            row.before(*this, objects);
        ActStruct::instance().setAction(row.way.code);
        QSignalSpy menus(&Communicate::instance(), &Communicate::openMenu);
        const ivec2 from = pixelOver(row.way.press);
        const ivec2 to = pixelOver(row.way.release) + row.way.nudge;
        const std::array<bool, 3> held = {row.way.button == 0, row.way.button == 1, row.way.button == 2};
        const auto expectView = [](const ViewAfter& expected, const char* when) {
            EXPECT_EQ(ActStruct::instance().current, expected.code) << when;
            EXPECT_EQ(view->interacting, expected.interacting) << when;
            EXPECT_EQ(historySinceEarlierStep(), expected.history) << when;
        };

        pointerTo(from);
        pointerTo(from, held[0], held[1], held[2]);
        expectView(row.press, "after the press");
        if (row.afterPress)
            row.afterPress(*this, objects);
        if (to != from)
            for (int step = 1; step <= 3; ++step)
                pointerTo(from + (to - from) * step / 3, held[0], held[1], held[2]);
        pointerTo(to);
        expectView(row.release, "after the release");
        EXPECT_EQ(menus.count(), row.menus);
        menuOpen = false;
        if (row.after)
            row.after(*this, objects);
    }
}

// Over three symmetric copies the press makes three sculptors of one point each; every drag frame
// and the release hand all three to the element once, running and then ended.
TEST_F(GLViewMouseInteractionTest, ASymmetricSculptStrokeReachesTheElementOncePerEvent)
{
    StrokeRecordingMesh* mesh = buildMeshOf<StrokeRecordingMesh>(centredCube()).release();
    objects.cube->setSharedElement(Shared<Element>(mesh));
    view->rotationSymmetry = {0, 1, 0};
    view->rotationSymmetryCount = 3;
    ActStruct::instance().setAction(ActionAdd);
    pointerTo(BACKGROUND_PIXEL);
    const ivec2 at = pixelOf(objects.cube);

    pointerTo(at);
    pointerTo(at, true);
    ASSERT_EQ(view->strokeState.size(), 3u);
    pointerTo(at + ivec2(2, 0), true);
    pointerTo(at + ivec2(4, 0), true);
    pointerTo(at + ivec2(4, 0));

    using Event = std::vector<std::pair<int32_t, size_t>>;
    const auto copies = [](int32_t phase, size_t points) { return Event(3, {phase, points}); };
    EXPECT_EQ(mesh->events,
              (std::vector<Event>{copies(Gesture::BEGIN, 1), copies(Gesture::MOVE, 2), copies(Gesture::MOVE, 3),
                                  copies(Gesture::END, 4)}));
    EXPECT_TRUE(view->strokeState.empty()) << "the sculptors go with the release";
    EXPECT_EQ(view->interacting, 0);
    EXPECT_EQ(Rendering::instance().Sculpting, 0);
}

// With the first button held, a click of another button neither ends the interaction nor brings
// the selected action back; the first button's release does.
TEST_F(GLViewMouseInteractionTest, TheStickyModeKeepsTheActionWhileTheFirstButtonIsHeld)
{
    ASSERT_EQ(actionMode, ActionSticky);
    ActStruct::instance().setAction(ActionObjectMove);
    const ivec2 at = pixelOf(objects.cube);
    pointerTo(at);
    pointerTo(at, true);
    pointerTo(at, true, true);
    pointerTo(at, true, false);
    EXPECT_EQ(ActStruct::instance().current, ActionObjectMove);
    EXPECT_EQ(view->interacting, 1);
    pointerTo(at);
    EXPECT_EQ(view->interacting, 0);
    EXPECT_EQ(ActStruct::instance().current, ActionObjectMove);
}

// In a revolution drawing whose axis is placed by clicks, the press over the scene is the axis's
// first point; the drag, with the button held, makes the pointer's pick the second and then keeps
// moving that one.
TEST_F(GLViewMouseInteractionTest, ARevolutionDrawingsDragPlacesTheAxissSecondClickedPoint)
{
    const ivec2 at = beginRevolutionDrawing();

    pointerTo(at);
    pointerTo(at, true);
    EXPECT_EQ(ActStruct::instance().current, ActionDraw);
    EXPECT_EQ(view->interacting, 1);
    ASSERT_EQ(view->gesture.picks.size(), 1u);
    const dvec3 first = view->gesture.picks[0].position;
    pointerTo(at + ivec2(3, 0), true);
    EXPECT_EQ(view->interacting, 2);
    ASSERT_EQ(view->gesture.picks.size(), 2u);
    const dvec3 second = view->gesture.picks[1].position;
    EXPECT_GT(second.x, first.x);
    pointerTo(at + ivec2(3, 3), true);
    EXPECT_EQ(view->interacting, 2);
    ASSERT_EQ(view->gesture.picks.size(), 2u);
    EXPECT_EQ(view->gesture.picks[0].position, first);
    EXPECT_GT(view->gesture.picks[1].position.y, second.y) << "the second point follows the pointer";
    EXPECT_TRUE(view->gesture.hasNoStrokes());

    endRevolutionDrawing(at + ivec2(3, 3));
}

// The same drawing through whole presses and releases: the press places the axis's first point
// (1), the drag its second (2), the release closes the axis (3) and keeps the drawing going; the
// next press and drag draw stroke points while the two axis points stay.
TEST_F(GLViewMouseInteractionTest, ARevolutionDrawingsAxisCountsOneTwoThreeAcrossReleasesThenDraws)
{
    const ivec2 at = beginRevolutionDrawing();

    pointerTo(at);
    pointerTo(at, true);
    EXPECT_EQ(view->interacting, 1);
    pointerTo(at + ivec2(3, 0), true);
    EXPECT_EQ(view->interacting, 2);
    pointerTo(at + ivec2(3, 0));
    EXPECT_EQ(view->interacting, 3) << "the release closes the axis";
    EXPECT_EQ(ActStruct::instance().current, ActionDraw);
    ASSERT_EQ(view->gesture.picks.size(), 2u);
    EXPECT_TRUE(view->gesture.hasNoStrokes());

    pointerTo(at + ivec2(0, 3));
    pointerTo(at + ivec2(0, 3), true);
    pointerTo(at + ivec2(2, 5), true);
    EXPECT_EQ(view->interacting, 3);
    EXPECT_EQ(view->gesture.picks.size(), 2u) << "the axis keeps its two points";
    ASSERT_FALSE(view->gesture.hasNoStrokes()) << "the second press draws";
    EXPECT_GE(view->gesture.strokes.front().picks.size(), 2u);

    endRevolutionDrawing(at + ivec2(2, 5));
}

} // namespace
} // namespace tav::test
