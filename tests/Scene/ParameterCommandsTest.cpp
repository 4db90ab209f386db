// Undo commands of object parameters: transforms, materials, shared elements and gears; what
// each restores and which of them merge.

#include "Scene/SceneEditFixtures.h"

#include "Scene/GroupedEdits.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Tools/Gear.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using ParameterCommandsTest = SceneTest;

mat34 translation(double x)
{
    mat34 m;
    m.setTranslation(dvec3(x, 0, 0));
    return m;
}

TEST_F(ParameterCommandsTest, TransformCommandsRestoreEveryObjectsTransformAndPivot)
{
    Tool* a = addToRoot();
    Tool* b = addToRoot();
    a->pivot = translation(1);
    auto command = std::make_unique<CommandTransformObjects>(std::vector<Tool*>{a, b});
    a->transform = translation(5);
    a->pivot = translation(6);
    b->transform = translation(7);
    history.pushCommand(std::move(command));
    EXPECT_EQ(history.last()->name(), "Transform Objects");
    history.moveTo(history.index - 1);
    EXPECT_EQ(a->transform, mat34());
    EXPECT_EQ(a->pivot, translation(1));
    EXPECT_EQ(b->transform, mat34());
    history.moveTo(history.index + 1);
    EXPECT_EQ(a->pivot, translation(6));
    EXPECT_EQ(b->transform, translation(7));

    // While recording is off, nothing is collected.
    history.recording = false;
    EXPECT_TRUE(CommandTransformObjects({a, b}).objects.empty());
    history.recording = true;
}

TEST_F(ParameterCommandsTest, MaterialCommandsMergeForTheSameObject)
{
    Tool* a = addToRoot();
    Tool* b = addToRoot();
    const Material original = a->material;
    history.clearCommands();
    for (float alpha : {40.0f, 30.0f}) {
        auto command = std::make_unique<CommandMaterialObject>(a, true);
        a->material.setAlphaPercent(alpha);
        history.pushCommand(std::move(command));
    }
    EXPECT_EQ(history.count(), 1);
    history.pushCommand(std::make_unique<CommandMaterialObject>(b, true));
    history.pushCommand(std::make_unique<CommandMaterialObject>(b, false));
    EXPECT_EQ(history.count(), 3);
    history.moveTo(-1);
    EXPECT_EQ(a->material, original);
    EXPECT_EQ(entry(0)->name(), "Objects Material");
}

// The sharers of an element and the pick targets are found in the scene's instance lists: these
// tests use the program's scene.
class ReplaceElementTest : public SceneEditTest {
protected:
    ReplaceElementTest() : SceneEditTest(Scene::instance()) {}
};

TEST_F(ReplaceElementTest, EveryToolSharingTheElementTakesTheNewOne)
{
    const Shared<Element> old = elementOfKind(ElementKindMesh);
    const Shared<Element> other = elementOfKind(ElementKindMesh);
    std::vector<Tool*> sharers;
    for (int i = 0; i < 3; ++i)
        sharers.push_back(scene.root->addChild(newTool(old)));
    Tool* bystander = scene.root->addChild(newTool(other));
    Tool* group = scene.root->addChild(newTool());
    scene.rebuildInstances(false);

    const Shared<Element> replacement = elementOfKind(ElementKindMesh);
    history.pushCommand(std::make_unique<CommandReplaceElement>(sharers[1], replacement));
    for (Tool* tool : sharers)
        EXPECT_EQ(tool->element(), replacement.object);
    EXPECT_EQ(bystander->element(), other.object);
    history.moveTo(history.index - 1);
    for (Tool* tool : sharers)
        EXPECT_EQ(tool->element(), old.object);
    history.moveTo(history.index + 1);
    for (Tool* tool : sharers)
        EXPECT_EQ(tool->element(), replacement.object);
    EXPECT_EQ(*old.count, 2); // the test's handle and the command's, for undo
    EXPECT_EQ(history.last()->name(), "Replace Element");

    // A tool without element shares it with nobody, and a tool outside the lists still gets it.
    history.pushCommand(std::make_unique<CommandReplaceElement>(group, old));
    EXPECT_EQ(group->element(), old.object);
    EXPECT_EQ(bystander->element(), other.object);
    EXPECT_EQ(sharers[0]->element(), replacement.object);
}

TEST_F(ReplaceElementTest, AddedObjectsAreOneStepUnderThePickTarget)
{
    Tool* target = scene.root->addChild(newTool(elementOfKind(ElementKindMesh)));
    scene.rebuildInstances(false);
    std::unique_ptr<Tool> palette(newTool());
    history.clearCommands();
    std::vector<Tool*> result;
    addObjectsWithHistory(result, scene.toolIndex(target), palette.get(), mat34(), {mat34(), mat34()}, 3, false, false);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(target->children, std::deque<Tool*>(result.begin(), result.end()));
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->name(), "Add Objects");
    history.moveTo(-1);
    EXPECT_TRUE(target->children.empty());
}

TEST_F(ParameterCommandsTest, GearEditsMergeAndRebuildTheGear)
{
    Gear* gear =
        static_cast<Gear*>(root->addChild(new Gear(1, 0.8f, 0.95f, 1.05f, 0.2f, 0, mat34(), mat34(), Material())));
    EXPECT_EQ(gear->teeth, 2);
    EXPECT_FLOAT_EQ(gear->rotationMultiplier, 0.5f);
    history.clearCommands();
    for (int teeth : {10, 20}) {
        history.pushCommand(std::make_unique<CommandGearSave>(gear));
        gear->teeth = teeth;
        gear->innerRadius += 0.1f;
        gear->buildMesh();
    }
    EXPECT_EQ(history.count(), 1);
    EXPECT_FLOAT_EQ(gear->rotationMultiplier, 0.05f);
    history.moveTo(-1);
    EXPECT_EQ(gear->teeth, 2);
    EXPECT_FLOAT_EQ(gear->innerRadius, 0.8f);
    EXPECT_FLOAT_EQ(gear->rotationMultiplier, 0.5f);
    history.moveTo(0);
    EXPECT_EQ(gear->teeth, 20);
    EXPECT_FLOAT_EQ(gear->rotationMultiplier, 0.05f);
    EXPECT_EQ(history.current()->name(), "Gear Parameters");

    // Another gear is another step; a mirrored gear keeps turning the other way.
    Gear* other = static_cast<Gear*>(gear->clone(false, mat34(), mat34()));
    root->addChild(other);
    other->rotationMultiplier = -1.0f;
    history.pushCommand(std::make_unique<CommandGearSave>(other));
    other->teeth = 4;
    other->buildMesh();
    EXPECT_FLOAT_EQ(other->rotationMultiplier, -0.25f);
    EXPECT_EQ(other->type(), Tool::TypeGear);
    EXPECT_GT(history.count(), 1);
}

} // namespace
} // namespace tav::test
