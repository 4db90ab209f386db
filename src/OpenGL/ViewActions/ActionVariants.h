#pragma once

// The variants of the selected action that held keys choose while the view is idle: Ctrl, Shift
// and the digit keys 1 to 5 turn, for instance, Move into Pose, Rotate or Scale, a placement into
// its boolean or voxel forms, and a sculpt brush into its inverse or smoothing form. A pure table
// over what the view knows of the keys, the creation mode and the tools at hand.

#include <array>
#include <cstdint>

namespace tav {

// The object an interaction would work on, as far as the mapping tells them apart.
enum class VariantObject : uint8_t {
    None,
    Bone,
    Spline, // an object whose element is a spline
    Other,
};

struct ActionVariantInput {
    int32_t selected = 87; // the code chosen in the interface
    int32_t current = 87;  // the code in force before this frame's mapping
    int32_t lastTool = 87; // the last selected code of the tool set
    bool ctrl = false;
    bool shift = false;
    bool space = false;
    // Digit keys 1 to 5 held, at their own index; all false while the GUI holds the keys.
    std::array<bool, 6> digits = {};
    int32_t creationMode = 0;
    int32_t alternateAddMode = 0; // 0 placements by mesh booleans, 1 by voxels
    // The Tool box's tool: a gear, a constraint, a two-ended tool.
    bool toolBoxGear = false;
    bool toolBoxConstraint = false;
    bool toolBoxBiTool = false;
    VariantObject currentObject = VariantObject::None;
    bool buttonDown = false;        // the first pointer button
    int32_t pickedElementKind = -1; // the element kind of the current pick's hit, -1 none
};

// What the mapping leaves: the code in force, whether a Ctrl variant of the object actions was
// chosen, the selection sub-mode and whether Space is held for a draw.
struct ActionVariant {
    int32_t current = 87;
    bool ctrlVariant = false;
    int32_t selectionLevel = 0;
    bool spaceHeld = false;
};

// The variant for this frame, starting from `state` (whose fields the rules do not touch stay).
ActionVariant actionVariant(const ActionVariantInput& in, ActionVariant state);

} // namespace tav
