#pragma once

// The undo commands of the tool views: the tool a view holds, its preview transform, the creation
// mode, and the palette's custom tools registered and unregistered. Every command is made after
// (or, for the creation mode, applied right after) the change it records, and starts done; undo and
// redo exchange the stored value with the live one, or take a custom tool's view away and make a new
// one for the same tool and transform. Only the registration owns its tool, while it is undone; the
// tools' own creation and delete commands own them otherwise.

#include "Math/Matrix3.h"
#include "OpenGL/Visuals/ViewCamera.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <cstdint>
#include <string>

namespace tav {

class Tool;
class ToolView;

// Exchanges the tool it holds with the view's active tool, and writes the tool the view gets into
// the box slot of the view's kind, so that slot and view always hold the same tool. Only the Tool,
// Item, Axis and Section box views have a slot; any other view is a programming error. The
// construction makes the exchange: the view takes `tool` at once.
class CommandSetActiveTool : public Command {
public:
    static constexpr int32_t Kind = 73;

    CommandSetActiveTool(ToolView* view, Tool* tool);
    void undo() override;
    void redo() override;
    std::string name() const override;

    ToolView* view;
    Tool* tool;

private:
    void swap();
};

// Holds the view's preview transform from before a change, made before the change happens. Undo
// and redo exchange it with the view's current one; the Tool box is marked changed along with a
// part box. Mergeable commands of one view merge, so a run of wheel turns or resets is one step
// with the transform from before the first. The whole camera record is exchanged, so that a step
// gives back exactly the frame it took (a yaw-and-pitch camera its angles too), not the frame
// rebuilt from the matrix.
class CommandSetActiveToolTransform : public Command {
public:
    static constexpr int32_t Kind = 72;

    CommandSetActiveToolTransform(ToolView* view, bool mergesWithNext);
    void undo() override;
    void redo() override;
    // Same view.
    bool sameTarget(Command* other) override;
    std::string name() const override;

    ToolView* view;
    // The stored form of `camera`.
    mat34 transform;
    ViewCamera camera;

private:
    void swap();
};

// Exchanges its mode with creationMode (the caller applies it once with swap before pushing it),
// then marks the part boxes the new mode needs and asks them to open; the others lose their mark
// and keep their open state.
class CommandSetToolCreation : public Command {
public:
    static constexpr int32_t Kind = 0;

    explicit CommandSetToolCreation(int32_t mode);
    void undo() override;
    void redo() override;
    std::string name() const override;
    void swap();

    int32_t mode;
};

// A custom tool of the palette: the construction appends a new view holding the tool with the
// transform to the palette's list, undo takes that view away, redo puts a new one back at the same
// position. While undone the command holds the tool and frees it when it leaves the history (a tool
// made outside the history, such as a loaded one, has no other owner then).
class CommandRegisterTool : public ToolOwnerCommand {
public:
    static constexpr int32_t Kind = 77;

    CommandRegisterTool(Tool* tool, const mat34& transform);
    ~CommandRegisterTool() override;
    void undo() override;
    void redo() override;
    std::string name() const override;

    mat34 transform;
    // The view's position in the list; -1 before the first insertion.
    int32_t index = -1;
};

// The removal of a custom tool's view: the construction remembers its tool, transform and position
// and deletes the view; undo puts a new view for them back at that position (appended when the view
// was not in the list), redo takes it away again.
class CommandUnregisterTool : public Command {
public:
    static constexpr int32_t Kind = 76;

    explicit CommandUnregisterTool(ToolView* view);
    void undo() override;
    void redo() override;
    std::string name() const override;

    Tool* tool;
    mat34 transform;
    int32_t index = -1;
};

// A new custom tool's view holding the tool with the camera of the transform (stored form), marked
// changed so that its preview is drawn.
ToolView* newCustomToolView(Tool* tool, const mat34& transform);

// Marks the Tool box view changed, so that its preview is drawn again.
void markToolBoxChanged();

} // namespace tav
