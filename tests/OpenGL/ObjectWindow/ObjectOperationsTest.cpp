// The object operations of the viewport, each compared with the scene before it: a chain of bones
// subdivided from either end, a lone bone, a group exploded, swept shapes by menu part and action,
// Sharpen on Clay, the remesher with fake programs, and a voxelize that yields no mesh.

#include "OpenGL/ObjectWindow/ObjectOperations.h"

#include "DataFolder.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/Settings.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Tube.h"
#include "Scene/SceneEditFixtures.h"
#include "Scene/Tools/Bone/Bone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Runs the viewport's object operations on small scenes and compares the tree, the elements and
// the history with what was there before. Operations expected to change something mostly go as
// lambdas through expectOneStepThatUndoes; for refusals the tests compare the tree state, the
// history count or the element pointer themselves. Besides their arguments, the operations depend
// on globals such as the open object editor, the menu part, the current action and the remesher's
// path, so these must be set before the call and put back afterwards.
struct BoneChain {
    Tool* A;
    Tool* B;
    Tool* C;
};

class ObjectOperationsTest : public SceneEditTest {
protected:
    ObjectOperationsTest() : SceneEditTest(Scene::instance()) {}
    void SetUp() override
    {
        SceneEditTest::SetUp();
        mainView = &view;
    }
    void TearDown() override
    {
        mainView = nullptr;
        // Reset here and not at the end of a test body, because a failed ASSERT leaves the body
        // early while TearDown still runs.
        gObjectEditorOpen = false;
        gUniqueTarget = 0;
        ActStruct::instance().setAction(savedSelected);
        SceneEditTest::TearDown();
    }

    Tool* placeBone(Tool* parent, const mat34& transform, const mat34& pivot)
    {
        return (parent ? parent : sceneRoot())->addChild(new Bone(transform, pivot, Material()));
    }

    // A at the origin, B at (4, 0, 0), C at (4, 4, 0) with scale 2.
    BoneChain threeBones()
    {
        Tool* A = placeBone(nullptr, mat34(), mat34());
        Tool* B = placeBone(A, mat34(), translationTransform(dvec3(4, 0, 0)));
        // Each pivot is measured from the parent bone, so the offsets add up: (4, 0, 0) + (0, 4,
        // 0) = (4, 4, 0). The scale sits in C's transform and does not move C itself.
        Tool* C = placeBone(B, diagonalTransform(2.0, dvec3()), translationTransform(dvec3(0, 4, 0)));
        return {A, B, C};
    }

    // The cast is unchecked: call this only when the newest history entry is a group.
    const SuperCommand& lastGroup() const { return *static_cast<const SuperCommand*>(history.last()); }

    GLView view;

private:
    // Read when the fixture is constructed, which gtest does anew for each test and before SetUp,
    // so it holds the action from before the test body changes it.
    int32_t savedSelected = ActStruct::instance().selected;
};

void expectBone(const Tool* bone, const dvec3& position, double scale, const std::string& what)
{
    // ASSERT returns from this helper only. It keeps a null bone from being followed below, while
    // the calling test goes on.
    ASSERT_TRUE(bone) << what;
    EXPECT_TRUE(bone->isBone()) << what;
    const mat34 W = bone->worldMatrix();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(W.translation()[i], position[i], 1e-12) << what << ", axis " << i;
    EXPECT_NEAR(matrixUniformScale(W.linear()), scale, 1e-12) << what;
}

