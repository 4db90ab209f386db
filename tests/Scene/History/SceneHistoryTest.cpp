/*
 * Checks what pushing, grouping, merging, undoing, jumping and clearing do to the undo history.
 * The tests drive the shared History instance and read the outcome from its entries and index,
 * from a log that recording commands write to, and from spies on the signals of Communicate. The
 * index points at the last done entry, with -1 for none, and the entries after it are the redo
 * tail. The history and the counter of live commands outlast a single test, so the fixture resets
 * them before each test and checks afterwards that no counted command is left.
 */
#include "Scene/History/SceneHistory.h"

#include "Communicate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tav::Command;
using tav::History;
using tav::SuperCommand;

// Logs its undo, redo and destruction into a shared vector and counts its live instances. Two
// recording commands can merge when both are mergeable and have the same target.
class RecordingCommand : public Command {
public:
    // Differs from the 1001 that SetValueCommand passes, so the test for the same kind keeps the
    // two classes from being compared as if they were one.
    static constexpr int32_t Kind = 1000;
    // SetValueCommand counts in here as well, so one number covers both classes. A group is not
    // counted, only its recording members are.
    static inline int live = 0;

    // Merging is off by default, so commands pushed without further arguments stay separate steps
    // although they share target 0.
    RecordingCommand(std::vector<std::string>* log, std::string tag, bool mergesWithPrevious = false, int target = 0)
        : Command(Kind, mergesWithPrevious), log(log), tag(std::move(tag)), target(target)
    {
        ++live;
    }
    ~RecordingCommand() override
    {
        --live;
        // A command without a log can still be destroyed, while undo and redo need one.
        if (log != nullptr)
            log->push_back("destroy " + tag);
    }

    void undo() override
    {
        log->push_back("undo " + tag);
        // The base call updates the done flag, which the tests read, so an override must not leave
        // it out.
        Command::undo();
    }
    void redo() override
    {
        log->push_back("redo " + tag);
        Command::redo();
    }
    // The cast has no check of its own. It holds because canMerge compares the kinds first and
    // asks for the target only when they agree.
    bool sameTarget(Command* other) override { return static_cast<RecordingCommand*>(other)->target == target; }
    std::string name() const override { return "Record " + tag; }

    std::vector<std::string>* log;
    std::string tag;
    int target;
};

// A value command: the caller applies the change, the command holds
// the old value, and undo and redo exchange stored and live values.
class SetValueCommand : public Command {
public:
    // Takes the value from before the change and leaves the live one alone, as the caller has
    // already changed it. The pointer must stay valid as long as the command can be undone or
    // redone.
    SetValueCommand(int* value, int stored) : Command(1001), value(value), stored(stored) { ++RecordingCommand::live; }
    ~SetValueCommand() override { --RecordingCommand::live; }
    void undo() override
    {
        // With a live 2 and a stored 1, undo leaves a live 1 and a stored 2, and the same swap in
        // redo brings the 2 back. This works as long as undo and redo alternate.
        std::swap(*value, stored);
        Command::undo();
    }
    void redo() override
    {
        std::swap(*value, stored);
        Command::redo();
    }

