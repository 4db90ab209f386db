#pragma once

// Undo commands of the tool views: a tool registered as a custom tool of the tool panel.

#include "Math/Matrix3.h"
#include "Scene/History/SceneHistory.h"

#include <cstdint>
#include <string>

namespace tav {

class Tool;

// Adds a custom-tool view holding the tool with the transform to the tool panel (at construction
// and at redo, at the place it had), and takes it out at undo. The command holds the tool while
// the registration is undone: dropped then, it frees it.
class CommandRegisterTool : public Command {
public:
    static constexpr int32_t Kind = 77;

    CommandRegisterTool(Tool* tool, const mat34& transform);
    ~CommandRegisterTool() override;
    void undo() override;
    void redo() override;
    std::string name() const override;

    Tool* tool;
    mat34 transform;
    // The view's place in the panel's list.
    int32_t index = -1;

private:
    void insertView();
};

} // namespace tav
