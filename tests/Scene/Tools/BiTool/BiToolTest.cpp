// Bound pairs of tools: binding through the ends themselves, the partner following selection, copy
// marks, copies and removal, the record with its primary marks and damaged partner indices, and
// the paired evaluation of BiTools within one walk of the tree.

#include "Scene/ToolRecordFixtures.h"

#include "Scene/History/HistoryGroup.h"
#include "Scene/Tools/BiTool/BiTool.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace tav::test {
namespace {

// Exercises two-target tools inside a scene tree: ends are added under the fixture's root, bound
// with setTarget, and then one end is selected, copied, removed, saved or evaluated while the
// assertions look at its partner. The tests share the fixture's tree and history, so a test that
// counts steps clears the history after its setup, and those that load records pause recording
// around the load. The evaluation tests rely on state the ends carry from one walk to the next,
// which is why they walk the tree twice.
class BiToolTest : public SceneTest {
protected:
    BiToolSimple* addEnd(Tool* parent)
    {
        return static_cast<BiToolSimple*>(parent->addChild(new BiToolSimple()));
    }
    BiTool* addBiTool(Tool* parent, const dvec3& at)
    {
        auto* end = new BiTool(Shared<Element>(), mat34(), Material());
        end->transform = translationTransform(at);
        return static_cast<BiTool*>(parent->addChild(end));
    }
};

TEST_F(BiToolTest, SetTargetBindsOrPartsAndAnswersThePreviousPartner)
{
    // The first three flags describe the situation before the call or the call itself; the
    // remaining fields are what the call must leave behind.
    struct Case {
        const char* name;
        bool bindFirst;       // a and b are bound before the call
        bool bPrimary;        // b carries the mark before the call
        bool toB;             // a.setTarget(b), else a.setTarget(null)
        size_t commands;      // pushed by the call
        bool answersB;        // the answer is b, else null
        bool aPrimary, bPrimaryAfter;
    };
    // The mark goes to the calling end when neither end has it, and stays with b when b has it
    // already. It also outlives the pair: in the last row a took it in the earlier bind and keeps
    // it after the unbind. Unbinding an unbound end answers null and pushes no step.
    const Case cases[] = {
        {"unbind an unbound end", false, false, false, 0, false, false, false},
        {"bind two unbound ends", false, false, true, 1, false, true, false},
        {"bind to a primary end", false, true, true, 1, false, false, true},
        {"unbind a bound end", true, false, false, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BiToolSimple* a = addEnd(root.get());
        BiToolSimple* b = addEnd(root.get());
        if (c.bindFirst)
            a->setTarget(b);
        // The "or" keeps a mark that the bind above may have given b, so a row with bPrimary false
        // does not wipe it.
        b->primary = c.bPrimary || b->primary;
        // Drops the steps of the setup, so that the count below is that of the tested call.
        history.clearCommands();

        EXPECT_EQ(a->setTarget(c.toB ? b : nullptr), c.answersB ? b : nullptr);
        EXPECT_EQ(history.count(), int(c.commands));
        EXPECT_EQ(a->target, c.toB ? b : nullptr);
        EXPECT_EQ(b->target, c.toB ? a : nullptr);
        EXPECT_EQ(a->primary, c.aPrimary);
        EXPECT_EQ(b->primary, c.bPrimaryAfter);
        // The steps go before the ends do, so that no recorded step still refers to an end once it
        // is deleted.
        history.clearCommands();
        delete a;
        delete b;
    }
}

TEST(BiToolDeathTest, OnlyTwoTargetToolsAreTargets)
{
    BiToolSimple end;
    Tool plain{Shared<Element>(), mat34(), mat34(), Material()};
    // The pattern is the escaped text of the failing condition. Null satisfies its first half,
    // which is what lets setTarget(nullptr) unbind, while a plain tool fails both halves.
    EXPECT_DEATH(end.setTarget(&plain), "!T \\|\\| T->isBiTool\\(\\)");
}

TEST_F(BiToolTest, SelectionAndCopyMarksCrossToThePartner)
{
    BiToolSimple* a = addEnd(root.get());
    BiToolSimple* b = addEnd(root.get());
    Tool* child = a->addChild(newTool());
    a->setTarget(b);

    // Selecting goes from a to b and deselecting from b to a, so both directions are covered
    // although only a, the end that did the binding, has the primary mark.
    a->setSelectedFlag(true);
    EXPECT_TRUE(b->isSelected());
    b->setSelectedFlag(false);
    EXPECT_FALSE(a->isSelected());

    // The mark is set on b, yet it must reach a and from there a's child, so that copying one end
    // takes the partner's whole subtree along.
    b->setCopyMark(true);
    EXPECT_TRUE(a->isCopyMarked());
    EXPECT_TRUE(child->isCopyMarked()) << "the partner's subtree is marked too";
    a->setCopyMark(false);
    // Reads the stored bit itself, so the check does not rest on how isCopyMarked() arrives at its
    // answer.
    EXPECT_FALSE(b->flags & Tool::FlagCopyMark);

    a->setTarget(nullptr);
    a->setCopyMark(true);
    EXPECT_FALSE(a->isCopyMarked()) << "an end without partner is never copy-marked";
    a->setCopyMark(false);
}

// A clone taken by itself stays unbound, while duplicate() sets the copy marks first and so finds
// the partner marked and copies it as well. The two ends have different parents here, which shows
// where the copy of each one ends up.
TEST_F(BiToolTest, CopyingOneEndGivesAnUnboundCopyAndBothEndsABoundPair)
{
    Tool* group = addToRoot();
    Tool* elsewhere = addToRoot();
    BiToolSimple* a = addEnd(group);
    BiToolSimple* b = addEnd(elsewhere);
    a->setTarget(b);

    // Without copy marks the partner is not being copied.
    std::unique_ptr<Tool> single(a->clone(false, mat34(), mat34()));
    auto* singleEnd = static_cast<BiToolSimple*>(single.get());
    EXPECT_EQ(singleEnd->target, nullptr);
    EXPECT_EQ(single->Parent, nullptr) << "the caller places the copy";
    EXPECT_TRUE(singleEnd->primary) << "a copy takes the source's mark";
    EXPECT_EQ(a->target, b);
    single.reset();

    // Marking one end marks the other: the partner's copy is made on demand, beside the partner.
    Tool* copyA = a->duplicate(false);
    auto* endA = static_cast<BiToolSimple*>(copyA);
    // An assertion that ends the test, because the next lines go through this pointer.
    ASSERT_TRUE(endA->target);
    EXPECT_EQ(endA->target->target, endA);
    EXPECT_EQ(endA->target->Parent, elsewhere);
    EXPECT_EQ(copyA->Parent, nullptr);
    EXPECT_EQ(a->target, b) << "the sources stay bound to each other";
    EXPECT_FALSE(b->flags & Tool::FlagCopyMark) << "the marks are cleared again";
    // duplicate() returns the copy of a without a parent, although the copy of b already stands
    // under its own; placing the first is left to the caller.
    group->addChild(copyA);

    // Both ends inside the copied subtree: a bound pair of copies in the copy.
    Tool* pairGroup = addToRoot();
    BiToolSimple* c = addEnd(pairGroup);
    BiToolSimple* d = addEnd(pairGroup);
    // Bound from the second child, so d takes the mark. The marks of the copies can then be told
    // apart from a rule that simply marks the first child.
    d->setTarget(c);
    addEnd(pairGroup);
    // The group has three children, c, d and an unbound end. The first two come back bound to each
    // other in the same order, and the third is left out.
    Tool* groupCopy = pairGroup->duplicate(false);
    ASSERT_EQ(groupCopy->children.size(), 2u) << "an unbound end is no copy-marked child";
    auto* copyC = static_cast<BiToolSimple*>(groupCopy->children[0]);
    auto* copyD = static_cast<BiToolSimple*>(groupCopy->children[1]);
    EXPECT_EQ(copyC->target, copyD);
    EXPECT_EQ(copyD->target, copyC);
    EXPECT_FALSE(copyC->primary);
    EXPECT_TRUE(copyD->primary);
    EXPECT_EQ(c->target, d);
    root->addChild(groupCopy);
}

// Calling remove() on one end takes the partner out of its own parent too. The same objects return
// on undo, so the pointers a and b can still be compared after the history has moved.
TEST_F(BiToolTest, RemovingOneEndRemovesBothAndOneUndoRestoresTheBinding)
{
    Tool* left = addToRoot();
    Tool* right = addToRoot();
    BiToolSimple* a = addEnd(left);
    BiToolSimple* b = addEnd(right);
    a->setTarget(b);
    history.clearCommands();

    {
        // The group gathers both removals into one step. It closes at the end of this block, so
        // the count is read after the block and not inside it.
        HistoryGroup group("Delete");
        a->remove();
    }
    EXPECT_TRUE(left->children.empty());
    EXPECT_TRUE(right->children.empty());
    ASSERT_EQ(history.count(), 1);

    // Position -1 is the state before the first step; 0 is the state with that step done, which is
    // the redo further down.
    history.moveTo(-1);
    ASSERT_EQ(left->children.size(), 1u);
    ASSERT_EQ(right->children.size(), 1u);
    EXPECT_EQ(a->target, b);
    EXPECT_EQ(b->target, a);
    history.moveTo(0);
    EXPECT_TRUE(right->children.empty());

    // An end inside its partner's subtree goes with the partner, once.
    BiToolSimple* outer = addEnd(root.get());
    // Here removing the partner also removes the end that was asked to go, since inner lies in
    // outer's subtree. The removal must not then take inner out a second time.
    BiToolSimple* inner = addEnd(outer);
    outer->setTarget(inner);
    history.clearCommands();
    {
        HistoryGroup group("Delete");
        inner->remove();
    }
    // The two children left are the groups from the first half of the test; after the undo outer
    // is the third, with inner still its child.
    EXPECT_EQ(root->children.size(), 2u);
    history.moveTo(-1);
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(outer->children.front(), inner);
    EXPECT_EQ(inner->target, outer);
}

// Two ends of the current layout, each naming the other, with the given stored marks.
std::string boundPairRecords(bool storesMarks, bool mark0, bool mark1)
{
    // Builds the part of the record that follows the common tool body: the partner's index as four
    // bytes, then one byte for the mark if the version stores it.
    auto end = [&](int32_t partner, bool mark) {
        ByteWriter own;
        own.i32(partner);
        if (storesMarks)
            own.u8(mark ? 1 : 0);
        return toolRecord(ToolTagBiToolSimple, toolBody().bytes() + own.bytes());
    };
    // The first record names index 1, a tool that has not been read when the first one is, so the
    // pair can only be bound once both exist.
    return end(1, mark0) + end(0, mark1);
}

TEST_F(BiToolTest, LoadedPairsTakeTheirMarksByLoadOrderBeforeTheMarksWereStored)
{
    struct Case {
        int32_t version;
        bool mark0, mark1;
        bool expected0, expected1;
    };
    // Without stored marks the first loaded end becomes primary. With them, a mark on the second
    // end is respected, and a pair stored with no mark at all falls back to the first end.
    const Case cases[] = {
        {20240708, false, false, true, false},
        {20240709, false, true, false, true},
        {20240709, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SceneVersion version(c.version);
        history.recording = false;
        // The mark bytes are written from version 20240709 on, so the records have to match the
        // version set above or the reader would take the wrong number of bytes.
        LoadedTools loaded(boundPairRecords(c.version >= 20240709, c.mark0, c.mark1));
        history.recording = true;
        auto* end0 = static_cast<BiToolSimple*>(loaded[0]);
        auto* end1 = static_cast<BiToolSimple*>(loaded[1]);
        EXPECT_EQ(end0->target, end1);
        EXPECT_EQ(end1->target, end0);
        EXPECT_EQ(end0->primary, c.expected0);
        EXPECT_EQ(end1->primary, c.expected1);
    }
}

TEST_F(BiToolTest, ABiToolRecordWritesItsPartnerKindAndValueAndReadsThemBack)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    BiTool* a = addBiTool(root.get(), dvec3());
    BiTool* b = addBiTool(root.get(), dvec3());
    // b does the binding and gets the mark. The mark thus sits on the end that is loaded second,
    // where load order alone would not put it.
    b->setTarget(a);
    a->kind = BiTool::KindValue;
    a->value = 2.5f;
    std::ostringstream out;
    // Prepares by hand what the records need in order to name each other: a gets index 0 and b
    // index 1, the order in which they are written below.
    for (BiTool* end : {a, b}) {
        end->streamIndex = end == a ? 0 : 1;
        end->flags |= Tool::FlagActiveMark;
    }
    a->writeChunk(out, ElementIndexMap());
    b->writeChunk(out, ElementIndexMap());
    // The complement is computed as an int, hence the cast back to the width of the flags.
    for (BiTool* end : {a, b})
        end->flags &= uint16_t(~Tool::FlagActiveMark);
    // Both records have the same layout and so the same length, which makes half of the output the
    // size of one.
    EXPECT_EQ(a->streamSize(), int32_t(out.str().size() / 2));

    history.recording = false;
    LoadedTools loaded(out.str());
    history.recording = true;
    ASSERT_EQ(loaded.size(), 2u);
    auto* readA = static_cast<BiTool*>(loaded[0]);
    auto* readB = static_cast<BiTool*>(loaded[1]);
    EXPECT_EQ(readA->target, readB);
    EXPECT_EQ(readA->kind, BiTool::KindValue);
    EXPECT_FLOAT_EQ(readA->value, 2.5f);
    EXPECT_FALSE(readA->primary);
    EXPECT_TRUE(readB->primary) << "the stored mark, not the load order";
    EXPECT_FLOAT_EQ(readA->length, 1.0f);

    // Unbound and unwritten partners are stored as -1.
    std::ostringstream lone;
    b->setTarget(nullptr);
    b->writeChunk(lone, ElementIndexMap());
    const std::string bytes = lone.str();
    int32_t stored = 0;
    // The partner index begins ten bytes before the end of the record, so six bytes follow its
    // four. A field added behind it would move this offset. Copying the bytes avoids reading an
    // int from an address that may not be aligned.
    std::memcpy(&stored, bytes.data() + bytes.size() - 10, 4);
    EXPECT_EQ(stored, -1);
}

// A damaged file's partner index may name a tool of another kind, or the end itself: the end
// stays unbound and the named tool is left as it was.
TEST_F(BiToolTest, APartnerIndexNamingNoOtherBiToolLeavesTheEndUnbound)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const std::string plain = toolRecord(ToolTagSimple, toolBody().bytes());
    // The mark is stored as 0, so a primary end after loading could only come from a pair having
    // been formed.
    auto end = [](int32_t partner) {
        return toolRecord(ToolTagBiToolSimple, toolBody().bytes() + ByteWriter().i32(partner).u8(0).bytes());
    };
    // endAt is the position of the end under test among the loaded tools, 1 where a plain tool
    // comes before it.
    struct Case {
        const char* name;
        std::string records;
        size_t endAt;
    };
    const Case cases[] = {
        {"a plain tool", plain + end(0), 1},
        {"itself", end(0), 0},
        {"past the file", end(7), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        history.recording = false;
        LoadedTools loaded(c.records);
        history.recording = true;
        auto* loadedEnd = static_cast<BiToolSimple*>(loaded[c.endAt]);
        EXPECT_EQ(loadedEnd->target, nullptr);
        EXPECT_FALSE(loadedEnd->primary);
        // One bad index gives one message, and the load still goes on to return the tools.
        EXPECT_EQ(log.count(BROKEN_LINK_MESSAGE), 1);
        if (c.endAt == 1)
            EXPECT_FALSE(loaded[0]->isBiTool());
    }
}

// Parallel lists as filled by one walk: entry i of each belongs to the same tool. A parent is
// given as a position in these lists, and a tool without a listed parent gives its own position.
struct PairEvaluation {
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents;
    std::vector<int32_t> values;
};

// Starts with fresh lists and an identity matrix on each call. What the ends remember lives in the
// tools themselves and carries over, so calling this twice shows two consecutive frames.
PairEvaluation evaluatePairs(Tool& top)
{
    PairEvaluation e;
    mat34 W;
    top.update(e.tools, e.matrices, e.parents, e.values, true, W, -1, -1);
    return e;
}

// The walk meets a first, under group, and cannot append it as b is still to come. On meeting b it
// appends b with its subtree and then a with its own, which gives group, b, b1, a, a1. The parents
// 0, 1, 1, 0, 3 read: group and b name themselves, b1 names b, a names group and a1 names a.
TEST_F(BiToolTest, ThePairIsAppendedWhenItsSecondEndIsMetTheLaterEndFirst)
{
    Tool* group = addToRoot();
    group->transform = translationTransform(dvec3(1, 0, 0));
    BiTool* a = addBiTool(group, dvec3(0, 0, 2));
    Tool* a1 = a->addChild(newTool());
    BiTool* b = addBiTool(root.get(), dvec3(0, 3, 0));
    Tool* b1 = b->addChild(newTool());
    a->setTarget(b);

    // The second round must give the same lists, which it can only do if the first has put both
    // ends back to NotEvaluated.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const PairEvaluation e = evaluatePairs(*root);
        ASSERT_EQ(e.tools, (std::vector<Tool*>{group, b, b1, a, a1}));
        EXPECT_EQ(e.parents, (std::vector<int32_t>{0, 1, 1, 0, 3}));
        EXPECT_EQ(e.matrices[1], translationTransform(dvec3(0, 3, 0))) << "an end's own display matrix";
        EXPECT_EQ(e.matrices[2], mat34()) << "b's children get b's parent matrix";
        EXPECT_EQ(e.matrices[3], translationTransform(dvec3(1, 0, 2)));
        EXPECT_EQ(e.matrices[4], translationTransform(dvec3(1, 0, 0)));
        EXPECT_EQ(a->state, BiTool::NotEvaluated);
        EXPECT_EQ(b->state, BiTool::NotEvaluated);
        // The identity passed in is answered with group's matrix, the parent matrix a was met with
        // during the walk.
        EXPECT_EQ(a->adjustMatrix(mat34()), translationTransform(dvec3(1, 0, 0)));
    }
}

TEST_F(BiToolTest, AnEndWhosePartnerIsNotEvaluatedWaitsAndAppendsNothing)
{
    Tool* group = addToRoot();
    BiTool* a = addBiTool(group, dvec3());
    a->addChild(newTool());
    // Bound to a but never added to the tree, so the walk cannot meet it.
    BiTool outside{Shared<Element>(), mat34(), Material()};
    a->setTarget(&outside);

    EXPECT_EQ(evaluatePairs(*root).tools, std::vector<Tool*>{group});
    EXPECT_EQ(a->state, BiTool::Waiting);
    // Moving the group between the frames tells a kept matrix from a fresh one: an end that took
    // its parent matrix anew would answer a shift of 5 below.
    group->transform = translationTransform(dvec3(5, 0, 0));
    EXPECT_EQ(evaluatePairs(*root).tools, std::vector<Tool*>{group});
    EXPECT_EQ(a->state, BiTool::Waiting);
    EXPECT_EQ(a->adjustMatrix(mat34()), mat34()) << "kept from the frame it was first met";
    // Done while the outside end still exists: the pair is parted, and the steps that refer to
    // that end are dropped before it goes out of scope.
    a->setTarget(nullptr);
    history.clearCommands();
}

TEST_F(BiToolTest, TheKindStretchesTheDisplayMatrixInTheToolsOwnFrame)
{
    BiTool* end = addBiTool(root.get(), dvec3(1, 2, 3));
    struct Case {
        int32_t kind;
        float value;
        dvec3 scale;
    };
    // The kinds change x and y and leave z at 1. A value of 4 gives a factor of 2, while a value
    // of -1 gives no stretch; the last row shows that a value has no effect under kind 0.
    const Case cases[] = {
        {BiTool::KindUniform, -1.0f, dvec3(1, 1, 1)}, {BiTool::KindThin, -1.0f, dvec3(0.3, 0.3, 1)},
        {BiTool::KindValue, 4.0f, dvec3(2, 2, 1)},    {BiTool::KindValue, -1.0f, dvec3(1, 1, 1)},
        {0, 4.0f, dvec3(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        end->kind = c.kind;
        end->value = c.value;
        const mat34 D = end->displayMatrix(mat34());
        EXPECT_EQ(D.linear(), diagonalMatrix3d(c.scale));
        // With the scale applied after the placement, the row with factor 2 would move the tool to
        // (2, 4, 3).
        EXPECT_EQ(D.translation(), dvec3(1, 2, 3)) << "the scale acts before the placement";
    }
}

} // namespace
} // namespace tav::test
