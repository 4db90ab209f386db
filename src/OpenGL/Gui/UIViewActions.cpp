/*
 * Fits the scene to the main view and passes on the brush lock toggle. Both framing actions share
 * one helper and differ in whether the scene is recentred; the bounds are computed before the
 * camera is reset. Without a main view these actions do nothing.
 */
#include "OpenGL/Gui/UIViewActions.h"

#include "Math/Box.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Scene.h"

#include <algorithm>

namespace {

// The bounds take the view's longer side over its shorter one, so the scene fits either way up.
void frameSceneWhole(bool recentre)
{
    tav::GLView* view = tav::mainView;
    if (!view)
        return;
    // At least 1, so a view of zero size cannot divide by zero. A view of 1000 by 500 and one of
    // 500 by 1000 both give 2.
    const double shorter = std::max(1, std::min(view->Width, view->Height));
    const double longer = std::max(view->Width, view->Height);
    tav::Box bounds;
    tav::computeSceneBounds(tav::Scene::instance(), bounds, std::max(1.0, longer / shorter), recentre);
    view->resetCameraPosition();
}

} // namespace

void uiActionViewAll() { frameSceneWhole(false); }

void uiActionFitAll() { frameSceneWhole(true); }

void uiActionToggleBrushSizeLock()
{
    if (tav::mainView)
        tav::mainView->toggleBrushSizeLock();
}

void uiActionObjectPivot() {}
void uiActionObject() {}
void uiActionPivot() {}
void uiActionNormalOrientation() {}
void uiActionScreenOrientation() {}
void uiActionAddToChild() {}
void uiActionAddToParent() {}
void uiActionAddToScene() {}
void uiActionAddToWorld() {}
void uiActionRelativeToChild() {}
