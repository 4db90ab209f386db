#pragma once

// The sections of the object parameter window, one function per entry of ObjectSection, each
// drawing its section (or items) into the open window for the window's target. The window calls
// them in its layout's order (ObjectWindow.cpp); a section that edits the scene pushes commands or
// queues deferred actions (ObjectMenuActions.h), which act on gObjectMenuTarget after the frame.

#include "OpenGL/ObjectWindow/ObjectWindowLayout.h"

class GLWidget;

namespace tav {

class Tool;

// What every section gets: the viewport widget, the window's target, the layout derived for it
// this frame (header, counts, flags), and the accordion counter of the window's sections, which
// each accordion header advances (accordionHeaderA).
struct ObjectPanel {
    GLWidget& widget;
    Tool& tool;
    const ObjectWindowLayout& layout;
    int& sectionCounter;
};

// The window's own sections (InfoPanel.cpp).
void drawInfoPanel(ObjectPanel& panel);
void drawPickPanel(ObjectPanel& panel);
void drawDeleteItem(ObjectPanel& panel);
void drawHideShowItem(ObjectPanel& panel);
void drawSpriteUniqueItem(ObjectPanel& panel);
void drawSpriteConvertPanel(ObjectPanel& panel);

void drawSpritePanel(ObjectPanel& panel);     // SpritePanel.cpp
void drawConstraintPanel(ObjectPanel& panel); // ConstraintPanel.cpp
void drawRigidBodyPanel(ObjectPanel& panel);  // RigidBodyPanel.cpp

// The object operations (OperationsPanel.cpp).
void drawUniqueSubdivideItems(ObjectPanel& panel);
void drawProcessPanel(ObjectPanel& panel);
void drawBoneSubdividePanel(ObjectPanel& panel);
void drawConvertPanel(ObjectPanel& panel);
void drawRetopologizePanel(ObjectPanel& panel);
void drawVoxelPanel(ObjectPanel& panel);

void drawSimClothPanel(ObjectPanel& panel); // SimClothPanel.cpp

// Curves, tool items and the transform (CurvePanels.cpp).
void drawCurvePanel(ObjectPanel& panel);
void drawExplodeItem(ObjectPanel& panel);
void drawToolItemPanel(ObjectPanel& panel);
void drawTransformPanel(ObjectPanel& panel);

// The shader sections of the playground export and the SDF map's code (ShaderSections.cpp).
void drawShadertoyExportPanel(ObjectPanel& panel);
void drawSDFMapCodePanel(ObjectPanel& panel);

// Shader, SDF, SDF map, gear, material and swept-shape sections, each in a file of its own.
void drawObjectShaderPanel(ObjectPanel& panel);
void drawSDFPanel(ObjectPanel& panel);
void drawSDFMapPanel(ObjectPanel& panel);
void drawGearPanel(ObjectPanel& panel);
void drawMaterialPanel(ObjectPanel& panel);
void drawAxisSectionPanel(ObjectPanel& panel);

// Calls the section's function.
void drawObjectSection(ObjectSection section, ObjectPanel& panel);

} // namespace tav
