// The Boolean actions at the release, with the real mesh Booleans on unit cubes and a recording
// stand-in for the voxel Boolean: the pressed object's element replaced as one named step (a Clay
// staying a Clay, a Cloth a Cloth), the released object untouched, failures reported once, and the
// combining placements inserting, combining and removing their copies as one step that one undo
// takes back.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "Communicate.h"
#include "OpenGL/View/ReleaseFixtures.h"
#include "OpenGL/ViewActions/ViewActionHandlers.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

// A unit cube moved this far overlaps one at the origin by 0.69 x 0.73 x 0.77; moved by half its
// side along x it shares two face planes with it, which the mesh Boolean refuses.
const dvec3 OVERLAPPING(0.31, 0.27, 0.23);
const dvec3 COPLANAR(0.5, 0.0, 0.0);
const double OVERLAP = 0.69 * 0.73 * 0.77;

double volumeOf(const Tool* tool) { return enclosedVolume(*static_cast<Mesh*>(tool->element())); }

std::vector<std::string> texts(const QSignalSpy& spy)
{
    std::vector<std::string> out;
    for (const QList<QVariant>& signal : spy)
        out.push_back(signal.at(0).toString().toStdString());
    return out;
}

// What the voxel actions asked of the voxel Boolean.
struct VoxelCall {
    Element* a;
    Element* b;
    mat34 placementA, placementB;
    double voxelSize;
    int operation, componentA, componentB;
    Mesh* result;
};
std::vector<VoxelCall> voxelCalls;

Mesh* recordingVoxelBoolean(Element* a, Element* b, const mat34& placementA, const mat34& placementB,
                            double voxelSize, int operation, int componentA, int componentB)
{
    Mesh* result = buildMesh(tetrahedron()).release();
    voxelCalls.push_back({a, b, placementA, placementB, voxelSize, operation, componentA, componentB, result});
    return result;
}

class ViewBooleanActionsTest : public ReleaseViewFixture {
protected:
    void SetUp() override
    {
        ReleaseViewFixture::SetUp();
        voxelCalls.clear();
        viewVoxelBoolean = recordingVoxelBoolean;
        Communicate::instance().takeQuiet();
    }
    void TearDown() override
    {
        viewVoxelBoolean = savedVoxelBoolean;
        ReleaseViewFixture::TearDown();
    }

    // The pressed cube at the origin and the released one moved by `offset`.
    void pressedAndReleased(const dvec3& offset, Element* pressedElement = nullptr)
    {
        pressed = meshTool(mat34(), pressedElement);
        released = meshTool(translationTransform(offset));
        drawnAt(pressed, AT_PRESSED);
        drawnAt(released, AT_RELEASED);
        pressedElement0 = pressed->element();
        releasedElement0 = released->element();
    }

    Tool* pressed = nullptr;
    Tool* released = nullptr;
    Element* pressedElement0 = nullptr;
    Element* releasedElement0 = nullptr;

private:
    VoxelBooleanFunction savedVoxelBoolean = viewVoxelBoolean;
};

// ---- two objects ----------------------------------------------------------------------------------

TEST_F(ViewBooleanActionsTest, AMeshBooleanReplacesThePressedElementAsOneStepAndLeavesTheReleasedObject)
{
    const struct {
        int32_t code;
        const char* group;
        double volume;
    } cases[] = {
        {ActionCSGUnion, "CSG Union", 2.0 - OVERLAP},
        {ActionCSGIntersection, "CSG Intersection", OVERLAP},
        {ActionCSGSubtraction, "CSG Subtraction", 1.0 - OVERLAP},
        {ActionCSGSplit, "CSG Split", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        SetUp();
        pressedAndReleased(OVERLAPPING);
        pressAt(c.code, AT_PRESSED);
        releaseAt(AT_RELEASED);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{c.group});
        ASSERT_NE(pressed->element(), pressedElement0);
        EXPECT_EQ(pressed->element()->Type(), ElementKindMesh);
        EXPECT_EQ(static_cast<Mesh*>(pressed->element())->check(), "");
        EXPECT_NEAR(volumeOf(pressed), c.volume, 1e-6);
        EXPECT_EQ(released->element(), releasedElement0) << "the released object is never changed";
        EXPECT_NEAR(volumeOf(released), 1.0, 1e-9);
        EXPECT_EQ(view->interacting, 0);

        history.moveTo(-1);
        EXPECT_EQ(pressed->element(), pressedElement0) << "one undo restores the element";
        TearDown();
    }
}

