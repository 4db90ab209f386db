// The object window's sections drawn open on a headless GUI for real tools, and used through the
// places their items were drawn at: the rigid-body panel's type switch over linked bodies and its
// cloth switch, the sizes a panel edit gives linked bodies, a joint's motor shared by both ends and
// a control byte past the input names, a decal's limits in degrees, the simulated cloth's clamped
// gravity, simulate switch and attachment bits, the axis curve's detail, the conversions offered by
// kind, and voxelizing an SDF leaf through its tree's root.

#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ObjectWindow/ObjectMenuActions.h"
#include "OpenGL/ObjectWindow/ObjectPanels/RigidBodyEdits.h"
#include "OpenGL/ObjectWindow/ObjectWindow.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/PhysicsFixtures.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The key index SetUp maps to ImGui's Enter and type() presses through KeysDown. Both must use the
// same index, or a typed value would never be confirmed.
constexpr int ENTER_KEY = 13;

// ImGui keeps no widgets between frames, so a test acts by setting the pointer, button and open
// fields and then drawing frames: frame() copies them into ImGui's IO before NewFrame. Items are
// found through the rectangle recorded for their label, so a click works only on something an
// earlier frame has drawn.
class ObjectPanelsTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The display is wider than the 400 by 780 window that frame() places at its origin, which
        // leaves room at the right for a press that lands outside every section.
        context = createHeadlessGui(ImVec2(1000, 800));
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = ENTER_KEY;
        // The accordion group and the action queue are globals, so both are emptied here lest the
        // state of an earlier test decide which headers are open or what is queued.
        accordionA = AccordionGroup();
        uiActionQueue.clear();
    }
    void TearDown() override
    {
        ImGui::DestroyContext(context);
        uiActionQueue.clear();
        // These globals outlive the fixture: left set, the flag would make the next test's edits
        // reach linked bodies, and the target would still point at a tool of this test's scene.
        gModifyLinkedRigidBodies = false;
        gObjectMenuTarget = nullptr;
        PhysicsTest::TearDown();
    }

    // One frame of the tool's section, its header and the nested headers `open` drawn open.
    void frame(Tool& tool, ObjectSection section, const char* header)
    {
        ImGuiIO& io = ImGui::GetIO();
        // ImGui asserts a positive time step after its first frame, so a fixed sixtieth of a
        // second is given, which also keeps runs repeatable.
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = pointer;
        io.MouseDown[0] = left;
        io.MouseDown[1] = right;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 780));
        ImGui::Begin("Object", nullptr, ImGuiWindowFlags_NoDecoration);
        // GetID hashes a label with the current window's ID, so this has to come after Begin.
        // Writing 1 into the storage in each frame forces the headers open, whatever a click did
        // to them before.
        for (const char* label : open)
            ImGui::GetStateStorage()->SetInt(ImGui::GetID(label), 1);
        if (header)
            ImGui::GetStateStorage()->SetInt(ImGui::GetID(header), 1);
        // The layout is worked out again from the tool in each frame, so an edit made during one
        // frame can change which controls the next one shows.
        const ObjectWindowLayout layout = objectWindowLayout(describeObject(tool, false));
        int counter = 0;
        ObjectPanel panel{widget, tool, layout, counter};
        drawObjectSection(section, panel);
        ImGui::End();
        ImGui::Render();
    }
    void frames(Tool& tool, ObjectSection section, const char* header, int count)
    {
        for (int i = 0; i < count; ++i)
            frame(tool, section, header);
    }
    // The rectangle is (left, top, right, bottom), so a positive width means the item was drawn. A
    // label that was not drawn has to come back with an empty rectangle for this to hold.
    bool drawn(const std::string& label) const
    {
        const ImVec4 rect = objectWindowItemRect(label);
        return rect.z > rect.x;
    }
    // A press and release of the button on the item drawn under the label, frames between.
    void click(Tool& tool, ObjectSection section, const char* header, const std::string& label,
               bool rightButton = false)
    {
        // The first of four frames lays the item out so that its rectangle can be read; the others
        // hover, press and release. The action of a plain ImGui button comes with the release, in
        // the last one.
        frame(tool, section, header);
        const ImVec4 rect = objectWindowItemRect(label);
        // A failed ASSERT returns from this helper only, and the calling test carries on with the
        // click not made.
        ASSERT_GT(rect.z, rect.x) << label << " was not drawn";
        // The middle of the item: a rectangle from (10, 20) to (110, 40) gives (60, 30).
        pointer = ImVec2((rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f);
        // A frame with the pointer over the item and both buttons up, so that the next frame sees
        // a fresh press beginning on it.
        frame(tool, section, header);
        (rightButton ? right : left) = true;
        frame(tool, section, header);
        (rightButton ? right : left) = false;
        frame(tool, section, header);
    }
    // Ctrl+click on the field: its text input opens holding the shown value.
    std::string shownText(Tool& tool, ObjectSection section, const char* header, const std::string& label)
    {
        // Ctrl is held through all four frames of the click, because ImGui turns a drag or slider
        // field into a text input only when Ctrl is down at the press. It is released afterwards
        // so that later clicks are plain ones.
        ImGui::GetIO().KeyCtrl = true;
        click(tool, section, header, label);
        ImGui::GetIO().KeyCtrl = false;
        // ImGui's internal copy of the text as it was when the input became active. It belongs to
        // the context and not to one field, so if the field failed to open, this would give the
        // text of an earlier input, or an empty string if there was none.
        const ImVector<char>& text = ImGui::GetCurrentContext()->InputTextState.InitialTextA;
        return text.empty() ? std::string() : std::string(text.Data);
    }
    // Opening the field with Ctrl+click selects its whole text, so the characters typed here
    // replace the shown value and do not extend it. The string that shownText returns is not
    // needed.
    void type(Tool& tool, ObjectSection section, const char* header, const std::string& label, const std::string& text)
    {
        shownText(tool, section, header, label);
        for (char c : text)
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
        // The characters are consumed in a frame of their own before Enter goes down, so the
        // confirmation acts on the complete text.
        frame(tool, section, header);
        ImGui::GetIO().KeysDown[ENTER_KEY] = true;
        frame(tool, section, header);
        // Enter has to be seen released, or the next call of type() would find the key still held
        // and no new press would register.
        ImGui::GetIO().KeysDown[ENTER_KEY] = false;
        frame(tool, section, header);
    }

    // The linked-edit tests need bodies that are both linked and selected. This takes care of the
    // selection and leaves link() to the test.
    RigidBody* selectedBody(int32_t shape = ShapeBox)
    {
        RigidBody* made = body(mat34(), false, shape);
        made->setSelectedFlag(true);
        return made;
    }

    GLWidget widget{nullptr};
    ImGuiContext* context = nullptr;
    // Starts outside the window, so nothing is hovered until click() moves it. Afterwards it stays
    // where the last click left it, and later frames still hover that item.
    ImVec2 pointer = ImVec2(-1, -1);
    bool left = false;
    bool right = false;
    // Labels of headers nested inside the section. Only the pointers are stored, so the strings
    // must outlive the frames; string literals do.
    std::vector<const char*> open;
};