TEST_F(ObjectOperationsTest, ABoneChainGetsAMiddleBoneInEveryLinkFromEitherEnd)
{
    // The second pass starts at B, the middle of the chain, and must still split the link to A
    // above it. Both passes share the same expectations.
    for (int from = 0; from < 2; ++from) {
        SCOPED_TRACE(from == 0 ? "from A" : "from B");
        const BoneChain chain = threeBones();
        expectOneStepThatUndoes([&] { subdivideObject(from == 0 ? chain.A : chain.B); }, "subdivide");
        EXPECT_EQ(history.last()->name(), "Subdivide bones");
        // A → N1 → B → N2 → C.
        ASSERT_EQ(chain.A->children.size(), 1u);
        const Tool* N1 = chain.A->children.front();
        ASSERT_EQ(N1->children, std::deque<Tool*>{chain.B});
        ASSERT_EQ(chain.B->children.size(), 1u);
        const Tool* N2 = chain.B->children.front();
        ASSERT_EQ(N2->children, std::deque<Tool*>{chain.C});
        expectBone(chain.A, dvec3(0, 0, 0), 1.0, "A");
        expectBone(N1, dvec3(2, 0, 0), 1.0, "N1: middle of A and B");
        // The middle is taken while B is still at (4, 0, 0): with C at (4, 4, 0) that gives (4, 2,
        // 0), and scales 1 and 2 give 1.5. Had B already moved to (3.5, 0.5, 0), the middle would
        // be (3.75, 2.25, 0), so the new bones must be placed before the old ones are smoothed.
        expectBone(N2, dvec3(4, 2, 0), 1.5, "N2: middle of B and C, mean scale");
        // Halfway from (4, 0, 0) to the middle (3, 1, 0) of its new neighbours.
        expectBone(chain.B, dvec3(3.5, 0.5, 0), 1.0, "B");
        // C keeps its world position and scale although B above it moved by (-0.5, 0.5, 0), so the
        // transforms below B have to make up for that move.
        expectBone(chain.C, dvec3(4, 4, 0), 2.0, "C");
        EXPECT_EQ(N2->worldMatrix().linear(), scaledMatrix(chain.B->worldMatrix().linear(), 1.5))
            << "the orientation of the parent end";
        EXPECT_EQ(N1->material.flags, 0x740u);
        history.moveTo(history.index - 1);
        ASSERT_EQ(chain.A->children, std::deque<Tool*>{chain.B});
        ASSERT_EQ(chain.B->children, std::deque<Tool*>{chain.C});
        // Empties the tree for the next pass, which builds its own chain; the pointers in this one
        // are not used again.
        scene.clearScene(false);
    }
}

TEST_F(ObjectOperationsTest, ALoneBoneChangesNothing)
{
    Tool* bone = placeBone(nullptr, mat34(), translationTransform(dvec3(1, 2, 3)));
    const std::vector<ToolState> before = treeState(*sceneRoot());
    // Cleared first, so that the last check shows the call itself asked for a redraw.
    view.redraw = 0;
    subdivideObject(bone);
    EXPECT_EQ(treeState(*sceneRoot()), before);
    EXPECT_EQ(lastGroup().label, "Subdivide bones");
    // The group is entered in the history even though no command went into it.
    EXPECT_TRUE(lastGroup().commands.empty());
    EXPECT_TRUE(view.redraw);
}

TEST_F(ObjectOperationsTest, AGroupExplodesUnderItsParentInOneStep)
{
    Tool* parent = place(nullptr, mat34());
    Tool* group = place(parent, mat34(), translationTransform(dvec3(0, 1, 0)));
    for (double x : {1.0, 2.0, 3.0})
        place(group, translationTransform(dvec3(x, 0, 0)));
    expectOneStepThatUndoes([&] { explodeObject(group); }, "explode");
    EXPECT_EQ(lastGroup().label, "Explode Object");
    EXPECT_EQ(lastGroup().commands.size(), 6u) << "an add and a delete per part; the group goes with its last part";
    ASSERT_EQ(parent->children.size(), 3u) << "the group is gone";
    for (size_t i = 0; i < 3; ++i) {
        // The group's offset has to pass into each part. The part placed at (2, 0, 0) in a group
        // at (0, 1, 0) must end at (2, 1, 0) directly under the parent.
        const mat34 W = parent->children[i]->worldMatrix();
        EXPECT_EQ(W.translation(), dvec3(double(i + 1), 1, 0)) << i;
    }

    // Nothing to explode: no history entry. An array's children are no parts of it.
    Tool* leaf = parent->children.front();
    Tool* array = sceneRoot()->addChild(new ArrayItem(nullptr));
    place(array, mat34());
    const std::vector<ToolState> before = treeState(*sceneRoot());
    const int count = history.count();
    explodeObject(leaf);
    explodeObject(array);
    EXPECT_EQ(history.count(), count);
    EXPECT_EQ(treeState(*sceneRoot()), before);
    explodeObject(nullptr);
    EXPECT_EQ(history.count(), count);
}

