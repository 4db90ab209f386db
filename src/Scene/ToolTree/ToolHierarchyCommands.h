#pragma once

// Undo commands of the tool tree: a child added to or taken from a parent, a pivot replaced, two link rings joined, a tool taken out of its ring, a tool deleted
// and a tool created. The tool operations (Tool.h) make each change by building the command and
// applying it with `redo`, then push it in the done state (`applyAndRecord`). None of them merges.
// The command that takes an item from its tool item lives with the tool items (ToolItem.h).
//
// Ownership: only the delete command (while done) and the creation command (while undone) own their
// tool; the others hold plain pointers.

#include "Math/Matrix3.h"
#include "Scene/History/SceneHistory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tav {

class Tool;

// Applies the command's change (its redo) and pushes it onto the history, which destroys it at
// once while recording is off.
void applyAndRecord(std::unique_ptr<Command> command);

class CommandObjectAddChild : public Command {
public:
    static constexpr int32_t Kind = 11;

    CommandObjectAddChild(Tool* parent, Tool* child);
    // Appends child to parent's children and gives it the parent's selection state.
    void redo() override;
    // Takes child out of parent's children again; nothing when it is no longer there.
    void undo() override;
    std::string name() const override;

    Tool* parent;
    Tool* child;
    int32_t index = 0; // the position child took; undo searches instead of trusting it
};

class CommandObjectSubChild : public Command {
public:
    static constexpr int32_t Kind = 12;

    CommandObjectSubChild(Tool* parent, Tool* child);
    // Takes child out of parent's children, remembering its position.
    void redo() override;
    // Puts child back at the remembered position, which is valid because the history undoes
    // commands in reverse order of their application.
    void undo() override;
    std::string name() const override;

    Tool* parent;
    Tool* child;
    int32_t index = 0;
};

// Holds the pivot that is not in effect; undo and redo exchange it with the tool's.
class CommandObjectSetPivot : public Command {
public:
    static constexpr int32_t Kind = 17;

    // newPivot takes effect at the first redo.
    CommandObjectSetPivot(Tool* tool, const mat34& newPivot);
    void redo() override;
    void undo() override;
    std::string name() const override;

    Tool* tool;
    mat34 pivot;

private:
    void exchange();
};

// Exchanging the `linkNext` of two tools of different rings joins the rings; exchanging them again
// splits the joined ring back into the two, so one step serves both directions.
class CommandObjectLink : public Command {
public:
    static constexpr int32_t Kind = 19;

    // The tools must be in different rings.
    CommandObjectLink(Tool* toolA, Tool* toolB);
    void redo() override;
    void undo() override;
    std::string name() const override;

    Tool* toolA;
    Tool* toolB;

private:
    void exchange();
};

class CommandObjectUnlink : public Command {
public:
    static constexpr int32_t Kind = 20;

    // predecessor is the ring member whose linkNext is tool.
    CommandObjectUnlink(Tool* tool, Tool* predecessor);
    // Leaves tool alone in a ring of one.
    void redo() override;
    // Puts tool back right after its predecessor.
    void undo() override;
    std::string name() const override;

    Tool* tool;
    Tool* predecessor;
};

// Base of the commands that may own a tool. It registers with its tool, so that a tool destroyed
// by other means (a subtree destroyed as a whole, a temporary tool) makes the command forget it
// instead of leaving it a dangling pointer to destroy later.
class ToolOwnerCommand : public Command {
public:
    ~ToolOwnerCommand() override;

    // Null once the tool has been destroyed.
    Tool* tool() const { return owned; }
    // Called by the tool's destructor.
    void forgetTool();

protected:
    ToolOwnerCommand(int32_t commandKind, Tool* tool);
    // Ends the registration; destroys the tool when destroy is set.
    void releaseTool(bool destroy);

private:
    Tool* owned;
};

// The tool's removal is recorded by the commands pushed before this one in the same group; undo
// and redo only flip `done`. While done, the command owns the removed tool and destroys it when it
// leaves the history.
class CommandObjectDelete : public ToolOwnerCommand {
public:
    static constexpr int32_t Kind = 23;

    explicit CommandObjectDelete(Tool* tool);
    ~CommandObjectDelete() override;
    std::string name() const override;
};

// Pushed by every tool constructor. While the creation is undone the command owns the tool and
// destroys it when it leaves the history; while done, the scene owns it.
class CommandRegisterToolCreation : public ToolOwnerCommand {
public:
    static constexpr int32_t Kind = 2;

    explicit CommandRegisterToolCreation(Tool* tool);
    ~CommandRegisterToolCreation() override;
    std::string name() const override;
};

} // namespace tav