// ImGui hides what follows ## but hashes the whole string, so this must match the panel's own
// label exactly for frame() to open the right header.
const char* const RIGID_BODY = "Parameters##rigidbody";

TEST_F(ObjectPanelsTest, MakeStaticIsOneTypeStepForOneBodyAndOneGroupOverThreeLinkedOnes)
{
    RigidBody* lone = body(mat34());
    click(*lone, ObjectSection::RigidBodyParameters, RIGID_BODY, " Make Static");
    EXPECT_TRUE(lone->isStatic);
    ASSERT_NE(history.last(), nullptr);
    // With the linked flag off, the edit is a plain command, not a group holding one.
    EXPECT_FALSE(history.last()->isSuper());
    EXPECT_EQ(history.last()->name(), "RB Type");

    RigidBody* a = selectedBody();
    RigidBody* b = selectedBody();
    RigidBody* c = selectedBody();
    a->link(b);
    a->link(c);
    gModifyLinkedRigidBodies = true;
    click(*a, ObjectSection::RigidBodyParameters, RIGID_BODY, " Make Static");
    for (RigidBody* linked : {a, b, c})
        EXPECT_TRUE(linked->isStatic);
    // The click's last frame is the one that makes the bodies static, part way through drawing.
    // This further frame starts from a static body, so the drawn() checks below see the layout of
    // a static one.
    frame(*a, ObjectSection::RigidBodyParameters, RIGID_BODY);
    // The cast gives null for a plain command, so the assertion after it is what proves that the
    // step is a group.
    const auto* group = dynamic_cast<const SuperCommand*>(history.last());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), "RB Static");
    EXPECT_EQ(group->commands.size(), 3u);
    // A static body offers the way back, and no mass.
    EXPECT_TRUE(drawn(" Make Dynamic"));
    EXPECT_FALSE(drawn("Mass") || drawn(" Make Static") || drawn(" Reset Velocities"));
}

