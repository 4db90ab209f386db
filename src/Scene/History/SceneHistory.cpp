/*
 * Keeps a linear list of undo steps and moves a position, index, through it. A pushed command is
 * already in effect: the redo tail is destroyed first, then the command goes into the open group
 * at the end of the list, or becomes a new step that mergeLast may fold into its predecessor. An
 * open group stays the last entry until it is closed, so looking at the newest entry is enough to
 * decide where a command goes. Undo and redo pass from an entry to its members, nested groups
 * included. These operations keep index between -1 and count() - 1.
 */
#include "Scene/History/SceneHistory.h"

#include "Assert.h"
#include "Communicate.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <utility>

namespace tav {

// ---------------------------------------------------------------------------------------------
// Command

Command::Command(int32_t kind, bool mergeable) : kind(kind), mergeable(mergeable), done(true) {}

Command::~Command() = default;

void Command::undo() { done = false; }

void Command::redo() { done = true; }

int Command::returnsZero() const { return 0; }

bool Command::sameKind(const Command* other) const { return kind == other->kind; }

bool Command::sameTarget(Command*) { return false; }

bool Command::canMerge(Command* other)
{
    // The tests short-circuit, so an override of sameTarget is reached from here only with a
    // non-null command of equal kind.
    return mergeable && other != nullptr && other->mergeable && sameKind(other) && sameTarget(other);
}

bool Command::isSuper() const { return false; }

// A plain command counts as closed, so later pushes go beside it and mergeLast can consider it at
// once.
bool Command::isClosed() const { return true; }

// Does nothing, so closeGroup can call it on the newest entry without asking whether that is a
// group.
void Command::close() {}

std::string Command::name() const { return "Command"; }

// ---------------------------------------------------------------------------------------------
// SuperCommand

SuperCommand::SuperCommand(std::string label, bool mergesWithPrevious)
    : Command(Kind, mergesWithPrevious), label(std::move(label))
{
}

SuperCommand::~SuperCommand()
{
    // A vector does not promise the order in which it destroys its elements; popping from the back
    // fixes it as newest first.
    while (!commands.empty())
        commands.pop_back();
}

void SuperCommand::undo()
{
    // A later member may build on the result of an earlier one, so members a, b, c are undone as
    // c, b, a.
    for (auto member = commands.rbegin(); member != commands.rend(); ++member)
        (*member)->undo();
    done = false;
}

void SuperCommand::redo()
{
    for (auto& member : commands)
        member->redo();
    done = true;
}

bool SuperCommand::sameTarget(Command* other)
{
    if (other == nullptr || !other->isSuper() || !sameKind(other))
        return false;
    auto* group = static_cast<SuperCommand*>(other);
    if (commands.size() != group->commands.size())
        return false;
    // Every position is compared: groups that change different things must stay two steps.
    for (size_t i = 0; i < commands.size(); ++i) {
        Command* mine = commands[i].get();
        Command* theirs = group->commands[i].get();
        // canMerge refuses a pair unless both flags are set; forcing them leaves kind and target
        // to decide. A pair of nested groups comes back to this method one level down.
        mine->mergeable = true;
        theirs->mergeable = true;
        if (!mine->canMerge(theirs))
            return false;
    }
    // Two groups without members also get here and count as the same target.
    return true;
}

bool SuperCommand::isSuper() const { return true; }

bool SuperCommand::isClosed() const { return closed; }

SuperCommand* SuperCommand::innermostOpenGroup()
{
    SuperCommand* group = this;
    // Only the last member can be open, because everything pushed meanwhile goes into it. The
    // descent therefore follows last members and stops at a group that is empty or ends in a
    // closed member.
    while (!group->commands.empty() && !group->commands.back()->isClosed()) {
        Command* member = group->commands.back().get();
        TAV_ASSERT(member->isSuper());
        group = static_cast<SuperCommand*>(member);
    }
    return group;
}

void SuperCommand::close() { innermostOpenGroup()->closed = true; }

std::string SuperCommand::name() const { return label; }

void SuperCommand::appendToOpenGroup(std::unique_ptr<Command> command)
{
    innermostOpenGroup()->commands.push_back(std::move(command));
}

// ---------------------------------------------------------------------------------------------
// History

History::~History()
{
    // No signals at exit: the bus may already be gone.
    notify = false;
    destroyAll();
}

bool History::isRecording() const { return enabled && recording && onGuiThread(); }

bool History::onGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

int32_t History::count() const { return static_cast<int32_t>(commands.size()); }

// Takes ownership of the raw pointer, so the caller must not delete it, even when recording is
// off.
void History::pushCommand(Command* command) { pushCommand(std::unique_ptr<Command>(command)); }

void History::pushCommand(std::unique_ptr<Command> command)
{
    if (!isRecording())
        return; // destroyed here
    // Afterwards index is count() - 1, which the increment after the push relies on to land on the
    // new entry.
    dropRedo();

    if (count() == limit && limit != 0) {
        std::unique_ptr<Command> oldest = std::move(commands.front());
        commands.pop_front();
        oldest.reset();
        // Removing the front shifts every position down by one: with 1000 entries index goes from
        // 999 to 998, and a new step brings it back to 999.
        if (index >= 0)
            --index;
        if (notify)
            emit Communicate::instance().historyPopFront();
    }

    if (!commands.empty() && !commands.back()->isClosed()) {
        Command* group = commands.back().get();
        TAV_ASSERT(group->isSuper());
        // The group already counts as one step, so index stays and no signal goes out.
        static_cast<SuperCommand*>(group)->appendToOpenGroup(std::move(command));
        return;
    }

    commands.push_back(std::move(command));
    ++index;
    if (!mergeLast())
        emit Communicate::instance().historyUpdate();
}

void History::openGroup(const std::string& label, bool mergeable)
{
    if (!isRecording())
        return;
    dropRedo();
    pushCommand(std::make_unique<SuperCommand>(label, mergeable));
}

void History::closeGroup()
{
    // A matching open and close must see the same recording state, since each returns early while
    // recording is off.
    if (!isRecording() || commands.empty())
        return;
    commands.back()->close();
    // After a nested group is closed the outer one is still open, so this attempt ends without a
    // merge.
    mergeLast();
}

bool History::mergeLast()
{
    if (!isRecording() || commands.empty())
        return false;
    Command* newest = commands.back().get();
    Command* before = commands.size() >= 2 ? commands[commands.size() - 2].get() : nullptr;
    // A group that is still open keeps collecting: merging it away would send the rest of its
    // action's commands to the top level. Its merge is tried when it is closed.
    if (!newest->isClosed())
        return false;
    if (!newest->canMerge(before))
        return false;
    // The older command survives because it holds the values from before the first edit. If a
    // value went from A to B to C, the older holds A and the newer B; with the newer gone, one
    // undo exchanges C for A.
    std::unique_ptr<Command> merged = std::move(commands.back());
    commands.pop_back();
    merged.reset();
    --index;
    return true;
}

void History::dropRedo()
{
    while (index + 1 < count()) {
        // The entry leaves the list before its destructor runs, so code reached from the
        // destructor no longer finds it there.
        std::unique_ptr<Command> undone = std::move(commands.back());
        commands.pop_back();
        undone.reset();
        if (notify)
            emit Communicate::instance().historyPop();
    }
}

bool History::dropLastCommand()
{
    if (commands.empty())
        return false;
    const int32_t oldCount = count();
    std::unique_ptr<Command> newest = std::move(commands.back());
    commands.pop_back();
    newest.reset();
    // index moves only if it stood on the removed entry; if that entry was in the redo tail, index
    // is still valid.
    if (index == oldCount - 1)
        --index;
    if (notify)
        emit Communicate::instance().historyPop();
    return true;
}

void History::undo()
{
    if (!isRecording() || index < 0)
        return;
    commands[static_cast<size_t>(index)]->undo();
    --index;
    // index has already stepped back, so removing the newest entry leaves it alone: with five
    // entries and index 4, index 3 and four entries remain.
    dropLastCommand();
}

void History::undoLast()
{
    if (!canUndo() || commands.empty())
        return;
    commands[static_cast<size_t>(index)]->undo();
    --index;
}

void History::destroyAll()
{
    while (!commands.empty()) {
        std::unique_ptr<Command> newest = std::move(commands.back());
        commands.pop_back();
        newest.reset();
        // Keeps index inside the shrinking list for receivers of historyPop: with three entries
        // and index 2, the first removal leaves two entries and index 1.
        if (index == count())
            --index;
        if (notify)
            emit Communicate::instance().historyPop();
    }
    index = -1;
}

void History::clear()
{
    enabled = false;
    destroyAll();
}

void History::clearCommands() { destroyAll(); }

void History::moveTo(int32_t target)
{
    if (!isRecording())
        return;
    // On an empty history both bounds are -1, so neither loop runs.
    target = std::clamp(target, -1, count() - 1);
    while (index < target) {
        // Redo steps first and then runs the entry, undo runs the entry and then steps. From 2 to
        // 4 entries 3 and 4 are redone; from 4 to 2 entries 4 and 3 are undone.
        ++index;
        commands[static_cast<size_t>(index)]->redo();
    }
    while (index > target) {
        commands[static_cast<size_t>(index)]->undo();
        --index;
    }
}

Command* History::last() const { return commands.empty() ? nullptr : commands.back().get(); }

Command* History::current() const
{
    if (commands.empty() || index < 0)
        return nullptr;
    return commands[static_cast<size_t>(index)].get();
}

Command* History::commandAfterCurrent() const
{
    if (index + 1 >= count())
        return nullptr;
    return commands[static_cast<size_t>(index + 1)].get();
}

bool History::canUndo() const { return isRecording() && index >= 0; }

bool History::canRedo() const { return isRecording() && index + 1 < count(); }

bool History::lastIsOpenGroup() const
{
    if (!isRecording() || commands.empty())
        return false;
    const Command* newest = commands.back().get();
    return newest->isSuper() && !newest->isClosed();
}

} // namespace tav
