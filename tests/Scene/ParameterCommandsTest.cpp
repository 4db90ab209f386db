// Undo commands of object parameters: transforms, materials, shared elements and gears; what
// each restores and which of them merge; and the view's commands of link rings, two-target pairs
// and the draw tool.

#include "Scene/SceneEditFixtures.h"

#include "OpenGL/ToolViews/DrawTool.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/ParameterCommands.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/BiTool/BiToolTargets.h"
#include "Scene/Tools/Gear.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tav::test {
namespace {

using ParameterCommandsTest = SceneTest;

// Gives a matrix that differs from the default one just by an offset of x along the first axis.
// The test picks a different x for each value, so a pivot handed back as a transform, or one
// object's matrix handed to the other, shows up in the comparison.
mat34 translation(double x)
{
    mat34 m;
    m.setTranslation(dvec3(x, 0, 0));
    return m;
}

// Builds the command while the objects still have their old matrices, changes them directly and
// then pushes the command. The constructor therefore has to take the old values, and undo and redo
// have to swap them for both objects and both matrices.
TEST_F(ParameterCommandsTest, TransformCommandsRestoreEveryObjectsTransformAndPivot)
{
    Tool* a = addToRoot();
    Tool* b = addToRoot();
    // A pivot other than the default, set before the command is built: undo must bring back
    // translation(1) and not simply reset the pivot to a default matrix.
    a->pivot = translation(1);
    auto command = std::make_unique<CommandTransformObjects>(std::vector<Tool*>{a, b});
    a->transform = translation(5);
    a->pivot = translation(6);
    b->transform = translation(7);
    history.pushCommand(std::move(command));
    EXPECT_EQ(history.last()->name(), "Transform Objects");
    // The history's index is the place of the last done step, so one less undoes that step and one
    // more redoes it. Place -1, used in other tests, lies before the first step.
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

// Two edits of one object's material made with the flag true become one step. A different object,
// or the flag false, starts a new one, so the four commands pushed here leave three steps.
TEST_F(ParameterCommandsTest, MaterialCommandsMergeForTheSameObject)
{
    Tool* a = addToRoot();
    Tool* b = addToRoot();
    const Material original = a->material;
    history.clearCommands();
    for (float alpha : {40.0f, 30.0f}) {
        // Each command is built before its own change, so the second one starts from an alpha of
        // 40. After the merge the step must keep the first command's state, or undo would stop at
        // 40 instead of the original material.
        auto command = std::make_unique<CommandMaterialObject>(a, true);
        a->material.setAlphaPercent(alpha);
        history.pushCommand(std::move(command));
    }
    EXPECT_EQ(history.count(), 1);
    history.pushCommand(std::make_unique<CommandMaterialObject>(b, true));
    // Same object as the command before it, but with the flag false, which alone keeps the two
    // apart and brings the count to 3.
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

// Replaces the element through one of three tools that share it and checks that all three follow
// on push, undo and redo, while a tool with another element of the same kind stays as it was.
TEST_F(ReplaceElementTest, EveryToolSharingTheElementTakesTheNewOne)
{
    const Shared<Element> old = elementOfKind(ElementKindMesh);
    const Shared<Element> other = elementOfKind(ElementKindMesh);
    std::vector<Tool*> sharers;
    for (int i = 0; i < 3; ++i)
        sharers.push_back(scene.root->addChild(newTool(old)));
    Tool* bystander = scene.root->addChild(newTool(other));
    Tool* group = scene.root->addChild(newTool());
    // The command looks for sharers in the instance lists, so the lists must be rebuilt after the
    // tools are added and before the command is built.
    scene.rebuildInstances(false);

    const Shared<Element> replacement = elementOfKind(ElementKindMesh);
    // The middle sharer is named, so tools both before and after it among the root's children have
    // to be found. No separate apply call is needed: the new element is in place once the command
    // has been pushed.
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

// Adds copies of a tool from outside the scene under the tool that a pick id names. Two matrices
// in the list give two copies, yet the history holds a single step, and undoing it takes both
// away.
TEST_F(ReplaceElementTest, AddedObjectsAreOneStepUnderThePickTarget)
{
    Tool* target = scene.root->addChild(newTool(elementOfKind(ElementKindMesh)));
    // Must come before toolIndex below, because the target is looked up by its index in the
    // instance lists.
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

// Checks that gear edits in a row merge into one step and that the rotation multiplier follows the
// tooth count through building, undo and redo.
TEST_F(ParameterCommandsTest, GearEditsMergeAndRebuildTheGear)
{
    Gear* gear =
        static_cast<Gear*>(root->addChild(new Gear(1, 0.8f, 0.95f, 1.05f, 0.2f, 0, mat34(), mat34(), Material())));
    // The gear was asked for 1 tooth and is built with 2, the least it takes here. Its multiplier
    // is one over the tooth count, so 1 / 2 = 0.5.
    EXPECT_EQ(gear->teeth, 2);
    EXPECT_FLOAT_EQ(gear->rotationMultiplier, 0.5f);
    history.clearCommands();
    for (int teeth : {10, 20}) {
        // The command saves the gear before the edit. The second one merges into the first, so the
        // step runs from 2 teeth and radius 0.8 straight to 20 teeth, with multiplier 1 / 20 =
        // 0.05; the 10 teeth between are no stop of their own.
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
    // The negative sign stands for the mirrored gear. buildMesh works out the size anew from the
    // teeth but keeps the sign: with 4 teeth, -1 becomes -0.25.
    other->rotationMultiplier = -1.0f;
    history.pushCommand(std::make_unique<CommandGearSave>(other));
    other->teeth = 4;
    other->buildMesh();
    EXPECT_FLOAT_EQ(other->rotationMultiplier, -0.25f);
    EXPECT_EQ(other->type(), Tool::TypeGear);
    // A lower bound and not an exact count, since adding the clone to the root after the last
    // clearing may be recorded as well.
    EXPECT_GT(history.count(), 1);
}

// ---- the per-object family over pick ids ---------------------------------------------------------

// A ring of two selected tools under the root and a bystander, in the program's scene.
class ObjectFamilyTest : public ReplaceElementTest {
protected:
    // The bystander is selected like a and b but stays out of their ring, so a command that went
    // by selection alone would wrongly take it. The lists are rebuilt once the tools exist, to
    // give them pick ids, and the history is cleared last so that tests count just their own
    // steps.
    void SetUp() override
    {
        ReplaceElementTest::SetUp();
        a = scene.root->addChild(newTool());
        b = scene.root->addChild(newTool());
        bystander = scene.root->addChild(newTool());
        for (Tool* tool : {a, b, bystander})
            tool->setSelected(true);
        a->link(b);
        scene.rebuildInstances(false);
        history.clearCommands();
    }

    // Returns the targets by value so that a test can compare them, order included, in one
    // expression. Pick id 0 stands for the root; links follows the ring, sameParent keeps to tools
    // beside the picked one, and withChildren adds what lies below each target.
    std::vector<Tool*> collect(int32_t id, bool links, bool sameParent, bool withChildren) const
    {
        std::vector<Tool*> out;
        scene.collectInstanceTools(out, id, links, sameParent, withChildren);
        return out;
    }

    Tool* a = nullptr;
    Tool* b = nullptr;
    Tool* bystander = nullptr;
};

// One command class with what is needed to test it: make builds the command for a pick id before
// the change, change writes the new value straight into a tool, and read gives the values to
// compare. read must cover every field that change writes, or a field that undo forgets would go
// unnoticed.
struct FamilyRow {
    const char* name;
    int32_t kind;
    std::function<std::unique_ptr<CommandChangeObjects>(int32_t pickId)> make;
    std::function<std::vector<double>(const Tool&)> read;
    std::function<void(Tool&, double)> change;
};

std::vector<double> tripleOf(const vec3& v) { return {v.x, v.y, v.z}; }

const std::vector<FamilyRow>& familyRows()
{
    // Built once and shared by later calls. The functions in the rows capture nothing, so the
    // table can safely outlive the test that first asks for it.
    static const std::vector<FamilyRow> rows = {
        {"Transform Objects", 47,
         [](int32_t id) { return std::make_unique<CommandTransformObjects>(id, true, false, false); },
         [](const Tool& t) {
             return std::vector<double>{t.transform.m[9], t.pivot.m[10]};
         },
         [](Tool& t, double v) {
             // The two matrices get opposite values at different places, so a command that saved
             // just one of them, or mixed them up, fails the comparison.
             t.transform.m[9] = v;
             t.pivot.m[10] = -v;
         }},
        {"Constrain Rotation", 48,
         [](int32_t id) { return std::make_unique<CommandConstrainRotationObjects>(id, true, false); },
         [](const Tool& t) { return tripleOf(t.rotationConstraint); },
         [](Tool& t, double v) { t.rotationConstraint = vec3(0, float(v), 1); }},
        {"Constrain Translation", 50,
         [](int32_t id) { return std::make_unique<CommandConstrainTranslationObjects>(id, true, false); },
         [](const Tool& t) { return tripleOf(t.translationConstraint); },
         [](Tool& t, double v) { t.translationConstraint = vec3(float(v), 0, 0); }},
        {"Rotation Multiplier", 51,
         [](int32_t id) { return std::make_unique<CommandRotationMultiplierObjects>(id, true, false); },
         [](const Tool& t) { return std::vector<double>{t.rotationMultiplier}; },
         [](Tool& t, double v) { t.rotationMultiplier = float(v); }},
        {"Objects Material", 52, [](int32_t id) { return std::make_unique<CommandMaterialObjects>(id, true, false); },
         [](const Tool& t) {
             return std::vector<double>{double(t.material.words[0]), double(t.material.words[3]), t.material.value,
                                        double(t.material.flags)};
         },
         [](Tool& t, double v) {
             t.material.words[0] = uint32_t(v);
             t.material.words[3] = 7;
             t.material.value = float(v);
             // Sets one flag and leaves the others, so the material's flags before and after
             // differ in that bit alone.
             t.material.flags |= Material::FlagEmissive;
         }},
        {"Objects Speed", 53, [](int32_t id) { return std::make_unique<CommandSpeedObjects>(id, true, false); },
         [](const Tool& t) { return std::vector<double>{t.speed}; }, [](Tool& t, double v) { t.speed = v; }},
        {"Objects Delay", 54, [](int32_t id) { return std::make_unique<CommandDelayObjects>(id, true, false); },
         [](const Tool& t) { return std::vector<double>{t.delay}; }, [](Tool& t, double v) { t.delay = v; }},
        {"Flip Normals Objects", 55,
         [](int32_t id) { return std::make_unique<CommandFlipNormalsObjects>(id, true, false); },
         [](const Tool& t) { return std::vector<double>{double(t.material.flags)}; },
         [](Tool& t, double) { t.material.flags ^= Material::FlagFlipped; }},
    };
    return rows;
}

// Runs each row through the same course: build the command, change the ring, push, undo, redo, add
// a second step and undo that, and finally build commands while the history takes none.
TEST_F(ObjectFamilyTest, EveryCommandExchangesTheValuesOfItsObjectsOnUndoAndRedo)
{
    for (const FamilyRow& row : familyRows()) {
        SCOPED_TRACE(row.name);
        history.clearCommands();
        // Read afresh for each row, because the tools keep the values that earlier rows left in
        // them; the flags row, for one, starts with the flag that the material row set.
        const std::vector<double> beforeA = row.read(*a), beforeB = row.read(*b),
                                  beforeBystander = row.read(*bystander);
        // b is picked although a was linked first: the ring is walked from the picked tool, which
        // gives b, then a.
        std::unique_ptr<CommandChangeObjects> command = row.make(scene.toolIndex(b));
        EXPECT_EQ(command->objects, (std::vector<Tool*>{b, a})) << "the selected ring, the picked tool first";
        EXPECT_EQ(command->kind, row.kind);
        EXPECT_EQ(command->name(), row.name);
        EXPECT_TRUE(command->done);
        EXPECT_FALSE(command->mergeable);
        row.change(*a, 3.0);
        row.change(*b, 3.0);
        const std::vector<double> afterA = row.read(*a), afterB = row.read(*b);
        // If the change left the value as it was, the undo checks below would pass without proving
        // anything, so the test stops here.
        ASSERT_NE(afterA, beforeA);
        history.pushCommand(std::move(command));

        history.moveTo(-1);
        EXPECT_EQ(row.read(*a), beforeA);
        EXPECT_EQ(row.read(*b), beforeB);
        EXPECT_FALSE(history.last()->done);
        history.moveTo(0);
        EXPECT_EQ(row.read(*a), afterA);
        EXPECT_EQ(row.read(*b), afterB);
        EXPECT_TRUE(history.last()->done);
        EXPECT_EQ(row.read(*bystander), beforeBystander);

        // The same change again on the same objects is a second step, and undoes to the first's.
        history.pushCommand(row.make(scene.toolIndex(a)));
        // Here the change comes after the push. The command took the old value when it was built,
        // and it picks up the new one from the tool when it is undone, so the order of change and
        // push makes no difference.
        row.change(*a, 5.0);
        EXPECT_EQ(history.count(), 2);
        // Undoes the second step alone, so a goes back from the value for 5 to the one for 3 and
        // not to the row's start.
        history.moveTo(0);
        EXPECT_EQ(row.read(*a), afterA);

        history.recording = false;
        EXPECT_TRUE(row.make(scene.toolIndex(a))->objects.empty());
        history.recording = true;
        // Recording and enabled are two separate switches, and either one turned off leaves a new
        // command without objects. Both are turned on again for the next row.
        history.enabled = false;
        EXPECT_TRUE(row.make(scene.toolIndex(a))->objects.empty());
        history.enabled = true;
    }
}

// Checks which tools a pick id leads to, and in which order, for the different settings of links,
// sameParent and withChildren.
TEST_F(ObjectFamilyTest, TargetsAreCollectedFromThePickId)
{
    Tool* group = scene.root->addChild(newTool());
    Tool* c = group->addChild(newTool());
    c->setSelected(true);
    // Linking puts the new member right after a, so the ring now runs a, c, b. c sits under the
    // group, which is what tells the sameParent case below from the plain one.
    a->link(c);
    Tool* grandChild = a->addChild(newTool());
    scene.rebuildInstances(false);

    EXPECT_EQ(collect(0, false, false, false), std::vector<Tool*>{scene.root.get()});
    EXPECT_EQ(collect(0, false, false, true).size(), 7u) << "the root and every tool below it";
    EXPECT_EQ(collect(scene.toolIndex(a), false, false, false), std::vector<Tool*>{a});
    EXPECT_EQ(collect(scene.toolIndex(a), true, false, false), (std::vector<Tool*>{a, c, b}));
    EXPECT_EQ(collect(scene.toolIndex(a), true, true, false), (std::vector<Tool*>{a, b})) << "beside a only";
    b->setSelectedFlag(false);
    EXPECT_EQ(collect(scene.toolIndex(a), true, false, false), (std::vector<Tool*>{a, c})) << "selected only";
    b->setSelectedFlag(true);
    // Each ring member is followed at once by the tools below it. The grandchild was never
    // selected: selection decides about ring members, not about what lies under them.
    EXPECT_EQ(collect(scene.toolIndex(a), true, false, true), (std::vector<Tool*>{a, grandChild, c, b}));

    // A ring member below another is listed once, at its first place: an exchange run twice on it
    // would hand the new value back.
    Tool* below = grandChild->addChild(newTool());
    below->setSelected(true);
    // Makes below a target in two ways: as the ring member after a and as a descendant of a
    // through the grandchild.
    a->link(below);
    scene.rebuildInstances(false);
    const std::vector<Tool*> targets = collect(scene.toolIndex(a), true, false, true);
    EXPECT_EQ(targets, (std::vector<Tool*>{a, grandChild, below, c, b}));

    history.clearCommands();
    auto transform = std::make_unique<CommandTransformObjects>(scene.toolIndex(a), true, false, true);
    EXPECT_EQ(transform->objects, targets);
    below->transform.m[9] = 4.0;
    history.pushCommand(std::move(transform));
    history.moveTo(-1);
    EXPECT_EQ(below->transform, mat34()) << "restored once";
    history.moveTo(0);
    EXPECT_EQ(below->transform.m[9], 4.0);
}

// The view's commands that are no per-object value, each made in the done state after its change:
// undo gives back the state before it and redo the state after, and a second one of the same class
// is a second step.
struct ViewCommandRow {
    const char* name;
    int32_t kind;
    std::function<void()> prepare; // the state the command starts from
    // Makes the change as the program does (the tree's commands apply themselves) and gives its
    // command.
    std::function<std::unique_ptr<Command>()> make;
    // Gives the state as addresses, so rings, targets, the draw tool and elements all compare in
    // the same way, by which object is meant and not by its content.
    std::function<std::vector<const void*>()> read;
};

// Takes each row from a prepared state through its command, undo, redo and a second undo, then
// repeats the change to see that it makes a step of its own. State set by a row is put back at its
// end so that the next one starts clean.
TEST_F(ObjectFamilyTest, TheViewsOtherCommandsGiveBackTheStateBeforeAndAfterThem)
{
    auto* t0 = static_cast<BiToolSimple*>(scene.root->addChild(new BiToolSimple()));
    auto* t1 = static_cast<BiToolSimple*>(scene.root->addChild(new BiToolSimple()));
    // Owned by the test and not by the scene, and declared outside the loop so that it outlives
    // every step that refers to it.
    const std::unique_ptr<Tool> slotted(newTool());
    const auto ringOf = [&] { return std::vector<const void*>{a->linkNext, b->linkNext, bystander->linkNext}; };
    // Writes the links directly, so that preparing a row adds no step to the history. A tool that
    // is linked to nobody points to itself.
    const auto aWithBAndBystanderAlone = [&] {
        a->linkNext = b;
        b->linkNext = a;
        bystander->linkNext = bystander;
    };
    const auto targets = [&] { return std::vector<const void*>{t0->target, t1->target}; };
    const auto slot = [] { return std::vector<const void*>{drawTool}; };
    const Shared<Element> shared = elementOfKind(ElementKindMesh);
    const ViewCommandRow rows[] = {
        {"Link Objects", 19, aWithBAndBystanderAlone,
         [&] {
             auto link = std::make_unique<CommandObjectLink>(a, bystander);
             // Building the command changes nothing yet; redo makes the link and leaves the
             // command done, as the checks after make expect.
             link->redo();
             return link;
         },
         ringOf},
        {"Unlink Object", 20, aWithBAndBystanderAlone,
         [&] {
             // Links run one way, so the command is also given the tool that points to b; that
             // tool's link has to change when b leaves the ring.
             auto unlink = std::make_unique<CommandObjectUnlink>(b, b->linkPredecessor());
             unlink->redo();
             return unlink;
         },
         ringOf},
        {"Set Targets", 14, [&] { t0->target = t1->target = nullptr; },
         [&] { return std::make_unique<CommandBiObjectSetTargets>(t0, t1); }, targets},
        {"Reset Targets", 15,
         [&] {
             t0->target = t1;
             t1->target = t0;
         },
         [&] { return std::make_unique<CommandBiObjectResetTargets>(t0); }, targets},
        {"Set Draw Tool", 8, [] { drawTool = nullptr; },
         [&] {
             // The slot is filled before the command is built, so the command records a change
             // that has already happened. Undo must still give back the empty slot.
             drawTool = slotted.get();
             return std::make_unique<CommandSetDrawTool>();
         },
         slot},
        {"Reset Draw Tool", 9,
         [] {
             // A draw tool outside the scene, whose creation is no step of its own.
             RecordingPause pause;
             drawTool = newTool();
         },
         [] { return std::make_unique<CommandResetDrawTool>(); }, slot},
        {"Unique Element", 58, [&] { a->setSharedElement(shared); },
         [&] {
             // The copy is made here and handed over to the command, and apply puts it into a.
             // From then on undo and redo exchange the copy and the shared element.
             auto unique = std::make_unique<CommandUniqueElement>(a, Shared<Element>(shared->clone()));
             unique->apply();
             return unique;
         },
         [&] { return std::vector<const void*>{a->element()}; }},
    };
    for (const ViewCommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        history.clearCommands();
        row.prepare();
        const std::vector<const void*> before = row.read();
        std::unique_ptr<Command> command = row.make();
        const std::vector<const void*> after = row.read();
        EXPECT_NE(after, before);
        EXPECT_EQ(command->kind, row.kind);
        EXPECT_EQ(command->name(), row.name);
        EXPECT_TRUE(command->done);
        EXPECT_FALSE(command->mergeable);
        history.pushCommand(std::move(command));

        history.moveTo(-1);
        EXPECT_EQ(row.read(), before);
        EXPECT_FALSE(history.last()->done);
        history.moveTo(0);
        EXPECT_EQ(row.read(), after);
        EXPECT_TRUE(history.last()->done);
        // A second undo shows that redo kept the earlier state in the command and did not use it
        // up.
        history.moveTo(-1);
        EXPECT_EQ(row.read(), before) << "undone again";
        // Back to the done state, so that the next push is added after this step and does not meet
        // an undone one.
        history.moveTo(0);

        row.prepare();
        history.pushCommand(row.make());
        EXPECT_EQ(history.count(), 2);
        // The done Reset Draw Tool steps delete the tools they took out of the slot.
        history.clearCommands();
        // The slot belongs to the whole program, and after the Set Draw Tool row it still points
        // to a tool that this test owns and deletes.
        drawTool = nullptr;
        aWithBAndBystanderAlone();
    }
    a->setSharedElement(Shared<Element>());
}

// Follows the number of living elements to see who holds the private copy: a while the command is
// done, the command while it is undone, and nobody once both have let go.
TEST_F(ObjectFamilyTest, AUniqueElementIsExchangedAndReleasedWithItsCommand)
{
    const int elementsBefore = Element::COUNT;
    const Shared<Element> shared = elementOfKind(ElementKindMesh);
    a->setSharedElement(shared);
    // b shares the element too, so the test can tell that making a's element unique leaves the
    // other sharers alone.
    b->setSharedElement(shared);
    {
        auto command = std::make_unique<CommandUniqueElement>(a, Shared<Element>(shared->clone()));
        command->apply();
        history.pushCommand(std::move(command));
    }
    EXPECT_NE(a->element(), shared.object);
    EXPECT_EQ(b->element(), shared.object);
    EXPECT_EQ(history.last()->kind, 58);
    EXPECT_EQ(history.last()->name(), "Unique Element");
    history.moveTo(-1);
    EXPECT_EQ(a->element(), shared.object);
    // Two more than at the start: the shared element and the copy. a no longer uses the copy, but
    // redo will need it.
    EXPECT_EQ(Element::COUNT, elementsBefore + 2) << "the command holds the private copy";
    history.moveTo(0);
    EXPECT_NE(a->element(), shared.object);
    // Cleared while the command is done, so a is now the one holder of the copy, and taking a's
    // element away below destroys it. COUNT counts elements and not handles, so the shared one
    // adds 1 however many hold it.
    history.clearCommands();
    a->setSharedElement(Shared<Element>());
    EXPECT_EQ(Element::COUNT, elementsBefore + 1) << "only the test's handle is left";
}

} // namespace
} // namespace tav::test
