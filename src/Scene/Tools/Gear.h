#pragma once

// tav::Gear: a gear built from six values (type 12), and its undo command. Its record: the base
// body (a gear's mesh is never stored), then the tooth count and the five sizes. The mesh follows
// the six values: every change of them ends with buildMesh.

#include "Scene/History/ValueCommand.h"
#include "Scene/ToolTree/Tool.h"

#include <string>

namespace tav {

class Gear : public Tool {
public:
    // Turns about its z axis; buildMesh fixes the tooth count and the multiplier.
    Gear(int32_t teeth, float innerRadius, float middleRadius, float outerRadius, float height, float angle,
         const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial);
    // Built from its record: the tool defaults with the gear mark, then the record read in the
    // default layout.
    explicit Gear(FileInput& in);
    // Stops being the meshing reference.
    ~Gear() override;

    int32_t type() const override;
    bool isPrimitive() const override;
    // A new gear of these six values with the given placement and this gear's material, then
    // copyAttributesTo with linking on.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    // Brings the gear in line with its values: at least two teeth, and linked gears turn by the
    // inverse tooth count (keeping the multiplier's sign). The mesh generator of the primitive
    // shapes builds the element from them.
    virtual void buildMesh();
    // Mirrors the three radii about 1 as one history step, and rebuilds the mesh.
    void flipProfile();

    // The gear that new gears are placed to mesh with while Ctrl is held (Ctrl+Tab on a gear
    // chooses it); null when none is chosen or the chosen one is gone.
    inline static Gear* meshingReference = nullptr;

    int32_t teeth = 2;
    float innerRadius = 0.0f;  // Ri
    float middleRadius = 0.0f; // Rm
    float outerRadius = 0.0f;  // Re
    float height = 0.0f;       // H
    float angle = 0.0f;        // A
};

// The six gear values from before an edit; merges with the next one for the same gear, so a drag
// over several frames is one step. Each exchange rebuilds the gear.
class CommandGearSave : public ValueCommand {
public:
    static constexpr int32_t Kind = 41;

    explicit CommandGearSave(Gear* gear);
    void swapValues() override;
    bool sameTarget(Command* other) override;
    std::string name() const override;

    Gear* gear;
    int32_t teeth;
    float innerRadius, middleRadius, outerRadius, height, angle;
};

} // namespace tav
