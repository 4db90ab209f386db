/*
 * Applies each shortcut's operation to the tool under the main view's current pick. The tool is
 * looked up when the function runs, and without a view or a picked tool nothing happens.
 */
#include "OpenGL/Widget/KeyActions.h"

#include "OpenGL/ObjectWindow/ObjectOperations.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ReplaceObjectActions.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/ToolTree/Tool.h"

namespace {

tav::Tool* hoveredTool() { return tav::mainView ? tav::mainView->currentPick.tool : nullptr; }

// Null also when the tool has no element or its element is not a mesh, so the mesh operations skip
// other kinds.
tav::Mesh* hoveredMesh()
{
    tav::Tool* tool = hoveredTool();
    return tool ? dynamic_cast<tav::Mesh*>(tool->element()) : nullptr;
}

} // namespace

void deleteHoveredKeep()
{
    if (tav::Tool* tool = hoveredTool())
        tav::mainView->deleteSelected(tool, tav::DeleteKeepingChildren);
}

void deleteHoveredHierarchy()
{
    if (tav::Tool* tool = hoveredTool())
        tav::mainView->deleteSelected(tool, tav::DeleteWholeObject);
}

void subdivideHovered()
{
    if (tav::Tool* tool = hoveredTool())
        subdivideObject(tool);
}

void retopologizeHovered()
{
    if (tav::Tool* tool = hoveredTool())
        retopologizeObject(tool, 1);
}

void uniqueHoveredElement()
{
    tav::Tool* tool = hoveredTool();
    // A tool found here implies that `mainView` is set, which makes the dereference below valid.
    if (tool && tool->element())
        tav::makeElementUnique(*tav::mainView, tool);
}

void sharpEdgeWalkHovered()
{
    if (tav::Mesh* mesh = hoveredMesh()) {
        mesh->updateAllFaces(false);
        mesh->stepSharpEdgeWalk();
        mesh->beginSharpEdgeWalk();
    }
}

void collapseEdgesHovered()
{
    if (tav::Mesh* mesh = hoveredMesh())
        mesh->collapseShortestEdges();
}
