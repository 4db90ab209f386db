// Lifecycle, copies and the "Linked" setters of tav::Tool.

#include "Scene/ToolTree/Tool.h"

#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// Checks how a tool is created, copied, edited together with its linked copies and destroyed. The
// tests build small trees under the fixture's root, or hold a parentless tool in a unique_ptr, and
// compare flags, counters and the undo history with worked-out values. A source and its copies
// form a ring: clone and duplicate extend it, deletion closes it again, and the Linked setters
// find their targets through it. Building tools records commands too, so a test that expects an
// empty history calls resetHistory after its setup.
class ToolTest : public SceneTest {};

// Sets just the translation of a default mat34, which acts as the identity. Products of such
// matrices add up, so (1, 0, 0), (0, 2, 0) and (0, 0, 3) combine to (1, 2, 3).
mat34 translation(double x, double y, double z)
{
    mat34 m;
    m.setTranslation(dvec3(x, y, z));
    return m;
}

TEST_F(ToolTest, ConstructionRecordsItsCreationInItsOwnGroup)
{
    std::unique_ptr<Tool> tool(newTool());
    // An assertion rather than an expectation, because the lines below read entry(0) and would
    // reach into an empty history.
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(entry(0)->name(), "Register Tool Creation");
    EXPECT_FALSE(entry(0)->mergeable);
    // The static_cast is unchecked and member(0, 0) needs a first command, so a wrong size has to
    // end the test here.
    ASSERT_EQ(static_cast<SuperCommand*>(entry(0))->commands.size(), 1u);
    EXPECT_EQ(member(0, 0)->kind, CommandRegisterToolCreation::Kind);
    EXPECT_EQ(static_cast<ToolOwnerCommand*>(member(0, 0))->tool(), tool.get());
}

TEST_F(ToolTest, IdsAreConsecutiveAndNeverReused)
{
    const int alive = Tool::COUNT;
    std::unique_ptr<Tool> first(newTool());
    // Goes through the constructor directly with an empty element handle, so the numbering is
    // compared across two ways of making a tool.
    auto second = std::make_unique<Tool>(Shared<Element>(), mat34(), mat34(), Material());
    EXPECT_EQ(second->id, first->id + 1);
    EXPECT_EQ(Tool::COUNT, alive + 2);
    // Saved now because reset destroys the tool that holds the id.
    const int32_t secondId = second->id;
    second.reset();
    EXPECT_EQ(Tool::COUNT, alive + 1);
    std::unique_ptr<Tool> third(newTool());
    // COUNT drops when a tool dies, the id counter does not: if first has id 7 and second 8, third
    // gets 9 although 8 is free again.
    EXPECT_EQ(third->id, secondId + 1);
}

TEST_F(ToolTest, SpritesDecalsAndSimulatedClothAreNeverShared)
{
    struct Case {
        int kind;
        bool shared;
    };
    for (const Case& c : {Case{ElementKindMesh, true}, Case{ElementKindCurve, true}, Case{ElementKindSprite, false},
                          Case{ElementKindDecal, false}, Case{ElementKindSimCloth, false}}) {
        SCOPED_TRACE(c.kind);
        Shared<Element> element = elementOfKind(c.kind);
        // Read after the element exists, so the difference below counts just the clone that
        // constructing the tool may make.
        const int elements = Element::COUNT;
        std::unique_ptr<Tool> tool(newTool(element));
        EXPECT_EQ(tool->element() == element.object, c.shared);
        // A shared element is held by the local handle and by the tool, which makes 2. Otherwise
        // the tool holds its own clone and the local handle stays the sole holder.
        EXPECT_EQ(*element.count, c.shared ? 2 : 1);
        EXPECT_EQ(Element::COUNT, elements + (c.shared ? 0 : 1));
        EXPECT_EQ(tool->element()->Type(), c.kind);
    }
}