TEST_F(ObjectOperationsTest, SweptShapesSubdivideTheMenusPartOrBothOutsideSculpting)
{
    auto* tube = new Tube;
    tube->axis = Shared<Curve>(new Curve({vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0)}, false, 0));
    tube->section = Shared<Curve>(new Curve({vec3(0, 0, 0), vec3(0, 1, 0), vec3(0, 2, 0)}, false, 0));
    Tool* tool = place(nullptr, mat34());
    tool->setSharedElement(Shared<Element>(tube));
    // Reads both curves through the tube, so it follows edits and undo alike. Subdividing puts a
    // point into each gap, n points becoming 2n - 1: 3 gives 5, and 5 gives 9.
    const auto counts = [&] { return std::make_pair(tube->axis->points.size(), tube->section->points.size()); };
    using Counts = std::pair<size_t, size_t>;
    ASSERT_EQ(counts(), (Counts{3, 3}));

    gObjectEditorOpen = true;
    gUniqueTarget = 2;
    subdivideObject(tool);
    EXPECT_EQ(counts(), (Counts{3, 5})) << "menu part 2: the section alone";
    EXPECT_EQ(history.last()->name(), "Subdivide Curve");

    // gUniqueTarget stays at 2, but with the editor closed it no longer counts and the current
    // action decides.
    gObjectEditorOpen = false;
    ActStruct::instance().setAction(ActionInsert);
    subdivideObject(tool);
    EXPECT_EQ(counts(), (Counts{5, 9})) << "a tool action: both";
    EXPECT_EQ(lastGroup().label, "Subdivide Axis-Section");
    EXPECT_EQ(lastGroup().commands.size(), 2u);

    ActStruct::instance().setAction(ActionAdd);
    // With editSection false the axis is the edited curve: it goes from 5 to 9 points, and the
    // section keeps its 9.
    tube->editSection = false;
    subdivideObject(tool);
    EXPECT_EQ(counts(), (Counts{9, 9})) << "a sculpt action: the edited curve";
    // Index -1 lies before the first entry, so all three subdivisions are taken back at once.
    history.moveTo(-1);
    EXPECT_EQ(counts(), (Counts{3, 3}));
}

TEST_F(ObjectOperationsTest, SharpenOnClaySubdividesAsSubdivideDoes)
{
    const std::unique_ptr<Mesh> cubeMesh = buildMesh(cube());
    Tool* sharpened = place(nullptr, mat34());
    sharpened->setSharedElement(Shared<Element>(new Clay(*cubeMesh)));
    Tool* subdivided = place(nullptr, mat34());
    subdivided->setSharedElement(Shared<Element>(new Clay(*cubeMesh)));
    const Element* original = sharpened->element();

    expectOneStepThatUndoes([&] { sharpenElement(sharpened, 30.0f); }, "sharpen");
    EXPECT_EQ(lastGroup().label, "Subdivide Clay");
    subdivideObject(subdivided);
    EXPECT_EQ(lastGroup().label, "Subdivide Clay");
    for (Tool* tool : {sharpened, subdivided})
        ASSERT_EQ(tool->element()->Type(), ElementKindClay);
    expectSameRecords(*static_cast<Mesh*>(sharpened->element()), *static_cast<Mesh*>(subdivided->element()));
    // Two Clays that were both left alone would also match, so the face count has to grow as well.
    EXPECT_GT(static_cast<Mesh*>(sharpened->element())->faces.size(), cubeMesh->faces.size());
    // Takes back two entries, the subdivide and the sharpen. The pointer comparison asks for the
    // original element itself and not an equal copy.
    history.moveTo(history.index - 2);
    EXPECT_EQ(sharpened->element(), original);

    // A mesh marks its sharp edges and records nothing.
    Tool* mesh = place(nullptr, mat34());
    mesh->setSharedElement(Shared<Element>(buildMesh(cube()).release()));
    const int count = history.count();
    sharpenElement(mesh, 30.0f);
    EXPECT_EQ(history.count(), count);
    EXPECT_GT(sharpHalfEdges(*static_cast<Mesh*>(mesh->element())), 0);
}

