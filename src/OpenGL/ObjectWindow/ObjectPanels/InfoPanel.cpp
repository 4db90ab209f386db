// The window's own sections: the object's counts, picking its parts into a tool box, deleting and
// hiding it, and a sprite's or decal's " Unique" and conversion into the other.

#include "OpenGL/ObjectWindow/ObjectMenuActions.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "Scene/Base/Element.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <imgui.h>

namespace tav {

namespace {

// A negative count draws no line, so the layout can leave a count out by passing a value below
// zero, while zero is still shown. The format has to hold exactly one %d.
void countLine(const char* format, int32_t count)
{
    if (count >= 0)
        ImGui::Text(format, count);
}

} // namespace

void drawInfoPanel(ObjectPanel& panel)
{
    // A closed section returns before sectionEnd, which belongs only after the contents of an open
    // one.
    if (!sectionHeader(panel, "Info"))
        return;
    const ObjectWindowLayout& layout = panel.layout;
    countLine(" Verts    : %d", layout.vertexCount);
    countLine(" Edges    : %d", layout.edgeCount);
    countLine(" Faces    : %d", layout.faceCount);
    ImGui::Text(" Links    : %d", panel.tool.linkCount());
    ImGui::Text(" Children : %d", int(panel.tool.children.size()));
    if (const auto* sdf = dynamic_cast<const SDFTool*>(&panel.tool)) {
        ImGui::Text(" Priority : %d", int(sdf->priority()));
        // A null groupRoot means the tool is its own root. The mode is read from the root, so a
        // child of an SDF tree shows the mode of its whole tree.
        const SDFTool* root = sdf->groupRoot ? sdf->groupRoot : sdf;
        ImGui::TextUnformatted(root->evaluationMode == 3 ? " Fast" : " Slow");
    }
    if (const Element* element = panel.tool.element())
        ImGui::Text(" Size : %f", double(element->normScale));
    sectionEnd(panel);
}

void drawPickPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Pick"))
        return;
    // The layout flag is tested first because panelItem draws the item as it asks; with the
    // operands swapped, the item would show even where picking is not offered.
    if (panel.layout.componentPick && panelItem(" Component"))
        queueAction(objectMenuPickComponent);
    if (panel.layout.patchPick && panelItem(" Patch"))
        queueAction(objectMenuPickPatch);
    sectionEnd(panel);
}

void drawDeleteItem(ObjectPanel&)
{
    // The deletion is only queued and runs after the frame, so the sections drawn after this one
    // can still use panel.tool.
    if (closingItem(" Delete"))
        queueAction(objectMenuDelete);
}

void drawHideShowItem(ObjectPanel& panel)
{
    // Read once, so the label and the queued action cannot disagree.
    const bool visible = (panel.tool.flags & Tool::FlagVisible) != 0;
    if (panelItem(visible ? " Hide" : " Show"))
        queueAction(visible ? objectMenuHide : objectMenuShow);
}

void drawSpriteUniqueItem(ObjectPanel&)
{
    if (panelItem(" Unique"))
        queueAction(objectMenuUnique);
}

void drawSpriteConvertPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Convert"))
        return;
    if (panel.layout.decal) {
        if (closingItem(" Sprite"))
            queueAction(objectMenuToSprite);
    } else if (closingItem(" Decal")) {
        queueAction(objectMenuToDecal);
    }
    sectionEnd(panel);
}

} // namespace tav
