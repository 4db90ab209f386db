#pragma once

// The undo commands of clay strokes: the texels a stroke changed, each with its value at the
// stroke's start. Undo and redo both exchange the stored values with the current texture's and
// upload it whole, so one exchange serves both; a sculpt command then refreshes the normals.

#include "Math/Vector.h"
#include "Scene/Base/Material.h"
#include "Scene/History/SceneHistory.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tav {

class Clay;

class CommandSculptClay : public Command {
public:
    // The vertices whose current position differs from the stroke-start snapshot (the spare
    // texture); an unordered comparison counts as different.
    explicit CommandSculptClay(Clay* clay);
    void undo() override;
    void redo() override;
    std::string name() const override;

    Clay* clay;
    std::unordered_map<int32_t, vec3> entries;

private:
    void swap();
};

class CommandPaintClay : public Command {
public:
    // The corners whose current material differs from the snapshot in any word.
    explicit CommandPaintClay(Clay* clay);
    void undo() override;
    void redo() override;
    std::string name() const override;

    Clay* clay;
    std::unordered_map<int32_t, MaterialWords> entries;

private:
    void swap();
};

} // namespace tav