    int* value;
    int stored;
};

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The singleton persists across tests: bring it back to its creation state.
        history.notify = false;
        // Notification is off around this call so that removing leftovers sends no signals. The
        // switches are set again afterwards because some tests leave them off.
        history.clearCommands();
        history.notify = true;
        history.enabled = true;
        history.recording = true;
        // Zeroed after the clearing, since destroying leftover commands counts down as well.
        RecordingCommand::live = 0;
    }
    void TearDown() override
    {
        history.notify = false;
        // The commands have to go while the fixture still exists, because their destructors write
        // into its log. Leaving them to the next SetUp would have them write into a vector that is
        // gone.
        history.clearCommands();
        history.notify = true;
        history.enabled = true;
        history.recording = true;
        EXPECT_EQ(RecordingCommand::live, 0);
    }

    RecordingCommand* push(const std::string& tag, bool mergeable = false, int target = 0)
    {
        auto* command = new RecordingCommand(&log, tag, mergeable, target);
        // The history owns the command from here on. It may destroy it within this very call, when
        // the command is merged into the previous one or recording is off, and the returned
        // pointer must not be used then.
        history.pushCommand(command);
        return command;
    }

    static SuperCommand* group(Command* command)
    {
        // The check comes first because the static_cast below does not test the type at run time.
        EXPECT_TRUE(command != nullptr && command->isSuper());
        return static_cast<SuperCommand*>(command);
    }

    static std::string tagOf(const std::unique_ptr<Command>& command)
    {
        // Valid only for entries that the test itself pushed as recording commands; a group has to
        // go through group() first.
        return static_cast<RecordingCommand*>(command.get())->tag;
    }

    History& history = History::instance();
    Communicate& bus = Communicate::instance();
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(HistoryTest, CommandBaseDefaults)
{
    Command command;
    EXPECT_EQ(command.kind, 0);
    EXPECT_FALSE(command.mergeable);
    EXPECT_TRUE(command.done);
    EXPECT_EQ(command.returnsZero(), 0);
    EXPECT_FALSE(command.isSuper());
    EXPECT_TRUE(command.isClosed());
    EXPECT_EQ(command.name(), "Command");
    // On the base class undo and redo just switch the done flag, and a new command starts as done
    // because its change has already been applied.
    command.undo();
    EXPECT_FALSE(command.done);
    command.redo();
    EXPECT_TRUE(command.done);

    // Two mergeable base commands of the same kind still have no common target.
    Command a(0, true);
    Command b(0, true);
    EXPECT_TRUE(a.sameKind(&b));
    EXPECT_FALSE(a.sameTarget(&b));
    EXPECT_FALSE(a.canMerge(&b));
    EXPECT_FALSE(a.canMerge(nullptr));

    SuperCommand group("Delete Object", true);
    EXPECT_EQ(group.kind, 1);
    EXPECT_TRUE(group.mergeable);
    EXPECT_TRUE(group.isSuper());
    // A plain command reports itself closed from the start, a group only after close().
    EXPECT_FALSE(group.isClosed());
    EXPECT_EQ(group.name(), "Delete Object");
    group.close();
    EXPECT_TRUE(group.isClosed());
}

TEST_F(HistoryTest, CanMergeTestsInOrder)
{
    // The commands c and d each differ from a in one property, the flag or the target, so a failed
    // line points to a single condition.
    RecordingCommand a(&log, "a", true, 1);
    RecordingCommand b(&log, "b", true, 1);
    RecordingCommand c(&log, "c", false, 1);
    RecordingCommand d(&log, "d", true, 2);
    Command otherKind(5, true);
    EXPECT_TRUE(a.canMerge(&b));
    EXPECT_FALSE(a.canMerge(&c)); // the other is not mergeable
    EXPECT_FALSE(c.canMerge(&a)); // this one is not mergeable
    EXPECT_FALSE(a.canMerge(&d)); // another target
    // sameKind fails first, so RecordingCommand::sameTarget never casts the foreign command.
    EXPECT_FALSE(a.canMerge(&otherKind));
}

TEST_F(HistoryTest, InitialStateAfterReset)
{
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(history.index, -1);
    // The tests at the limit write 1000 and 999 as plain numbers, so they have to change together
    // with this value.
    EXPECT_EQ(History::limit, 1000);
    EXPECT_EQ(history.last(), nullptr);
    EXPECT_EQ(history.current(), nullptr);
    EXPECT_EQ(history.commandAfterCurrent(), nullptr);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.lastIsOpenGroup());
}