TEST_F(ViewBooleanActionsTest, AClayStaysAClayAndAClothACloth)
{
    for (int kind : {ElementKindClay, ElementKindCloth}) {
        SCOPED_TRACE(kind);
        SetUp();
        const std::unique_ptr<Mesh> cube = buildMesh(tav::test::cube());
        Element* element = kind == ElementKindClay ? static_cast<Element*>(new Clay(*cube)) : new Cloth(*cube);
        pressedAndReleased(OVERLAPPING, element);
        pressAt(ActionCSGUnion, AT_PRESSED);
        releaseAt(AT_RELEASED);
        ASSERT_NE(pressed->element(), pressedElement0);
        EXPECT_EQ(pressed->element()->Type(), kind);
        EXPECT_NEAR(volumeOf(pressed), 2.0 - OVERLAP, 1e-6);
        TearDown();
    }
}

// Coplanar faces make the Boolean fail: one message, nothing recorded; the quiet flag drops one
// such message and is spent.
TEST_F(ViewBooleanActionsTest, AFailedMeshBooleanIsReportedOnceAndChangesNothing)
{
    pressedAndReleased(COPLANAR);
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    pressAt(ActionCSGSubtraction, AT_PRESSED);
    releaseAt(AT_RELEASED);
    EXPECT_EQ(texts(log), std::vector<std::string>{"CSG operation failed!"});
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Error));
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(pressed->element(), pressedElement0);

    log.clear();
    Communicate::instance().setQuiet();
    pressAt(ActionCSGSubtraction, AT_PRESSED);
    releaseAt(AT_RELEASED);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(Communicate::instance().takeQuiet()) << "the flag dropped its one message";
    EXPECT_EQ(history.count(), 0);
}

TEST_F(ViewBooleanActionsTest, AReleaseOverNothingOrOverThePressedObjectCombinesNothing)
{
    pressedAndReleased(OVERLAPPING);
    for (int32_t code : {ActionCSGUnion, ActionVoxUnion}) {
        for (const ivec2& at : {AT_NOTHING, AT_PRESSED}) {
            pressAt(code, AT_PRESSED);
            releaseAt(at);
            EXPECT_EQ(history.count(), 0) << code;
            EXPECT_EQ(view->interacting, 0);
        }
    }
    EXPECT_TRUE(voxelCalls.empty());
    EXPECT_EQ(pressed->element(), pressedElement0);
}

// The voxel actions hand both elements, their local placements, the pressed object's voxel size
// and the operation to the voxel Boolean, and its mesh replaces the pressed element.
TEST_F(ViewBooleanActionsTest, AVoxelBooleanCombinesBothElementsAtTheirPlacementsAsOneStep)
{
    const struct {
        int32_t code;
        const char* group;
    } cases[] = {
        {ActionVoxUnion, "Vox Union"}, {ActionVoxIntersection, "Vox Intersection"}, {ActionVoxSubtraction, "Vox Subtraction"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        SetUp();
        pressedAndReleased(OVERLAPPING);
        pressed->voxelSize = 0.05;
        released->voxelSize = 0.5;
        pressAt(c.code, AT_PRESSED);
        releaseAt(AT_RELEASED);
        ASSERT_EQ(voxelCalls.size(), 1u);
        const VoxelCall& call = voxelCalls.front();
        EXPECT_EQ(call.a, pressedElement0);
        EXPECT_EQ(call.b, releasedElement0);
        EXPECT_EQ(call.placementA, mat34());
        EXPECT_EQ(call.placementB, translationTransform(OVERLAPPING));
        EXPECT_EQ(call.voxelSize, 0.05);
        EXPECT_EQ(call.operation, c.code - ActionVoxUnion);
        EXPECT_EQ(call.componentA, -1);
        EXPECT_EQ(call.componentB, -1);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{c.group});
        EXPECT_EQ(pressed->element(), call.result);
        EXPECT_EQ(released->element(), releasedElement0);
        history.moveTo(-1);
        EXPECT_EQ(pressed->element(), pressedElement0);
        TearDown();
    }
}

// ---- the combining placements ---------------------------------------------------------------------

class ViewBooleanPlacementsTest : public ViewBooleanActionsTest {
protected:
    // The Tool box holds a cube; the press on the target cube at the origin places one copy per
    // given transform.
    void placeCopiesAt(const std::vector<dvec3>& offsets, Tool* toolBoxCube = nullptr)
    {
        target = meshTool();
        drawnAt(target, AT_PRESSED);
        targetElement0 = target->element();
        giveToolBox(toolBoxCube ? toolBoxCube : meshTool());
        view->symmetryTransforms.clear();
        for (const dvec3& offset : offsets)
            view->symmetryTransforms.push_back(translationTransform(offset));
    }

    void TearDown() override
    {
        delete box.activeTool;
        ViewBooleanActionsTest::TearDown();
    }

    Tool* target = nullptr;
    Element* targetElement0 = nullptr;
};