TEST_F(ObjectPanelsTest, AffectsClothTwiceLeavesTheCollidersAndTheHistoryAsTheyWere)
{
    RigidBody* made = body(mat34());
    // A copy of the whole set, so the comparison at the end also notices other bodies added or
    // lost, not just this one.
    const std::set<RigidBody*> colliders = gClothColliders;
    // Counted once the body exists, so that only the two clicks could change it. The equal count
    // at the end shows that the switch records no undo step.
    const int32_t count = history.count();
    click(*made, ObjectSection::RigidBodyParameters, RIGID_BODY, "Affects Cloth");
    EXPECT_TRUE(made->affectsCloth);
    EXPECT_EQ(gClothColliders.count(made), 1u);
    click(*made, ObjectSection::RigidBodyParameters, RIGID_BODY, "Affects Cloth");
    EXPECT_FALSE(made->affectsCloth);
    EXPECT_EQ(gClothColliders, colliders);
    EXPECT_EQ(history.count(), count);
}

TEST_F(ObjectPanelsTest, CtrlCouplesACapsulesRadiusAndHeightAndNeverBelowTheSmallestSize)
{
    struct Case {
        int32_t shape;
        int edited;
        float value;
        BodySizes expected;
    };
    const BodySizes stored = {0.3f, 0.5f, 0.7f, 0.01f};
    // For the capsule, radius plus height is held at the stored 0.3 + 0.5 = 0.8: a radius of 0.5
    // leaves a height of 0.3, and a height of 0.2 gives a radius of 0.6. A radius of 0.9 would
    // leave -0.1, so the height stops at 0.0001. Two spheres couple the first two sizes in the
    // same way, while the box and the cylinder change the edited size alone.
    const Case cases[] = {
        {ShapeCapsule, 0, 0.5f, {0.5f, 0.3f, 0.7f, 0.01f}},    {ShapeCapsule, 0, 0.9f, {0.9f, 0.0001f, 0.7f, 0.01f}},
        {ShapeCapsule, 1, 0.2f, {0.6f, 0.2f, 0.7f, 0.01f}},    {ShapeTwoSpheres, 0, 0.4f, {0.4f, 0.4f, 0.7f, 0.01f}},
        {ShapeTwoSpheres, 2, 0.1f, {0.3f, 0.5f, 0.1f, 0.01f}}, // R1 leaves H as it was
        {ShapeBox, 0, 0.9f, {0.9f, 0.5f, 0.7f, 0.01f}},        {ShapeCylinder, 1, 0.9f, {0.3f, 0.9f, 0.7f, 0.01f}},
    };
    for (const Case& c : cases) {
        // Only the edited size differs from the stored ones, as after a drag on one field. The
        // stored sizes are passed as well because the sum to keep comes from them.
        BodySizes sizes = stored;
        sizes[size_t(c.edited)] = c.value;
        const BodySizes coupled = coupledBodySizes(c.shape, stored, sizes, c.edited);
        // Compared with a tolerance, since sums and differences such as 0.3 + 0.5 - 0.9 are not
        // exact in float.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(coupled[i], c.expected[i], 1e-6f) << "shape " << c.shape << ", size " << c.edited << ", " << i;
    }
}

