#pragma once

// The undo history: the command base class, command groups and the program-wide
// history. An operation applies its change first, then creates a command in the done state that
// holds what is needed to go back, and pushes it; value commands exchange stored and live values,
// so one exchange serves undo and redo. GUI thread only, no locks.
//
// The tool hierarchy commands and the parameter commands derive from tav::Command in files of
// their own.

#include "Memory/Singleton.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// Polymorphic base of every undo command. A command starts done; undo clears `done`, redo sets it.
// An override of undo or redo does its work and then sets `done` like the base.
class Command {
public:
    explicit Command(int32_t kind = 0, bool mergeable = false);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Virtual operations in slot order.
    virtual ~Command();
    virtual void undo();
    virtual void redo();
    virtual int returnsZero() const;
    // `kind` equals the other's `kind`.
    virtual bool sameKind(const Command* other) const;
    // False in the base; classes that may merge override it. Not const: a group's test forces the
    // `mergeable` flags of the members it compares.
    virtual bool sameTarget(Command* other);
    // This mergeable, the other not null and mergeable, sameKind, sameTarget; tested in that order.
    virtual bool canMerge(Command* other);
    virtual bool isSuper() const;
    virtual bool isClosed() const;
    virtual void close();
    // The display name shown in the history list and the undo and redo menu entries.
    virtual std::string name() const;

    int32_t kind;   // command kind number: 0 here, 1 for SuperCommand, every class its own
    bool mergeable; // set by the creator; only mergeable commands take part in merging
    bool done;      // true at construction
};

// A named command group: owns its members, in the order they were pushed. An open group collects
// the commands pushed until the matching closeGroup; groups nest.
class SuperCommand : public Command {
public:
    static constexpr int32_t Kind = 1;

    explicit SuperCommand(std::string label, bool mergesWithPrevious = false);
    // Destroys the members from the last to the first.
    ~SuperCommand() override;

    // Undoes the members from the last to the first, redoes them from the first to the last.
    void undo() override;
    void redo() override;
    // The group merge test: same kind and member count, and every pair of members at the same
    // position can merge (every position is compared; the members' `mergeable` flags are forced
    // true for each compared pair and stay set).
    bool sameTarget(Command* other) override;
    bool isSuper() const override;
    bool isClosed() const override;
    // Closes the innermost open group at or below this group.
    void close() override;
    std::string name() const override;

    // Appends the command to the innermost open group at or below this group.
    void appendToOpenGroup(std::unique_ptr<Command> command);
    // The innermost open group at or below this group (this group when no member is open).
    SuperCommand* innermostOpenGroup();

    std::vector<std::unique_ptr<Command>> commands;
    std::string label;
    bool closed = false;
};

// The program-wide undo history. It owns every entry and destroys whatever it removes. Signals go
// out on Communicate: historyUpdate when a pushed command became a new step, historyPop for every
// entry removed from the newest end and historyPopFront when the oldest entry is dropped at the
// limit (these two only while `notify` is true).
//
// Recording is on when `enabled` and `recording` are both true; while it is off, pushed commands
// are destroyed at once and groups are neither opened nor closed. The history belongs to the GUI
// thread: on any other thread (a load task building its objects) recording is always off, so a
// task never changes it.
class History : public Singleton<History> {
    friend class Singleton<History>;

public:
    // Most top-level entries kept (a group counts as one).
    static constexpr int32_t limit = 1000;

    ~History() override;

    // Takes ownership and records the command: into the innermost open group when one is open,
    // otherwise as a new step that may merge into the step before it. A command pushed while
    // recording is off is destroyed at once; the caller must not use it afterwards.
    void pushCommand(std::unique_ptr<Command> command);
    void pushCommand(Command* command);

    // Opens a named group, nested inside the innermost open group if one is open.
    void openGroup(const std::string& label, bool mergeable = false);
    // Closes the innermost open group, then tries a merge. Nothing happens on an empty history.
    void closeGroup();
    // Folds the newest entry into the one before it when they can merge. An entry that is still an
    // open group never merges.
    bool mergeLast();
    // Destroys the redo tail (historyPop for each entry).
    void dropRedo();
    // Removes and destroys the newest entry, whether recording is on or off; false when empty.
    bool dropLastCommand();
    // Undoes the entry at `index` and discards the newest entry: cancels the last step.
    void undo();
    // Undoes the entry at `index` and steps `index` back, keeping the entry; no signal.
    void undoLast();
    // Switches the history off (`enabled` false) and destroys every entry, newest first.
    void clear();
    // Destroys every entry, newest first, without undoing any and without touching the flags.
    void clearCommands();
    // Steps `index` to the target (clamped to -1 … entries - 1), redoing or undoing the entries in
    // between one at a time; only while recording is on.
    void moveTo(int32_t target);

    // Newest entry, or null.
    Command* last() const;
    // Entry at `index`, or null when `index` is -1.
    Command* current() const;
    // Entry at `index` + 1 (the one a redo would run), or null.
    Command* commandAfterCurrent() const;
    bool canUndo() const;
    bool canRedo() const;
    // Recording on, and the newest entry is a group that is not closed.
    bool lastIsOpenGroup() const;
    // `enabled` and `recording` both true, on the GUI thread.
    bool isRecording() const;
    // The calling thread is the application's (or there is no application yet).
    static bool onGuiThread();
    // Number of top-level entries.
    int32_t count() const;

    // Switched off by clear; the owners of the scene switch it on again.
    bool enabled = true;
    // When false, removals emit no signal.
    bool notify = true;
    // Position of the newest entry in effect; -1 when none is. Entries after it are the redo tail.
    // Changed only by the operations above.
    int32_t index = -1;
    // Suspended while the scene is cleared and while a tool is destroyed.
    bool recording = true;
    // The top-level entries, oldest first. Changed only by the operations above.
    std::deque<std::unique_ptr<Command>> commands;

private:
    History() = default;

    // Removes and destroys every entry, newest first (historyPop each while `notify`).
    void destroyAll();
};

} // namespace tav
