/*
 * Turns a depth image into a Clay element on a pool thread and wraps the result in a tool for the
 * Tool view. runCaptureMeshTask moves the depths into the worker, which sends a CaptureResult
 * through DoneThread; finishCapture takes such a record and builds the tool from its element.
 */
#include "MeshCapture.h"

#include "BackgroundTasks.h"
#include "Communicate.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Tool.h"

#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace {

constexpr uint16_t WHITE = 0xFFFF;

} // namespace

float captureDepthScale(const tav::GLView& view) { return view.depthRangeEnd() - view.depthRangeStart(); }

QFuture<void> runCaptureMeshTask(std::vector<float> depths, int width, int height, const tav::GLView& view)
{
    // The scale is read here, on the GUI thread: the worker touches nothing the program shares.
    const float scale = captureDepthScale(view);
    // The lambda is mutable so that the captured vector is not const and data() gives a writable
    // pointer.
    return QtConcurrent::run([depths = std::move(depths), width, height, scale]() mutable {
        auto* record = new CaptureResult;
        // The mesh is freed when this statement ends, after the Clay has been built from it.
        // Without a mesh the element stays empty, but the record is still sent.
        if (const std::unique_ptr<tav::Mesh> mesh{tav::makeHeightfieldMesh(depths.data(), width, height, scale, false)})
            record->element = Shared<tav::Element>(new tav::Clay(*mesh));
        emit Communicate::instance().DoneThread(record, ToolCaptured);
    });
}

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