// One copy overlaps and one lies coplanar: the failing one is reported and left out, the other is
// combined by the code's operation, the copies go, and it is all one step.
TEST_F(ViewBooleanPlacementsTest, InsertedCopiesAreCombinedIntoTheTargetAndRemovedAsOneStep)
{
    const struct {
        int32_t code;
        double volume;
    } cases[] = {{ActionInsertCSGAdd, 2.0 - OVERLAP}, {ActionInsertCSGSub, 1.0 - OVERLAP}, {ActionInsertCSGSplit, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        placeCopiesAt({OVERLAPPING, COPLANAR});
        const std::vector<Tool*> before(Scene::instance().root->children.begin(), Scene::instance().root->children.end());
        QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
        pressAt(c.code, AT_PRESSED);
        releaseAt(AT_PRESSED);
        EXPECT_EQ(texts(log), std::vector<std::string>{"Some CSG operations failed!"});
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add Objects CSG"});
        EXPECT_FALSE(history.lastIsOpenGroup());
        EXPECT_NEAR(volumeOf(target), c.volume, 1e-6);
        EXPECT_TRUE(target->children.empty()) << "the copies are gone";
        EXPECT_EQ(checkToolTree(*Scene::instance().root), "");

        history.moveTo(-1);
        EXPECT_EQ(target->element(), targetElement0);
        EXPECT_TRUE(target->children.empty());
        EXPECT_EQ(std::vector<Tool*>(Scene::instance().root->children.begin(), Scene::instance().root->children.end()),
                  before);
        EXPECT_EQ(checkToolTree(*Scene::instance().root), "");
        TearDown();
    }
}

// The combining placement closes the group its insert opened, never one opened around it, also
// when the press found no object to combine with.
TEST_F(ViewBooleanPlacementsTest, TheCombinationClosesOnlyTheGroupItsInsertOpened)
{
    placeCopiesAt({OVERLAPPING});
    pressAt(ActionInsertCSGAdd, AT_NOTHING);
    history.openGroup("Draw", false);
    releaseAt(AT_NOTHING);
    EXPECT_TRUE(history.lastIsOpenGroup()) << "the enclosing group stays open";
    history.closeGroup();
    ASSERT_EQ(historyStepNames(), std::vector<std::string>{"Draw"});
    const auto* draw = static_cast<const SuperCommand*>(history.last());
    ASSERT_EQ(draw->commands.size(), 1u);
    EXPECT_EQ(draw->commands.front()->name(), "Add Objects CSG");
    EXPECT_EQ(Scene::instance().root->children.size(), 2u) << "without a target the copy stays";
}

// The voxel placements fold every copy into the target in turn (the running mesh, the copy's
// element at its local matrix), take the insertion back, and replace the target's element.
TEST_F(ViewBooleanPlacementsTest, VoxelPlacementsFoldTheCopiesAndTakeTheInsertionBack)
{
    for (const auto& [code, operation] : {std::pair{ActionInsertVoxAdd, 0}, std::pair{ActionInsertVoxSub, 2}}) {
        SCOPED_TRACE(code);
        SetUp();
        placeCopiesAt({OVERLAPPING, COPLANAR});
        target->voxelSize = 0.25;
        pressAt(code, AT_PRESSED);
        releaseAt(AT_PRESSED);
        ASSERT_EQ(voxelCalls.size(), 2u);
        EXPECT_EQ(voxelCalls[0].a, targetElement0);
        EXPECT_EQ(voxelCalls[1].a, voxelCalls[0].result) << "the running mesh";
        EXPECT_EQ(voxelCalls[0].placementA, mat34());
        EXPECT_EQ(voxelCalls[0].placementB, translationTransform(OVERLAPPING));
        EXPECT_EQ(voxelCalls[1].placementB, translationTransform(COPLANAR));
        for (const VoxelCall& call : voxelCalls) {
            EXPECT_EQ(call.operation, operation);
            EXPECT_EQ(call.voxelSize, 0.25);
        }
        EXPECT_EQ(target->element(), voxelCalls[1].result);
        EXPECT_TRUE(target->children.empty()) << "the insertion is taken back";
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add Objects Vox"});
        EXPECT_EQ(view->interacting, 0);
        history.moveTo(-1);
        EXPECT_EQ(target->element(), targetElement0);
        EXPECT_TRUE(target->children.empty()) << "the copies do not come back";
        TearDown();
    }
}

TEST_F(ViewBooleanPlacementsTest, VoxelPlacementsOfCopiesWithoutElementKeepTheTarget)
{
    placeCopiesAt({OVERLAPPING}, new Tool(Shared<Element>(), mat34(), mat34(), Material()));
    pressAt(ActionInsertVoxAdd, AT_PRESSED);
    releaseAt(AT_PRESSED);
    EXPECT_TRUE(voxelCalls.empty());
    EXPECT_EQ(target->element(), targetElement0);
    EXPECT_TRUE(target->children.empty()) << "the insertion is still taken back";
    EXPECT_EQ(history.index, -1);
}

} // namespace
} // namespace tav::test
