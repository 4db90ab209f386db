// Registering tools as custom tools, each one history step: a copy unlinked from its source, an
// SDF copy's priority and an element of its own inside the same step; and the asset task, which
// reports a missing file by lifting the block alone.

#include "BackgroundTasks.h"
#include "Communicate.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using CustomToolRegistrationTest = ToolBoxTest;

// The copy must stand alone: outside the source's link ring, yet sharing its element because the
// last argument is false. The source stays under root, still linked with its twin.
TEST_F(CustomToolRegistrationTest, ACloneLeavesTheSourceAndListsAnUnlinkedCopy)
{
    Tool* source = addToRoot(elementOfKind(0));
    source->transform = translationTransform(dvec3(1, 2, 3));
    Tool* linkedTwin = root->addChild(source->clone(false, mat34(), mat34()));
    // Emptied here so that the step names and the count below cover the registration alone.
    history.clearCommands();

    // Differs from the source's (1, 2, 3) so the checks can tell the two apart: the copy keeps (1,
    // 2, 3), while the entry's camera takes (4, 5, 6).
    const mat34 at = translationTransform(dvec3(4, 5, 6));
    registerCustomTool(true, source, at, false);
    // An assertion that stops the test, since the next line indexes the first entry.
    ASSERT_EQ(customTools().size(), 1u);
    Tool* copy = customTools()[0]->activeTool;
    EXPECT_NE(copy, source);
    EXPECT_EQ(source->Parent, root.get());
    EXPECT_TRUE(source->isLinkedWith(linkedTwin)) << "the source keeps its ring";
    EXPECT_FALSE(copy->isLinked());
    EXPECT_EQ(copy->transform, source->transform) << "the copy keeps the source's transform";
    EXPECT_EQ(copy->pivot, mat34());
    EXPECT_EQ(copy->element(), source->element()) << "without its own element it shares";
    EXPECT_EQ(customTools()[0]->camera.position, dvec3(4, 5, 6)) << "the view holds the transform";
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Register Tool"});

    // The count stays at the 1 left by the registration above.
    registerCustomTool(true, nullptr, at, false);
    EXPECT_EQ(history.count(), 1) << "nothing for no tool";
}

TEST_F(CustomToolRegistrationTest, AnSDFCopyTakesItsPriorityInTheSameStep)
{
    SDFPrimitive primitive;
    // Any value but 0 would do: the copy must end at 0 while the source still reads 7.
    primitive.priority = 7;
    std::unique_ptr<Tool> source(new SDFTool(primitive, mat34(), mat34(), Material()));
    history.clearCommands();

    registerCustomTool(true, source.get(), mat34(), false);
    ASSERT_EQ(customTools().size(), 1u);
    auto* copy = static_cast<SDFTool*>(customTools()[0]->activeTool);
    EXPECT_EQ(copy->priority(), 0);
    EXPECT_EQ(static_cast<SDFTool*>(source.get())->priority(), 7);
    // Giving the copy its priority adds no second step.
    EXPECT_EQ(history.count(), 1);

    // Index -1 is the state before the first step, so this undoes the single step at index 0.
    history.moveTo(-1);
    EXPECT_TRUE(customTools().empty()) << "one undo takes entry and priority back";
    history.clearCommands();
}

TEST_F(CustomToolRegistrationTest, WithItsOwnElementTheCopyKeepsItsGeometryWhenTheSourceIsEdited)
{
    Tool* source = addToRoot(Shared<Element>(buildMesh(cube()).release()));
    registerCustomTool(true, source, mat34(), true);
    ASSERT_EQ(customTools().size(), 1u);
    auto* own = dynamic_cast<Mesh*>(customTools()[0]->activeTool->element());
    ASSERT_TRUE(own);
    EXPECT_NE(own, source->element());
    // Taken by value, so the edit below cannot change it.
    const vec3 before = own->verts[0].pos;
    // Written straight into the source's mesh; were the element shared, the copy's first vertex
    // would read (9, 9, 9) too.
    static_cast<Mesh*>(source->element())->verts[0].pos = vec3(9, 9, 9);
    EXPECT_EQ(own->verts[0].pos, before);
}

TEST_F(CustomToolRegistrationTest, AnAssetThatCannotBeReadOnlyLiftsTheBlock)
{
    history.clearCommands();
    // A fresh, empty folder guarantees that the path below names no file.
    QTemporaryDir folder;
    // Both spies must exist before the call, because a spy records only signals emitted after it
    // is made.
    QSignalSpy done(&Communicate::instance(), &Communicate::DoneThread);
    QSignalSpy blocks(&Communicate::instance(), &Communicate::BlockAllActions);

    loadAssetTask((folder.path() + "/gone.obj").toStdString(), nullptr);
    EXPECT_EQ(done.count(), 0);
    ASSERT_EQ(blocks.count(), 1);
    // The one emission carries false, which lifts the block, and an empty string.
    EXPECT_FALSE(blocks.at(0).at(0).toBool());
    EXPECT_EQ(blocks.at(0).at(1).value<std::string>(), "");
    EXPECT_TRUE(customTools().empty());
    EXPECT_EQ(history.count(), 0);
}

} // namespace
} // namespace tav::test