TEST_F(HistoryTest, PushMakesANewStep)
{
    // A spy counts only what is sent after its construction, so it is created before the push it
    // watches.
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    RecordingCommand* a = push("a");
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.index, 0);
    EXPECT_EQ(history.last(), a);
    EXPECT_EQ(history.current(), a);
    EXPECT_EQ(history.commandAfterCurrent(), nullptr);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_TRUE(log.empty()); // pushing runs neither undo nor redo: the command starts done
    EXPECT_TRUE(a->done);
}

TEST_F(HistoryTest, ValueCommandExchangeServesUndoAndRedo)
{
    int value = 1;
    value = 2; // the operation applies its change first
    history.pushCommand(new SetValueCommand(&value, 1));
    history.moveTo(-1);
    EXPECT_EQ(value, 1);
    history.moveTo(0);
    EXPECT_EQ(value, 2);
    history.moveTo(-1);
    EXPECT_EQ(value, 1);
}

TEST_F(HistoryTest, The1001stPushDropsTheOldest)
{
    for (int i = 0; i < 1000; ++i)
        push(std::to_string(i));
    ASSERT_EQ(history.count(), 1000);
    ASSERT_EQ(history.index, 999);

    QSignalSpy popFront(&bus, &Communicate::historyPopFront);
    QSignalSpy pops(&bus, &Communicate::historyPop);
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    // The command tagged 0 is dropped from the front and every entry moves down by one, so the
    // index stays at 999 although there is a new entry. The dropped command is destroyed without
    // being undone, as its change is still in force.
    RecordingCommand* newest = push("1000");
    EXPECT_EQ(popFront.size(), 1);
    EXPECT_EQ(pops.size(), 0);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(history.count(), 1000);
    EXPECT_EQ(history.index, 999);
    EXPECT_EQ(history.current(), newest);
    EXPECT_EQ(tagOf(history.commands.front()), "1");
    EXPECT_EQ(RecordingCommand::live, 1000);
    EXPECT_EQ(log, Log({"destroy 0"}));
}

TEST_F(HistoryTest, AtTheLimitTheOldestGoesEvenWhenTheCommandJoinsAnOpenGroup)
{
    for (int i = 0; i < 999; ++i)
        push(std::to_string(i));
    // The open group is itself the 1000th entry.
    history.openGroup("Group");
    ASSERT_EQ(history.count(), 1000);

    QSignalSpy popFront(&bus, &Communicate::historyPopFront);
    // The oldest entry goes although the member needs no slot of its own: the count falls from
    // 1000 to 999 and the index from 999 to 998, still pointing at the group.
    push("member");
    EXPECT_EQ(popFront.size(), 1);
    EXPECT_EQ(history.count(), 999);
    EXPECT_EQ(history.index, 998);
    ASSERT_EQ(group(history.last())->commands.size(), 1u);
    history.closeGroup();
}

TEST_F(HistoryTest, NotifyOffSilencesRemovalsButNotUpdates)
{
    for (int i = 0; i < 1000; ++i)
        push(std::to_string(i));
    // Leaves entries 998 and 999 as a redo tail, so that the next push has something to remove.
    history.moveTo(997);
    history.notify = false;
    QSignalSpy popFront(&bus, &Communicate::historyPopFront);
    QSignalSpy pops(&bus, &Communicate::historyPop);
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    push("new");
    EXPECT_TRUE(history.dropLastCommand());
    history.clear();
    EXPECT_EQ(popFront.size(), 0);
    EXPECT_EQ(pops.size(), 0);
    // The one update is from the push. Dropping the last command and clearing send none.
    EXPECT_EQ(updates.size(), 1);
}

