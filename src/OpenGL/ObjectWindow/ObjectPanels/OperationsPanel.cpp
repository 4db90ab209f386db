// The object operations: " Unique" and " Subdivide", sharpening, a bone's subdivisions, the
// conversions of the object and its hierarchy, remeshing and voxelizing. Each item queues its
// deferred action; the sections only edit gSharpenAngle and the voxel size themselves.

#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/ObjectMenuActions.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <imgui.h>

namespace tav {

namespace {

// The handler takes no argument: it runs after the frame and finds its object through
// gObjectMenuTarget. Use this for items that close the window, and keepingAction for those that
// leave it open.
void closingAction(const char* label, void (*action)())
{
    if (closingItem(label))
        queueAction(action);
}

void keepingAction(const char* label, void (*action)())
{
    if (panelItem(label))
        queueAction(action);
}

// An SDF tool voxelizes its whole tree: the tree's root.
Tool& voxelTool(Tool& tool)
{
    if (auto* sdf = dynamic_cast<SDFTool*>(&tool))
        return sdf->groupRoot ? *sdf->groupRoot : *sdf;
    return tool;
}

} // namespace

void drawUniqueSubdivideItems(ObjectPanel&)
{
    keepingAction(" Unique", objectMenuUnique);
    keepingAction(" Subdivide", objectMenuSubdivide);
}

void drawProcessPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Process"))
        return;
    keepingAction(" Sharpen", objectMenuSharpen);
    // Edits the global angle in place, so the value is shared by all objects and outlives the
    // window. It is independent of the item above, which only queues the sharpening.
    dragFloat("Angle##Sharpen", gSharpenAngle, 30.0f, 0.1f, 0.0f, 360.0f, "%.3f");
    sectionEnd(panel);
}

void drawBoneSubdividePanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Subdivide"))
        return;
    for (const char* label :
         {" Subdivide Hierarchy", " Subdivide Branch", " Subdivide Child-Hierarchy", " Subdivide Parent-Hierarchy"})
        keepingAction(label, objectMenuSubdivide);
    sectionEnd(panel);
}

void drawConvertPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Convert"))
        return;
    const ObjectWindowLayout& layout = panel.layout;
    // A group is offered no conversion of its own, only those of its hierarchy further down.
    if (!layout.group) {
        if (layout.toMesh)
            closingAction(" Mesh", objectMenuToMesh);
        if (layout.toClay)
            closingAction(" Clay", objectMenuToClay);
        if (layout.toCloth)
            closingAction(" Cloth", objectMenuToCloth);
        // SimCloth has no layout flag of its own for being offered: it appears wherever clay or
        // mesh does, unless the object is simulated cloth already.
        if ((layout.toClay || layout.toMesh) && !layout.simCloth)
            closingAction(" SimCloth", objectMenuToSimCloth);
        if (layout.bone) {
            closingAction(" Dynamic RB", objectMenuToDynamicBody);
            closingAction(" Static RB", objectMenuToStaticBody);
        }
    }
    if (layout.hasChildren) {
        // The separator divides the object's own conversions from the hierarchy's; a group has
        // none above, so its list starts without one.
        if (!layout.group)
            ImGui::Separator();
        closingAction(" Hierarchy To Mesh", objectMenuHierarchyToMesh);
        closingAction(" Hierarchy To Clay", objectMenuHierarchyToClay);
        closingAction(" Hierarchy To Cloth", objectMenuHierarchyToCloth);
        // Ragdoll and static bodies are offered for a bone's hierarchy only, as the two
        // single-body items above are for the bone itself.
        if (layout.bone) {
            closingAction(" Hierarchy To Ragdoll", objectMenuHierarchyToRagdoll);
            closingAction(" Hierarchy To Static RBs", objectMenuHierarchyToStaticBodies);
        }
    }
    sectionEnd(panel);
}

void drawRetopologizePanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Retopologize"))
        return;
    closingAction(" Instant Meshes: Auto", objectMenuRetopologizeAuto);
    closingAction(" Instant Meshes: Manual", objectMenuRetopologizeManual);
    sectionEnd(panel);
}

void drawVoxelPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Voxel"))
        return;
    // Both the item and the size field work on this tool. For a child in an SDF tree that is the
    // root, so changing the size here changes it for the whole tree.
    Tool& voxels = voxelTool(panel.tool);
    if (closingItem(" Voxelize")) {
        // The queued handler acts on gObjectMenuTarget, so the target has to be moved to the root
        // here; otherwise a child of an SDF tree would be voxelized in place of its tree.
        gObjectMenuTarget = &voxels;
        queueAction(objectMenuVoxelize);
    }
    // Left out for SDF tools, because their plain item already takes in the whole tree.
    if (!panel.layout.sdf && panel.layout.hasChildren)
        closingAction(" Voxelize Hierarchy", objectMenuVoxelizeHierarchy);
    // The field edits a float while voxelSize is a double, hence the local copy. It is written
    // back on every frame the section is open, edited or not, so the stored size has float
    // precision.
    float size = float(voxels.voxelSize);
    dragFloat("##VoxelSize", size, 0.01f, 0.01f, 0.0001f, 10.0f, "%.3f");
    voxels.voxelSize = double(size);
    sectionEnd(panel);
}

} // namespace tav