TEST_F(ToolTest, DestroyingALinkedToolLeavesTheRingWithoutItAndRecordsNothing)
{
    Tool* a = addToRoot();
    Tool* b = a->clone(false, mat34(), mat34());
    Tool* c = b->clone(false, mat34(), mat34());
    root->addChild(b);
    root->addChild(c);
    // Creating the three tools has left entries behind. Clearing them lets the count of 0 below
    // speak for the deletion alone.
    resetHistory();

    // b is still a child of root and in the middle of the ring, so its destructor has to take it
    // out of both, or root and a neighbour would keep a dangling pointer.
    delete b;
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(sameRing({a, c}));
    EXPECT_EQ(root->children, (std::deque<Tool*>{a, c}));
}

TEST_F(ToolTest, DestroyingAToolDestroysItsSubtree)
{
    Tool* parent = addToRoot();
    // addChild returns the tool it was given, so the chained call hangs a grandchild under the new
    // child. With the next child that makes 4 tools: parent, two children and one grandchild.
    parent->addChild(newTool())->addChild(newTool());
    parent->addChild(newTool());
    resetHistory();
    const int alive = Tool::COUNT;

    delete parent;
    EXPECT_EQ(Tool::COUNT, alive - 4);
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(history.count(), 0);
    // Deleting a subtree must leave recording switched on, whatever it does to the flag on the
    // way, or later edits would go unrecorded.
    EXPECT_TRUE(history.recording);
}

TEST_F(ToolTest, CloneIsALinkedCopyWithoutParentOrChildren)
{
    Shared<Element> mesh = elementOfKind(ElementKindMesh);
    Tool* source = addToRoot(mesh);
    // Gives the source a child, without which the check for an empty child list on the copy would
    // prove nothing.
    source->addChild(newTool());
    // Moves the material off its defaults, so that equality below means it was copied.
    source->material.setRoughPercent(10.0f);
    const mat34 place = translation(1, 2, 3);
    const mat34 pivot = translation(4, 5, 6);

    Tool* copy = source->clone(false, place, pivot);
    root->addChild(copy);
    EXPECT_EQ(copy->element(), mesh.object);
    EXPECT_EQ(copy->transform, place);
    EXPECT_EQ(copy->pivot, pivot);
    EXPECT_EQ(copy->material, source->material);
    EXPECT_TRUE(copy->children.empty());
    // The source remembers its clone in copy. CloneHierarchyCopiesOnlyMarkedChildren uses this
    // pointer to match a child with its counterpart.
    EXPECT_EQ(source->copy, copy);
}

TEST_F(ToolTest, CloneJoinsTheSourceRing)
{
    for (int ringBefore : {1, 2, 3}) {
        SCOPED_TRACE(ringBefore);
        std::vector<Tool*> ring{addToRoot()};
        // Grows the ring by cloning its last member, while the copy under test is cloned from the
        // first. With ringBefore 1 the loop does not run and a lone tool becomes a ring of two.
        while (int(ring.size()) < ringBefore)
            ring.push_back(root->addChild(ring.back()->clone(false, mat34(), mat34())));
        Tool* copy = ring.front()->clone(false, mat34(), mat34());
        ring.push_back(copy);
        EXPECT_TRUE(sameRing(ring));
        // linkCount includes the tool itself: one tool before the clone gives 2 after it.
        EXPECT_EQ(copy->linkCount(), ringBefore + 1);
        root->addChild(copy);
    }
}

TEST_F(ToolTest, CloneIsSelectedOnlyWhenAsked)
{
    std::unique_ptr<Tool> source(newTool());
    // With a selected source, an unselected clone shows that the argument decides and the source's
    // flag is not taken over.
    source->setSelectedFlag(true);
    std::unique_ptr<Tool> unselected(source->clone(false, mat34(), mat34()));
    std::unique_ptr<Tool> selected(source->clone(true, mat34(), mat34()));
    EXPECT_FALSE(unselected->isSelected());
    EXPECT_TRUE(selected->isSelected());
}

