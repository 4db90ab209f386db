#pragma once

// The object window's section "Parameters##sdf" of an SDF object: shape and dimensions, clipping,
// shell, joint, array, the combining operation and its blend. Each frame it edits a copy of the
// object's record and turns what differs into one "SDF Parameters" step, also on the selected
// linked copies of the same shape with "Modify Linked Objects" on; the operation buttons change
// the operation through Tool::setSDFOperation. GUI thread only.

#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <array>
#include <string>

class uiButton;

namespace tav {

class SDFTool;

// The section's "Modify Linked Objects" flag.
extern bool gModifyLinkedSDF;

// The shapes the shape combo offers, in its order.
struct SDFShapeChoice {
    const char* name;
    int code;
};
inline constexpr std::array<SDFShapeChoice, 11> SDF_SHAPE_CHOICES = {{{"Sphere", 0},
                                                                      {"Ellipsoid", 1},
                                                                      {"Box", 2},
                                                                      {"Cylinder", 3},
                                                                      {"Torus", 4},
                                                                      {"Chainlink", 5},
                                                                      {"Capsule", 7},
                                                                      {"Helix Circle", 10},
                                                                      {"Helix Segment", 11},
                                                                      {"Helix Box", 12},
                                                                      {"Bezier", 13}}};
// The combo's preview of a shape code: its name, or the number for a code the combo does not offer.
std::string sdfShapePreview(int code);

// The operations' names, by code: the operation buttons' captions.
inline constexpr std::array<const char*, 9> SDF_OPERATION_NAMES = {
    "No Operation", "Add", "Avoid", "Push", "Sub", "Intersect", "Paint", "Inflate", "Deflate"};
// The toolbar's nine operation buttons, by operation code.
std::array<uiButton*, 9> sdfOperationButtons();
// The code of the last checked button; -1 when none is.
int lastCheckedOperation(const std::array<uiButton*, 9>& buttons);

// After an edit of the dimensions: the array keeps the absolute spacing of its copies. A linear
// array scales each step of an axis with more than one copy by old size / new size; a circular one
// its radius by that ratio on y (about X), z (about Y) or x (about Z). An axis whose old or new
// size is below 1e-6 keeps its value.
void keepArraySpacing(const SDFPrimitive& before, SDFPrimitive& edited);
// "Array" with Control: the linear steps that make the copies of a shelled shape touch, on the axes
// with at least two copies where that step is positive (a shape without shell keeps its steps).
void fitLinearArraySteps(SDFPrimitive& edited);
// One "SDF Parameters" step for what differs between the edited copy and the tool's record; nothing
// when nothing differs.
void commitSDFParameters(SDFTool& tool, const SDFPrimitive& edited, bool modifyLinked);

// Draws the section; `sectionCounter` is the object window's accordion counter.
void drawSDFObjectPanel(SDFTool& tool, int& sectionCounter);

} // namespace tav
