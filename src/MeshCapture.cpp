#include "MeshCapture.h"

#include "OpenGL/Gui/ToolBox.h"
#include "OpenGL/Gui/UI.h"
#include "OpenGL/View/ToolView.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/Material.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Tool.h"

namespace {

constexpr uint16_t WHITE = 0xFFFF;

} // namespace

tav::ToolView* finishCapture(const CaptureResult& record)
{
    tav::History::instance().openGroup("Capture Mesh");
    tav::ToolView* view = tav::toolViewOfKind(tav::ToolViewTool);
    if (!view)
        return nullptr;
    const tav::Material white = tav::Material::plain({WHITE, WHITE, WHITE, WHITE});
    auto* tool = new tav::Tool(record.element, mat34(), mat34(), white);
    view->ReceiveSimpleTool(0, false, tool, mat34());
    if (uiToolBox* box = UI::instance().toolBoxTool)
        box->pendingOpen = -1;
    return view;
}
