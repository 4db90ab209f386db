#include "OpenGL/Toolbar/UIViewActions.h"

#include "Math/Box.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/History/ValueCommand.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using tav::GLView;

// The component frame's modes of RelativeToChild (GLView::frameMode).
constexpr int32_t RELATIVE_TO_CHILD = 3;
constexpr int32_t MATCH_HIERARCHY = 4;

// The light's place as the view had it before a recentre moved it with the scene.
class CommandLightPosition : public tav::ValueCommand {
public:
    explicit CommandLightPosition(GLView& view) : view(view), position(view.lightBasePosition) {}
    void swapValues() override { std::swap(view.lightBasePosition, position); }
    std::string name() const override { return "Light Position"; }

private:
    GLView& view;
    dvec3 position;
};

// The bounds take the view's longer side over its shorter one, so the scene fits either way up. A
// view without pixels on one side has no aspect to fit: nothing happens then. The recentre moves the
// top-level objects and the light as one step, so that undo gives them back together.
void frameSceneWhole(bool recentre)
{
    GLView* view = tav::mainView;
    if (!view || view->Width <= 0 || view->Height <= 0)
        return;
    const double factor = double(std::max(view->Width, view->Height)) / double(std::min(view->Width, view->Height));
    tav::Scene& scene = tav::Scene::instance();
    std::unique_ptr<tav::CommandTransformObjects> moved;
    std::unique_ptr<CommandLightPosition> light;
    if (recentre && scene.root) {
        moved = std::make_unique<tav::CommandTransformObjects>(
            std::vector<tav::Tool*>(scene.root->children.begin(), scene.root->children.end()));
        light = std::make_unique<CommandLightPosition>(*view);
    }
    const dvec3 lightBefore = view->lightBasePosition;
    tav::Box bounds;
    tav::computeSceneBounds(scene, bounds, factor, recentre);
    // An empty scene, or one centred already, moved nothing.
    if (moved && !(view->lightBasePosition == lightBefore)) {
        tav::HistoryGroup group("Fit All");
        tav::History::instance().pushCommand(std::unique_ptr<tav::Command>(std::move(moved)));
        tav::History::instance().pushCommand(std::unique_ptr<tav::Command>(std::move(light)));
    }
    view->resetCameraPosition();
}

// The radio buttons write their own value; the group has queued the old button's handler first.
void storeViewValue(int32_t GLView::*setting, int32_t value)
{
    if (tav::mainView)
        tav::mainView->*setting = value;
}

// Where new objects go cannot change while an interaction uses it.
void storeWhileIdle(int32_t GLView::*setting, int32_t value)
{
    if (tav::mainView && tav::mainView->isIdle())
        tav::mainView->*setting = value;
}

} // namespace

void uiActionViewAll() { frameSceneWhole(false); }

void uiActionFitAll() { frameSceneWhole(true); }

void uiActionToggleBrushSizeLock()
{
    if (tav::mainView)
        tav::mainView->toggleBrushSizeLock();
}

void uiActionObjectPivot() { storeViewValue(&GLView::transformMode, tav::TransformObject); }
void uiActionObject() { storeViewValue(&GLView::transformMode, tav::TransformAlongAxes); }
void uiActionPivot() { storeViewValue(&GLView::transformMode, tav::TransformPivot); }
void uiActionNormalOrientation()
{
    if (tav::mainView)
        tav::mainView->gizmoUsesCamera = 0;
}
void uiActionScreenOrientation()
{
    if (tav::mainView)
        tav::mainView->gizmoUsesCamera = 1;
}
void uiActionAddToChild() { storeWhileIdle(&GLView::insertionLevel, tav::InsertIntoChild); }
void uiActionAddToParent() { storeWhileIdle(&GLView::insertionLevel, tav::InsertIntoParent); }
void uiActionAddToScene() { storeWhileIdle(&GLView::insertionLevel, tav::InsertIntoScene); }
void uiActionAddToWorld() { storeWhileIdle(&GLView::insertionLevel, tav::InsertIntoWorld); }
void uiActionRelativeToChild()
{
    storeWhileIdle(&GLView::frameMode, UI::instance().RelativeToChild->isChecked() ? RELATIVE_TO_CHILD : MATCH_HIERARCHY);
}