TEST_F(ObjectPanelsTest, EditedSizesReachLinkedBodiesOfTheShapeAndOnlyTheRadiusOfOthers)
{
    const BodySizes stored = {0.5f, 0.5f, 0.5f, 0.0f};
    EXPECT_EQ(bodySizeMask(stored, {0.5f, 0.5f, 0.5f, 0.2f}), (BodySizeMask{0, 0, 0, 1}));
    EXPECT_EQ(bodySizeMask(stored, {0.8f, 0.5f, 0.4f, 0.0f}), (BodySizeMask{1, 0, 1, 0}));

    RigidBody* box = selectedBody();
    RigidBody* linkedBox = selectedBody();
    RigidBody* sphere = selectedBody(ShapeSphere);
    box->link(linkedBox);
    box->link(sphere);
    const int32_t step = history.index;
    // Against the stored sizes this marks the first size and the last, the radius. The linked box
    // takes both, while the sphere, being of another shape, takes only the radius of 0.05 and
    // keeps its dimension of 0.5.
    const BodySizes edited = {0.8f, 0.5f, 0.5f, 0.05f};
    applyBodySizes(*box, edited, bodySizeMask(stored, edited), true);
    EXPECT_EQ(history.index, step + 1) << "one step";
    EXPECT_EQ(history.last()->name(), "RB Dimensions");
    for (RigidBody* b : {box, linkedBox}) {
        EXPECT_EQ(b->dimensions.x, 0.8f);
        EXPECT_EQ(b->radius, 0.05f);
    }
    EXPECT_EQ(sphere->dimensions.x, 0.5f);
    EXPECT_EQ(sphere->radius, 0.05f);

    // Without the linked edit one body alone, still in its group.
    applyBodySizes(*box, {0.9f, 0.5f, 0.5f, 0.05f}, {1, 0, 0, 0}, false);
    EXPECT_EQ(box->dimensions.x, 0.9f);
    // Still 0.8 from the linked edit above, so the 0.9 did not reach it.
    EXPECT_EQ(linkedBox->dimensions.x, 0.8f);
    // Unlike the type switch, a size edit of a single body is wrapped in a group too.
    EXPECT_TRUE(history.last()->isSuper());
}

const char* const CONSTRAINT = "Parameters##constraint";

TEST_F(ObjectPanelsTest, AMotorEditThroughOneEndShowsAtItsPartner)
{
    HingedPair joint = hingedPair();
    // Any value other than 5 would do here: the right click resets the velocity to 5, and a
    // different start shows that the click did it.
    joint.onA->params().object->motors[2].velocity = 2.0f;
    click(*joint.onA, ObjectSection::ConstraintParameters, CONSTRAINT, "Velocity", true);
    // Edited through one end and read through the other, which holds only if both ends refer to
    // the same joint object.
    EXPECT_EQ(joint.onB->params().object->motors[2].velocity, 5.0f);
    EXPECT_TRUE(drawn("Velocity") && drawn(" Set Start Transform"));
}

TEST_F(ObjectPanelsTest, TheJointKindChoosesTheControlsShown)
{
    struct Case {
        int32_t kind;
        bool motor;
    };
    // The six-dof joint comes right after the plane joint, which shows Velocity, so the case
    // passes only if drawn() has forgotten the rectangles of earlier frames.
    for (const Case& c : {Case{JointPoint, false}, Case{JointFixed, false}, Case{JointHinge, true},
                          Case{JointSlider, true}, Case{JointPlane, true}, Case{JointSixDof, false}}) {
        RigidBody* a = body(mat34());
        Constraint* onA = end(a, c.kind);
        frames(*onA, ObjectSection::ConstraintParameters, CONSTRAINT, 2);
        EXPECT_EQ(drawn("Velocity"), c.motor) << "kind " << c.kind;
        EXPECT_TRUE(drawn(" Set Start Transform")) << "kind " << c.kind;
    }
}