TEST_F(ObjectOperationsTest, RetopologizingKeepsAClayAClayAndAFailureRecordsNothing)
{
    QTemporaryDir temporary;
    const std::string savedFolder = dataFolder;
    const std::string savedProgram = instantMeshesPath;
    dataFolder = temporary.path().toStdString() + "/";
    const std::string result = dataFolder + "result.obj";
    // A tetrahedron of four vertices and four triangles, which serves as the remesher's finished
    // output.
    std::ofstream(result) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    // Writes a shell script that stands in for the remesher, replacing the one from an earlier
    // call. The unnamed stream closes at the end of its statement, so the script is complete on
    // disk before it is run.
    const auto useRemesher = [&](const std::string& body) {
        instantMeshesPath = dataFolder + "remesher";
        std::ofstream(instantMeshesPath) << "#!/bin/sh\n" << body << "\n";
        // The stream creates the file without execute permission, and the script could not be
        // started without it.
        QFile::setPermissions(QString::fromStdString(instantMeshesPath),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const std::unique_ptr<Mesh> cubeMesh = buildMesh(cube());
    Tool* tool = place(nullptr, mat34());
    tool->setSharedElement(Shared<Element>(new Clay(*cubeMesh)));
    const Element* original = tool->element();

    // A non-zero exit code and no output file: the tool must keep its very element and the history
    // must not grow.
    useRemesher("exit 3");
    const int count = history.count();
    retopologizeObject(tool, 1);
    EXPECT_EQ(history.count(), count);
    EXPECT_EQ(tool->element(), original);

    // The script copies the tetrahedron to the path in its third argument, from which the
    // operation then reads the result.
    useRemesher("cp '" + result + "' \"$3\"");
    expectOneStepThatUndoes([&] { retopologizeObject(tool, 1); }, "retopologize");
    EXPECT_EQ(lastGroup().label, "Retopologize");
    ASSERT_EQ(tool->element()->Type(), ElementKindClay);
    // Four faces are those of the tetrahedron, so the new Clay was built from the file and not
    // from the old cube.
    EXPECT_EQ(static_cast<Mesh*>(tool->element())->faces.size(), 4u);
    dataFolder = savedFolder;
    instantMeshesPath = savedProgram;
}

TEST_F(ObjectOperationsTest, VoxelizingWithoutAVoxelMeshKeepsTheElement)
{
    Tool* tool = place(nullptr, mat34());
    tool->setSharedElement(Shared<Element>(buildMesh(cube()).release()));
    // A voxel size of 0 would make an endless grid: refused before any GPU work.
    tool->voxelSize = 0.0;
    const Element* original = tool->element();
    voxelizeObject(tool);
    // The same pointer, so the element was not even replaced by an equal one. As with the lone
    // bone, a labelled group without commands remains in the history.
    EXPECT_EQ(tool->element(), original);
    EXPECT_EQ(lastGroup().label, "Voxelize");
    EXPECT_TRUE(lastGroup().commands.empty());
}

} // namespace
} // namespace tav::test