TEST_F(HistoryTest, MergeableCommandsOfOneTargetMergeWithoutAnUpdate)
{
    RecordingCommand* first = push("first", true, 7);
    // Created after the first push, so that the update of that push is not counted.
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    push("second", true, 7);
    EXPECT_EQ(updates.size(), 0);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.index, 0);
    EXPECT_EQ(history.last(), first); // the older one holds the state from before both
    EXPECT_EQ(RecordingCommand::live, 1);
    EXPECT_EQ(log, Log({"destroy second"}));

    // Another target, or a command that is not mergeable, makes a step of its own.
    push("third", true, 8);
    // It has the target of the third command, so only the missing flag keeps the two apart.
    push("fourth", false, 8);
    EXPECT_EQ(updates.size(), 2);
    EXPECT_EQ(history.count(), 3);
}

TEST_F(HistoryTest, CommandsInsideAGroupMakeOneStep)
{
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    history.openGroup("Add Objects");
    EXPECT_EQ(updates.size(), 1); // the group itself is the new step
    EXPECT_EQ(history.index, 0);
    EXPECT_TRUE(history.lastIsOpenGroup());
    // While the group is open, pushed commands go into its own list. The history goes on counting
    // one entry, and no further update is sent.
    push("a");
    push("b");
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(history.index, 0);
    EXPECT_EQ(history.count(), 1);
    history.closeGroup();
    EXPECT_FALSE(history.lastIsOpenGroup());
    EXPECT_EQ(history.count(), 1);
    SuperCommand* g = group(history.last());
    EXPECT_TRUE(g->isClosed());
    ASSERT_EQ(g->commands.size(), 2u);
    EXPECT_EQ(tagOf(g->commands[0]), "a");
    EXPECT_EQ(tagOf(g->commands[1]), "b");
    EXPECT_EQ(history.current()->name(), "Add Objects");

    push("after");
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(updates.size(), 2);
}

TEST_F(HistoryTest, NestedGroupsCloseInnermostFirst)
{
    history.openGroup("Outer");
    push("x");
    history.openGroup("Inner");
    push("y");
    history.closeGroup(); // closes Inner only
    EXPECT_TRUE(history.lastIsOpenGroup());
    push("z"); // the outer group keeps collecting
    history.openGroup("Inner2");
    history.openGroup("Innermost");
    push("w");
    // Three closes for three open groups: this one closes Innermost, the next Inner2 and the last
    // Outer. Each call goes down to the deepest group that is still open.
    history.closeGroup();
    history.closeGroup();
    history.closeGroup();
    EXPECT_FALSE(history.lastIsOpenGroup());

    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.index, 0);
    SuperCommand* outer = group(history.last());
    EXPECT_EQ(outer->label, "Outer");
    EXPECT_TRUE(outer->isClosed());
    ASSERT_EQ(outer->commands.size(), 4u);
    EXPECT_EQ(tagOf(outer->commands[0]), "x");
    SuperCommand* inner = group(outer->commands[1].get());
    EXPECT_EQ(inner->label, "Inner");
    EXPECT_TRUE(inner->isClosed());
    ASSERT_EQ(inner->commands.size(), 1u);
    EXPECT_EQ(tagOf(inner->commands[0]), "y");
    EXPECT_EQ(tagOf(outer->commands[2]), "z");
    SuperCommand* inner2 = group(outer->commands[3].get());
    ASSERT_EQ(inner2->commands.size(), 1u);
    SuperCommand* innermost = group(inner2->commands[0].get());
    EXPECT_TRUE(innermost->isClosed());
    EXPECT_EQ(tagOf(innermost->commands[0]), "w");

    // Nested undo and redo follow the tree: newest first, oldest first.
    history.moveTo(-1);
    EXPECT_EQ(log, Log({"undo w", "undo z", "undo y", "undo x"}));
    log.clear();
    // The whole tree is one entry, so going to index 0 redoes all four commands at once.
    history.moveTo(0);
    EXPECT_EQ(log, Log({"redo x", "redo y", "redo z", "redo w"}));
}