TEST_F(ToolTest, CopyAttributesCarriesOnlyTransparentCameraFacingAndGearBits)
{
    struct Case {
        uint16_t source;
        uint16_t target;
        bool select;
        uint16_t expected;
    };
    // The carried bits are 0x80C4. The target keeps its other bits and loses carried bits that the
    // source lacks: source 0x0040 onto target 0x0081 keeps 0x0001, drops 0x0080 and adds 0x0040,
    // giving 0x0041. In the last row select adds 0x0008 to 0x0001 and 0x0004, giving 0x000D.
    const Case cases[] = {
        {0xFFFF, 0x0000, false, 0x80C4}, {0x0000, 0xFFFF, false, 0x7F3B},
        {0x011B, 0x0000, false, 0x0000}, // visible, hover, selected, active and copy marks stay
        {0x0040, 0x0081, false, 0x0041}, {0x0004, 0x0001, true, 0x000D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::unique_ptr<Tool> source(newTool());
        std::unique_ptr<Tool> target(newTool());
        // Overwrites whatever flags construction set, so each row starts from exactly its own
        // bits.
        source->flags = c.source;
        target->flags = c.target;
        // The last argument decides whether the target joins the source's ring. With false it
        // stays unlinked, yet the source's copy pointer is set all the same.
        source->copyAttributesTo(c.select, *target, false);
        EXPECT_EQ(target->flags, c.expected);
        EXPECT_FALSE(target->isLinked());
        EXPECT_EQ(source->copy, target.get());
    }
}

TEST_F(ToolTest, CopyAttributesCarriesTheObjectShaderAndMotionValuesButNotTheMaterial)
{
    std::unique_ptr<Tool> source(newTool());
    std::unique_ptr<Tool> target(newTool());
    source->rotationConstraint = vec3(0, 0, 1);
    source->translationConstraint = vec3(1, 0, 0);
    source->rotationMultiplier = 2.5f;
    source->speed = 3.0;
    source->delay = 4.0;
    source->voxelSize = 0.5;
    // Only the source's material changes, so a target that still equals a default Material shows
    // that the material was left out.
    source->material.setAlphaPercent(20.0f);
    source->objectShader.ioVariables.resize(2);

    source->copyAttributesTo(false, *target, true);
    EXPECT_EQ(target->objectShader.ioVariables.size(), 2u);
    EXPECT_EQ(target->rotationConstraint.z, 1.0f);
    EXPECT_EQ(target->translationConstraint.x, 1.0f);
    EXPECT_EQ(target->rotationMultiplier, 2.5f);
    EXPECT_EQ(target->speed, 3.0);
    EXPECT_EQ(target->delay, 4.0);
    EXPECT_EQ(target->voxelSize, 0.5);
    EXPECT_EQ(target->material, Material());
    EXPECT_TRUE(source->isLinkedWith(target.get()));
}

TEST_F(ToolTest, DuplicateCopiesTheSubtreeUnselectedAndClearsTheMarks)
{
    for (bool sourceSelected : {false, true}) {
        SCOPED_TRACE(sourceSelected);
        Tool* source = addToRoot();
        source->transform = translation(1, 0, 0);
        source->pivot = translation(0, 2, 0);
        Tool* child = source->addChild(newTool());
        child->addChild(newTool());
        // Run with both states, because duplicating must not disturb the selection of the source.
        source->setSelected(sourceSelected);

        Tool* copy = root->addChild(source->duplicate(false));
        EXPECT_EQ(copy->transform, source->transform);
        // With false the copy's pivot becomes the identity, while the transform is taken over
        // unchanged.
        EXPECT_EQ(copy->pivot, mat34());
        EXPECT_EQ(source->isSelected(), sourceSelected);
        ASSERT_EQ(copy->children.size(), 1u);
        ASSERT_EQ(copy->children[0]->children.size(), 1u);
        EXPECT_TRUE(copy->children[0]->isLinkedWith(child));
        // Marks steer cloneHierarchy and must not outlive the operation. A parent left marked
        // would stop the next setCopyMark(true) from descending, so children added since would be
        // missed.
        for (Tool* tool : {source, child, child->children[0], copy, copy->children[0]})
            EXPECT_FALSE(tool->isCopyMarked());
    }
}

TEST_F(ToolTest, DuplicateLeavesTheCopyUnselected)
{
    Tool* source = addToRoot();
    source->addChild(newTool());
    // The copy is not added to root here, because addChild selects the tool it receives and would
    // hide the result.
    std::unique_ptr<Tool> copy(source->duplicate(true));
    EXPECT_FALSE(copy->isSelected());
    EXPECT_FALSE(copy->children[0]->isSelected());
}

TEST_F(ToolTest, DuplicateKeepsThePivotWhenAsked)
{
    Tool* source = addToRoot();
    source->pivot = translation(0, 2, 0);
    Tool* copy = root->addChild(source->duplicate(true));
    EXPECT_EQ(copy->pivot, source->pivot);
}

TEST_F(ToolTest, CloneWithTransformPlacesASelectedCopy)
{
    Tool* source = addToRoot();
    source->transform = translation(1, 0, 0);
    source->pivot = translation(0, 2, 0);
    source->addChild(newTool());
    source->setSelectedFlag(false);

    std::unique_ptr<Tool> copy(source->cloneWithTransform(translation(0, 0, 3), translation(5, 0, 0)));
    // The source's transform and pivot and the first argument are combined: (1, 0, 0), (0, 2, 0)
    // and (0, 0, 3) give (1, 2, 3). The second argument becomes the copy's pivot as it is.
    EXPECT_EQ(copy->transform, translation(1, 2, 3));
    EXPECT_EQ(copy->pivot, translation(5, 0, 0));
    EXPECT_TRUE(copy->isSelected());
    // The test marks nothing itself: the call marks the subtree in order to copy the child, and
    // clears the marks again.
    EXPECT_EQ(copy->children.size(), 1u);
    EXPECT_FALSE(source->isSelected());
    EXPECT_FALSE(source->isCopyMarked());
}

TEST_F(ToolTest, CloneHierarchyCopiesOnlyMarkedChildren)
{
    Tool* source = addToRoot();
    Tool* marked = source->addChild(newTool());
    source->addChild(newTool());
    marked->setCopyMark(true);

    std::unique_ptr<Tool> copy(source->cloneHierarchy());
    ASSERT_EQ(copy->children.size(), 1u);
    EXPECT_EQ(copy->children[0], marked->copy);
    EXPECT_TRUE(copy->children[0]->isLinkedWith(marked));
    marked->setCopyMark(false); // as the copy operation that marked it does
}

TEST_F(ToolTest, CopyMarkDoesNotVisitASubtreeAlreadyInThatState)
{
    Tool* parent = addToRoot();
    Tool* child = parent->addChild(newTool());
    parent->setCopyMark(true);
    child->setCopyMark(false);
    // The parent is already marked, so the call returns before reaching the child, whose mark was
    // cleared by hand. Code that marks a subtree therefore has to start from an unmarked top.
    parent->setCopyMark(true);
    EXPECT_FALSE(child->isCopyMarked());
    parent->setCopyMark(false);
    EXPECT_FALSE(child->isCopyMarked());
    EXPECT_FALSE(parent->isCopyMarked());
}

TEST_F(ToolTest, SpeedChangeKeepsTheLocalTimeContinuous)
{
    std::unique_ptr<Tool> tool(newTool());
    tool->time = 3.0;
    tool->setSpeedLinked(2.0f, false, false);
    EXPECT_EQ(tool->speed, 2.0);
    // At time 3 the doubled speed alone would give a local time of 6. The delay takes up the jump:
    // 3 x 2 - 3 = 3, the value before the change.
    EXPECT_EQ(tool->delay, -3.0);
    EXPECT_EQ(tool->localTime(), 3.0);
}

// A ring of four: the tool acted on and two selected members under one parent, one selected
// member under another parent, one unselected member.
class LinkedSetterTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Tool* group = addToRoot();
        Tool* otherGroup = addToRoot();
        self = group->addChild(newTool());
        // Cloned unselected, but addChild selects it, which is why sibling and cousin count as
        // selected members.
        sibling = group->addChild(self->clone(false, mat34(), mat34()));
        cousin = otherGroup->addChild(self->clone(false, mat34(), mat34()));
        unselected = group->addChild(self->clone(false, mat34(), mat34()));
        // Has to follow addChild, which would set the flag again.
        unselected->setSelectedFlag(false);
    }

    Tool* self = nullptr;
    Tool* sibling = nullptr;
    Tool* cousin = nullptr;
    Tool* unselected = nullptr;
};