TEST_F(ObjectPanelsTest, AControlPastTheInputNamesIsKeptWhenTheListClosesWithoutAChoice)
{
    HingedPair joint = hingedPair();
    ConstraintMotor& motor = joint.onA->params().object->motors[2];
    motor.controlInput = 200;
    // This opens the list. Merely showing it must not write back a value limited to the offered
    // names.
    click(*joint.onA, ObjectSection::ConstraintParameters, CONSTRAINT, "Control");
    EXPECT_EQ(motor.controlInput, 200);
    // Right of the 400 wide window but inside the 1000 wide display, so the press closes the list
    // without landing on an entry.
    pointer = ImVec2(900, 700);
    left = true;
    frame(*joint.onA, ObjectSection::ConstraintParameters, CONSTRAINT);
    left = false;
    // Frames after the release, in which a late write from the closing list would still show up in
    // the motor.
    frames(*joint.onA, ObjectSection::ConstraintParameters, CONSTRAINT, 2);
    EXPECT_EQ(motor.controlInput, 200);
}

TEST_F(ObjectPanelsTest, ADecalsLimitsOfPiShowAs180Degrees)
{
    Tool* tool = place(nullptr, mat34());
    tool->elementHandle = Shared<Element>(new Decal());
    const vec2 limits = static_cast<Decal*>(tool->element())->limitAngles;
    // The limits are stored in radians and converted for display: pi * 180 / pi gives 180.000.
    EXPECT_EQ(shownText(*tool, ObjectSection::SpriteParameters, "Parameters##sprite", "Limits"), "180.000");
    // Compared exactly: the field was opened but nothing was typed, so not even the rounding of a
    // trip through degrees and back may reach the stored limits.
    EXPECT_EQ(static_cast<Decal*>(tool->element())->limitAngles, limits);
}

const char* const SIM_CLOTH = "Parameters##simcloth";

TEST_F(ObjectPanelsTest, ATypedGravityIsHeldWithinItsRange)
{
    Tool* tool = place(nullptr, mat34());
    // The built mesh is a temporary that is gone after this statement, so the cloth cannot go on
    // referring to it.
    tool->elementHandle = Shared<Element>(new SimCloth(*buildMesh(cube())));
    auto* cloth = static_cast<SimCloth*>(tool->element());
    open = {"Gravity##SimCloth"};
    // ImGui does not by default hold typed values to a field's range, as it does dragged ones, so
    // this takes the keyboard path: 50 must end as 30 and, below, -50 as -30.
    type(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, "##gravity mag", "50");
    EXPECT_EQ(cloth->gravity, 30.0f);
    type(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, "##gravity mag", "-50");
    EXPECT_EQ(cloth->gravity, -30.0f);
}

TEST_F(ObjectPanelsTest, SimulateOffKeepsTheClothOutOfTheSimulatedSet)
{
    Tool* tool = place(nullptr, mat34());
    tool->elementHandle = Shared<Element>(new SimCloth(*buildMesh(cube())));
    auto* cloth = static_cast<SimCloth*>(tool->element());
    cloth->setSimulate(false);
    // Inserted after setSimulate(false), so that the frames below, and not that call, are what has
    // to remove the entry.
    SimCloth::simulated().insert(cloth); // stale, as a copy of a running cloth might leave it
    frames(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, 3);
    EXPECT_EQ(SimCloth::simulated().count(cloth), 0u);
    click(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, "Simulate");
    EXPECT_TRUE(cloth->simulateOn);
    // Switching on has to put the cloth back into the set that the frames before had taken it out
    // of.
    EXPECT_EQ(SimCloth::simulated().count(cloth), 1u);
    click(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, "Simulate");
    frames(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, 3);
    EXPECT_EQ(SimCloth::simulated().count(cloth), 0u);
}

TEST_F(ObjectPanelsTest, EachAttachmentBoxTogglesItsOwnBit)
{
    Tool* tool = place(nullptr, mat34());
    tool->elementHandle = Shared<Element>(new SimCloth(*buildMesh(cube())));
    auto* cloth = static_cast<SimCloth*>(tool->element());
    // Starts with one bit set so that each click shows it leaves the other alone: Sharp adds 2 to
    // give 3, then Red takes away 1 and leaves 2.
    cloth->attachMask = 1;
    open = {"Attached##SimCloth"};
    click(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, "Sharp##attach");
    EXPECT_EQ(cloth->attachMask, 3);
    click(*tool, ObjectSection::SimClothParameters, SIM_CLOTH, "Red##attach");
    EXPECT_EQ(cloth->attachMask, 2);
}