TEST_F(HistoryTest, UndoAndRedoOrder)
{
    history.openGroup("Group");
    RecordingCommand* a = push("a");
    push("b");
    push("c");
    history.closeGroup();
    // Pushed after the group was closed, so it is a second entry, and the jump to -1 below has to
    // cross both a plain command and a group.
    push("d");

    history.moveTo(-1);
    EXPECT_EQ(log, Log({"undo d", "undo c", "undo b", "undo a"}));
    EXPECT_FALSE(a->done);
    EXPECT_FALSE(history.last()->done);
    EXPECT_FALSE(history.commands.front()->done);
    EXPECT_EQ(history.index, -1);
    EXPECT_EQ(history.count(), 2); // undone entries stay as the redo tail
    EXPECT_TRUE(history.canRedo());
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.commandAfterCurrent()->name(), "Group");

    log.clear();
    history.moveTo(1);
    EXPECT_EQ(log, Log({"redo a", "redo b", "redo c", "redo d"}));
    EXPECT_TRUE(a->done);
    EXPECT_TRUE(history.commands.front()->done);
}

TEST_F(HistoryTest, RecordingOffDestroysPushedCommandsAtOnce)
{
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    int value = 1;
    // Switches off one flag at a time: the first pass has recording off and enabled on, the second
    // the reverse. Either one alone is enough to stop the recording.
    for (bool enabledOff : {false, true}) {
        history.enabled = !enabledOff;
        history.recording = enabledOff;
        value = 2; // the operation applies its change first…
        history.pushCommand(new SetValueCommand(&value, 1));
        EXPECT_EQ(RecordingCommand::live, 0); // …and the command is destroyed at once
        EXPECT_EQ(value, 2);                  // while the change stands
        EXPECT_EQ(history.count(), 0);
        EXPECT_EQ(history.index, -1);

        // Groups are neither opened nor closed.
        history.openGroup("Ignored");
        history.closeGroup();
        EXPECT_EQ(history.count(), 0);
    }
    EXPECT_EQ(updates.size(), 0);
}

TEST_F(HistoryTest, PushAfterTwoUndosDropsTheRedoTail)
{
    push("a");
    push("b");
    push("c");
    // Undoes c and then b, which leaves both as the redo tail behind a.
    history.moveTo(0);
    ASSERT_EQ(history.index, 0);

    QSignalSpy pops(&bus, &Communicate::historyPop);
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    RecordingCommand* d = push("d");
    EXPECT_EQ(pops.size(), 2);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.index, 1);
    EXPECT_EQ(history.current(), d);
    EXPECT_EQ(RecordingCommand::live, 2);
    // The undo lines come from the jump back, the destroy lines from the push. The tail is removed
    // from its end and is not undone a second time.
    EXPECT_EQ(log, Log({"undo c", "undo b", "destroy c", "destroy b"}));
}

TEST_F(HistoryTest, OpenGroupDropsTheRedoTail)
{
    push("a");
    push("b");
    history.moveTo(0);
    QSignalSpy pops(&bus, &Communicate::historyPop);
    history.openGroup("Group");
    // The undone b is removed and the group takes its slot, so the count is again 2 and the index
    // 1.
    EXPECT_EQ(pops.size(), 1);
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.index, 1);
    history.closeGroup();
}

// Opens a mergeable group with recording commands of the given targets and closes it.
void pushGroup(History& history, std::vector<std::string>& log, const std::string& prefix,
               const std::vector<int>& targets, bool membersMergeable = true)
{
    // The group is opened as mergeable, so closing it can merge it with the group before. The
    // comparison has to wait until then, as the members are not known earlier.
    history.openGroup("Drag", true);
    for (size_t i = 0; i < targets.size(); ++i)
        history.pushCommand(new RecordingCommand(&log, prefix + std::to_string(i), membersMergeable, targets[i]));
    history.closeGroup();
}