TEST_F(LinkedSetterTest, LinkedEditsReachTheSelectedRingMembers)
{
    // Without linked the edit reaches self alone, selected or not. With linked it reaches the
    // selected ring members, and self is no exception: unselected, it is skipped. sameParent
    // narrows this further to tools under self's parent, which drops cousin.
    struct Case {
        bool selfSelected;
        bool linked;
        bool sameParent;
        std::vector<bool> changed; // self, sibling, cousin, unselected
    };
    const Case cases[] = {
        {true, false, false, {true, false, false, false}}, {false, false, false, {true, false, false, false}},
        {true, true, false, {true, true, true, false}},    {true, true, true, {true, true, false, false}},
        {false, true, false, {false, true, true, false}},
    };
    float delay = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(delay);
        self->setSelectedFlag(c.selfSelected);
        // A new value for each row, 1 to 5, keeps a tool that was changed by an earlier row from
        // passing as changed by this one.
        delay += 1.0f;
        self->setDelayLinked(delay, c.linked, c.sameParent);
        const std::vector<Tool*> tools{self, sibling, cousin, unselected};
        for (size_t i = 0; i < tools.size(); ++i)
            EXPECT_EQ(tools[i]->delay == delay, c.changed[i]) << i;
    }
}

TEST_F(LinkedSetterTest, MaterialAndModeBitsFollowTheSameRule)
{
    Material source;
    source.setRoughPercent(0.0f);
    source.setFlipped(true);
    // The mask lets roughness through and holds back the flipped flag, although the source has
    // both set. The final true limits the edit to self's parent, so cousin keeps its 2048.
    self->setMaterialLinked(source, Material::MaskRough, true, true);
    EXPECT_EQ(self->material.roughness(), 0);
    EXPECT_EQ(sibling->material.roughness(), 0);
    EXPECT_EQ(cousin->material.roughness(), 2048);
    EXPECT_FALSE(self->material.hasFlag(Material::FlagFlipped));

    // self starts with the camera-facing bits set. Ending at 0x80 shows that the setter replaces
    // them instead of adding to them.
    self->flags |= Tool::FlagCameraFacing;
    sibling->flags &= uint16_t(~Tool::FlagVisible);
    // FlagVisible is passed on purpose: sibling has it cleared, and the setter must not switch it
    // on. The final false lets the edit reach cousin this time.
    self->setModeBitsLinked(0x80 | Tool::FlagVisible, true, false);
    for (Tool* tool : {self, sibling, cousin})
        EXPECT_EQ(tool->flags & Tool::FlagCameraFacing, 0x80);
    EXPECT_EQ(sibling->flags & Tool::FlagVisible, 0); // only the camera-facing bits are replaced
    EXPECT_EQ(unselected->flags & Tool::FlagCameraFacing, 0);
}

} // namespace
} // namespace tav::test