TEST_F(ObjectPanelsTest, ARightClickOnDetailRecordsCurveDetailOnlyWhenTheDetailDiffered)
{
    Shared<Curve> source(orientedChain(pointsAlong(6, vec3(1, 0, 0))).release());
    Tool* tool = place(nullptr, mat34());
    // A detail of 2 differs from the 1 that a right click resets to, so the first click has
    // something to record.
    tool->elementHandle = Shared<Element>(new UCurve(source, 2.0f));
    const char* const header = "Parameters##toolitem";
    click(*tool, ObjectSection::ToolItemParameters, header, "Detail", true);
    EXPECT_EQ(static_cast<UCurve*>(tool->element())->detail, 1.0f);
    ASSERT_NE(history.last(), nullptr);
    EXPECT_EQ(history.last()->name(), "Curve Detail");
    // Taken after the first reset. The second finds the detail already at 1 and must add no step.
    const int32_t count = history.count();
    click(*tool, ObjectSection::ToolItemParameters, header, "Detail", true);
    EXPECT_EQ(history.count(), count);
}

TEST_F(ObjectPanelsTest, ConvertOffersWhatTheObjectIsNotYet)
{
    const char* const header = "Convert";
    Tool* mesh = place(nullptr, mat34());
    mesh->elementHandle = Shared<Element>(buildMesh(cube()).release());
    frames(*mesh, ObjectSection::Convert, header, 2);
    EXPECT_FALSE(drawn(" Mesh"));
    EXPECT_TRUE(drawn(" Clay") && drawn(" Cloth") && drawn(" SimCloth"));
    EXPECT_FALSE(drawn(" Hierarchy To Mesh"));

    Tool* bone = sceneRoot()->addChild(new Bone(mat34(), mat34(), Material()));
    frames(*bone, ObjectSection::Convert, header, 2);
    EXPECT_TRUE(drawn(" Dynamic RB") && drawn(" Static RB"));

    // A tool given no mesh of its own but a child: it is offered no conversion of itself, only
    // those that work on its hierarchy.
    Tool* group = place(nullptr, mat34());
    place(group, mat34());
    frames(*group, ObjectSection::Convert, header, 2);
    EXPECT_FALSE(drawn(" Mesh") || drawn(" Clay") || drawn(" SimCloth"));
    EXPECT_TRUE(drawn(" Hierarchy To Mesh") && drawn(" Hierarchy To Clay") && drawn(" Hierarchy To Cloth"));
    EXPECT_FALSE(drawn(" Hierarchy To Ragdoll"));
}

TEST_F(ObjectPanelsTest, VoxelizingAnSDFLeafVoxelizesItsTreesRoot)
{
    auto* treeRoot =
        static_cast<SDFTool*>(sceneRoot()->addChild(new SDFTool(SDFPrimitive(), mat34(), mat34(), Material())));
    auto* leaf = static_cast<SDFTool*>(treeRoot->addChild(new SDFTool(SDFPrimitive(), mat34(), mat34(), Material())));
    // The leaf's link to its tree is set by hand here, and it is what leads the button from the
    // leaf to the root.
    leaf->groupRoot = treeRoot;
    // The target starts as the leaf, so the check after the click shows that the button itself
    // moved it to the root.
    gObjectMenuTarget = leaf;
    click(*leaf, ObjectSection::Voxel, "Voxel", " Voxelize");
    EXPECT_EQ(gObjectMenuTarget, treeRoot);
    ASSERT_FALSE(uiActionQueue.empty());
    // The click only queues the voxelizing, so the target has to be right already when the action
    // is put into the queue.
    EXPECT_EQ(uiActionQueue.back(), objectMenuVoxelize);
    EXPECT_FALSE(drawn(" Voxelize Hierarchy"));
}

} // namespace
} // namespace tav::test