TEST_F(HistoryTest, GroupsThatChangeTheSameThingsMerge)
{
    pushGroup(history, log, "old", {1, 2, 3});
    Command* older = history.last();
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    // Opening adds a second entry and sends the update. Closing finds the same targets 1, 2, 3 in
    // both groups and folds the new one into the older, which brings the count back to 1.
    pushGroup(history, log, "new", {1, 2, 3});
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.index, 0);
    EXPECT_EQ(history.last(), older);
    EXPECT_EQ(updates.size(), 1); // from openGroup; closing merged silently
    // The merged-away group destroyed its members from the last to the first.
    EXPECT_EQ(log, Log({"destroy new2", "destroy new1", "destroy new0"}));
    // These are the three members of the older group, which hold the state from before both drags.
    EXPECT_EQ(RecordingCommand::live, 3);
}

TEST_F(HistoryTest, GroupMergeForcesTheMembersMergeableFlags)
{
    // The members are pushed as not mergeable and would fail canMerge on their own. The merge of
    // the groups sets their flags before it compares them.
    pushGroup(history, log, "old", {4}, false);
    pushGroup(history, log, "new", {4}, false);
    EXPECT_EQ(history.count(), 1);
    EXPECT_TRUE(group(history.last())->commands[0]->mergeable);

    // The forced flags stay set when the test fails.
    pushGroup(history, log, "other", {5}, false);
    // Target 5 does not match target 4, so the groups stay apart, but by then the flags of both
    // members have been set.
    EXPECT_EQ(history.count(), 2);
    EXPECT_TRUE(group(history.commands[0].get())->commands[0]->mergeable);
    EXPECT_TRUE(group(history.commands[1].get())->commands[0]->mergeable);
}

TEST_F(HistoryTest, GroupsWithDifferentMemberCountsNeverMerge)
{
    // All members share target 1, and neighbouring groups have 1, 2, 3 and 0 of them, so only the
    // number of members can keep the groups apart.
    pushGroup(history, log, "a", {1});
    pushGroup(history, log, "b", {1, 1});
    pushGroup(history, log, "c", {1, 1, 1});
    pushGroup(history, log, "d", {});
    EXPECT_EQ(history.count(), 4);
    EXPECT_EQ(history.index, 3);
}

TEST_F(HistoryTest, GroupsWhoseLaterMembersDifferNeverMerge)
{
    // Every member position is compared; checking only the first n - 2 positions would merge
    // each of these pairs.
    pushGroup(history, log, "a", {1, 2});
    pushGroup(history, log, "b", {1, 3});
    EXPECT_EQ(history.count(), 2);
    pushGroup(history, log, "c", {9, 9});
    // In this pair the first targets differ and the last ones agree, the reverse of the pair
    // before.
    pushGroup(history, log, "d", {8, 9});
    EXPECT_EQ(history.count(), 4);
    pushGroup(history, log, "e", {1, 2, 3});
    pushGroup(history, log, "f", {1, 2, 4});
    EXPECT_EQ(history.count(), 6);
    pushGroup(history, log, "g", {1, 2, 4});
    EXPECT_EQ(history.count(), 6); // the same things again: merged into "f"
}

TEST_F(HistoryTest, EmptyGroupsMergeOnlyWhenClosed)
{
    history.openGroup("Drag", true);
    history.closeGroup();
    ASSERT_EQ(history.count(), 1);

    // A new open group must not merge into the empty closed one before it: it would be destroyed
    // and its commands would land at the top level.
    history.openGroup("Drag", true);
    EXPECT_EQ(history.count(), 2);
    EXPECT_TRUE(history.lastIsOpenGroup());
    push("x");
    history.closeGroup();
    // On closing, the group has one member and the one before it has none, so they stay two
    // entries.
    ASSERT_EQ(history.count(), 2);
    SuperCommand* g = group(history.last());
    ASSERT_EQ(g->commands.size(), 1u);
    EXPECT_EQ(tagOf(g->commands[0]), "x");

    // Two empty mergeable groups in a row do merge once closed.
    history.openGroup("Drag", true);
    history.closeGroup();
    history.openGroup("Drag", true);
    history.closeGroup();
    // The first of the two empty groups does not match the group that holds x and becomes the
    // third entry. The second matches that empty one and is merged into it, so the count stays at
    // 3.
    EXPECT_EQ(history.count(), 3);
}

