#pragma once

// Sections of the object window beside the SDF object's: the object's own shader, an SDF map's
// parameters, a gear's parameters, the material of every object, and the axis and section curves
// of a swept shape. Each takes the window's accordion counter. GUI thread only.

#include <cstdint>
#include <memory>

namespace tav {

class AxisSection;
class CommandGearSave;
class Gear;
class SDFMapTool;
class Tool;
struct Material;

// The material section's "Modify Linked Objects" flag.
extern bool gModifyLinkedMaterial;

// The header "Shader" (coloured by the last compile, once there was one), the code item that tidies
// the code and sets `editorOpen`, "Use Custom Shader" and "Instances".
void drawObjectShaderSection(Tool& tool, int& sectionCounter, bool& editorOpen);
// "Parameters##sdfmap": scale and clip corners, one CommandSDFMapSave when a value changed.
void drawSDFMapSection(SDFMapTool& tool, int& sectionCounter);
// "Parameters##gear": the six values and " Invert radii"; a change pushes the gear's snapshot and
// rebuilds it after the frame (or flips its radii).
void drawGearSection(Gear& gear, int& sectionCounter);
// The end of a gear frame: without a change and without " Invert radii" the snapshot is dropped;
// otherwise it is pushed, then the radii flip (their own step) or the rebuild is queued.
void finishGearEdit(Gear& gear, std::unique_ptr<CommandGearSave> snapshot, bool changed, bool invert);
// "Material": colour and light pickers, the four percentages and the six flags, applied to the
// object or, with "Modify Linked Objects", to its selected linked copies of its kind. The first
// change after the window opened (gMenuMaterialFresh) starts a step of its own, which the rest of
// that drag merges into.
void drawMaterialSection(Tool& tool, int& sectionCounter);
// The commit of a material edit: one CommandMaterialObject and the masked material for each
// target, inside one "Change Material" group when there are two or more.
void applyMaterialEdit(Tool& tool, const Material& edited, uint32_t mask, bool modifyLinked);

// The vertex and edge counts of a swept shape's two curves.
struct SweptCurveCounts {
    int32_t axisVertices = 0;
    int32_t axisEdges = 0;
    int32_t sectionVertices = 0;
    int32_t sectionEdges = 0;
};
// "AXIS" with its Unique and Subdivide items, "Params" (twist) for tubes and array-like objects,
// and "SECTION" with its items.
void drawAxisSections(Tool& tool, AxisSection& swept, const SweptCurveCounts& counts, int& sectionCounter);

} // namespace tav