TEST_F(HistoryTest, UndoRevertsAndRemovesAClosedTopGroup)
{
    push("before");
    history.openGroup("save obj");
    push("a");
    push("b");
    history.closeGroup();

    QSignalSpy pops(&bus, &Communicate::historyPop);
    // Unlike moveTo, undo also removes the entry, so there is no way to redo it. All members are
    // undone before the first of them is destroyed, both from the last to the first.
    history.undo();
    EXPECT_EQ(log, Log({"undo b", "undo a", "destroy b", "destroy a"}));
    EXPECT_EQ(pops.size(), 1);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.index, 0);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(tagOf(history.commands.front()), "before");
    EXPECT_TRUE(history.last()->done);
}

TEST_F(HistoryTest, UndoWithNothingDoneDoesNothing)
{
    push("a");
    // The entry is now undone and only part of the redo tail. The undo below must not remove it,
    // although it is the last in the list.
    history.moveTo(-1);
    log.clear();
    QSignalSpy pops(&bus, &Communicate::historyPop);
    history.undo();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pops.size(), 0);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.index, -1);
}

TEST_F(HistoryTest, DropLastCommand)
{
    QSignalSpy pops(&bus, &Communicate::historyPop);
    // With no entry the call reports false and sends no signal.
    EXPECT_FALSE(history.dropLastCommand());
    EXPECT_EQ(pops.size(), 0);

    push("a");
    push("b");
    history.moveTo(0); // b is the redo tail: dropping it keeps the index
    EXPECT_TRUE(history.dropLastCommand());
    EXPECT_EQ(history.index, 0);
    EXPECT_EQ(pops.size(), 1);

    // It works with recording off as well, and moves the index when it pointed at the entry.
    history.recording = false;
    EXPECT_TRUE(history.dropLastCommand());
    EXPECT_EQ(history.index, -1);
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(pops.size(), 2);
    // The undo of b is from the jump back. Dropping destroys a command without undoing it, so the
    // change made by a stays in force.
    EXPECT_EQ(log, Log({"undo b", "destroy b", "destroy a"}));
}

TEST_F(HistoryTest, CanUndoAndCanRedoNeedRecording)
{
    push("a");
    push("b");
    history.moveTo(0);
    EXPECT_TRUE(history.canUndo());
    EXPECT_TRUE(history.canRedo());

    // Each switch is tested with the other one on, so neither can hide behind the other.
    history.recording = false;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    history.recording = true;
    history.enabled = false;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    // The queries of entries do not depend on recording.
    EXPECT_NE(history.current(), nullptr);
    EXPECT_NE(history.commandAfterCurrent(), nullptr);
}

TEST_F(HistoryTest, ClearCommandsKeepsTheHistoryOnClearSwitchesItOff)
{
    // The order of the passes matters: clear() runs in the second and leaves the history switched
    // off, which the lines after the loop rely on.
    for (bool useClear : {false, true}) {
        history.enabled = true;
        push("a");
        push("b");
        push("c");
        // Undoes c only, so the clearing meets done entries as well as a redo tail.
        history.moveTo(1);
        log.clear();

        QSignalSpy pops(&bus, &Communicate::historyPop);
        if (useClear)
            history.clear();
        else
            history.clearCommands();
        // Nothing is undone; entries go newest first, one historyPop each.
        EXPECT_EQ(log, Log({"destroy c", "destroy b", "destroy a"}));
        EXPECT_EQ(pops.size(), 3);
        EXPECT_EQ(history.count(), 0);
        EXPECT_EQ(history.index, -1);
        EXPECT_EQ(history.enabled, !useClear);
        EXPECT_TRUE(history.recording);
        EXPECT_TRUE(history.notify);
    }

    // After clear the history records nothing until its owner switches it on again.
    push("ignored");
    EXPECT_EQ(history.count(), 0);
    history.enabled = true;
    push("recorded");
    EXPECT_EQ(history.count(), 1);
}

TEST_F(HistoryTest, UndoLastKeepsTheEntryAndEmitsNothing)
{
    push("a");
    push("b");
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    QSignalSpy pops(&bus, &Communicate::historyPop);
    QSignalSpy popFront(&bus, &Communicate::historyPopFront);
    // Steps the index back from 1 to 0 and keeps b as the redo tail, where undo() would have
    // removed it.
    history.undoLast();
    EXPECT_EQ(log, Log({"undo b"}));
    EXPECT_EQ(history.index, 0);
    EXPECT_EQ(history.count(), 2);
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(updates.size() + pops.size() + popFront.size(), 0);

    // The command b is already undone, so this call goes on with a and brings the index to -1.
    history.undoLast();
    history.undoLast(); // index -1: nothing
    EXPECT_EQ(log, Log({"undo b", "undo a"}));
    EXPECT_EQ(history.index, -1);

    history.moveTo(1);
    history.recording = false;
    // Drops the undo lines from above and the redo lines that the jump to 1 has just written.
    log.clear();
    history.undoLast(); // recording off: nothing
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(history.index, 1);
}

TEST_F(HistoryTest, MoveToClampsAndSteps)
{
    history.moveTo(5); // empty: stays at -1
    EXPECT_EQ(history.index, -1);
    history.moveTo(-7);
    EXPECT_EQ(history.index, -1);

    push("a");
    push("b");
    push("c");
    // Targets below the range become -1, so all three commands are undone.
    history.moveTo(-5);
    EXPECT_EQ(history.index, -1);
    EXPECT_EQ(log, Log({"undo c", "undo b", "undo a"}));
    log.clear();
    // With three entries the highest index is 2, and 99 is cut down to it.
    history.moveTo(99);
    EXPECT_EQ(history.index, 2);
    EXPECT_EQ(log, Log({"redo a", "redo b", "redo c"}));
    log.clear();
    history.moveTo(1);
    EXPECT_EQ(log, Log({"undo c"}));
    // The index is already 1, so nothing runs. The log was not cleared, which is why it still
    // holds the single undo of c.
    history.moveTo(1);
    EXPECT_EQ(log, Log({"undo c"}));

    // Only while recording is on.
    log.clear();
    history.enabled = false;
    history.moveTo(-1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(history.index, 1);
}

TEST_F(HistoryTest, MoveToEmitsNoSignal)
{
    push("a");
    push("b");
    // The spies are set up after the pushes, which send updates of their own.
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    QSignalSpy pops(&bus, &Communicate::historyPop);
    history.moveTo(-1);
    history.moveTo(1);
    EXPECT_EQ(updates.size() + pops.size(), 0);
}

TEST_F(HistoryTest, LastIsOpenGroupNeedsRecording)
{
    history.openGroup("Paint Clay");
    EXPECT_TRUE(history.lastIsOpenGroup());
    history.recording = false;
    EXPECT_FALSE(history.lastIsOpenGroup());
    // The group stayed open while recording was off. Recording has to be on again before
    // closeGroup, which does nothing without it.
    history.recording = true;
    history.closeGroup();
    EXPECT_FALSE(history.lastIsOpenGroup());
    push("plain");
    EXPECT_FALSE(history.lastIsOpenGroup());
}

TEST_F(HistoryTest, CloseGroupOnAnEmptyHistoryDoesNothing)
{
    QSignalSpy updates(&bus, &Communicate::historyUpdate);
    history.closeGroup();
    // Merging takes the last entry and the one before it, so an empty history reports false and
    // stays as it is.
    EXPECT_FALSE(history.mergeLast());
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(history.index, -1);
    EXPECT_EQ(updates.size(), 0);
}

} // namespace
