/*
 * Carries the checked state of toolbar buttons into the main view and into a few globals. The
 * toggle handlers read their button rather than flip it, so it must already hold its new state
 * when the handler runs. Settings kept by the view are passed on only while a main view exists;
 * pressure sensitivity, draw mode and radius profile are globals and are stored regardless.
 */
#include "OpenGL/Toolbar/UIBrushActions.h"

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <array>
#include <initializer_list>

namespace {

UI& brushToolbar() { return UI::instance(); }

void applySymmetryToggle(const uiButton* toggle, std::initializer_list<uiButton*> excluded)
{
    // Writing the field directly clicks none of the other buttons, so the whole group is settled
    // before the view is told once. Switching a toggle off leaves the others as they are.
    if (toggle->isChecked())
        for (uiButton* other : excluded)
            other->checked = false;
    applySymmetryButtons();
}

// The member pointer picks which of the view's flags is written, so the four snap handlers share
// one null check.
void storeSnapFlag(uint8_t tav::GLView::*flag, const uiButton* toggle)
{
    if (tav::mainView)
        tav::mainView->*flag = toggle->isChecked();
}

// A gesture begun in another mode is no spline drawing any more.
void selectDrawMode(tav::DrawMode mode)
{
    // Stored before the palette entry is invoked, so that the entry finds the new mode; that call
    // is made even without a view.
    tav::drawMode = mode;
    if (tav::mainView)
        tav::mainView->gesture.splineMode = 0;
    tav::ToolsPanel::instance().invokeCurrentEntry();
}

void selectRadiusProfile(tav::RadiusProfile profile)
{
    // The reapply call is given no profile, so the global must hold the new one first.
    tav::radiusProfile = profile;
    if (tav::mainView)
        tav::mainView->reapplyDrawStroke();
}

} // namespace

void applySymmetryButtons()
{
    UI& u = brushToolbar();
    if (tav::mainView)
        tav::mainView->setSymmetry(
            {u.MirrorSymmetryX->isChecked(), u.MirrorSymmetryY->isChecked(), u.MirrorSymmetryZ->isChecked()},
            {u.RotationSymmetryX->isChecked(), u.RotationSymmetryY->isChecked(), u.RotationSymmetryZ->isChecked()},
            tav::mainView->rotationSymmetryCount);
}

void uiActionMirrorSymmetryX()
{
    // With rotation Y on, checking mirror X clears rotation Y; rotation X and the other two
    // mirrors keep their state, so all three mirrors can be on together.
    applySymmetryToggle(brushToolbar().MirrorSymmetryX,
                        {brushToolbar().RotationSymmetryY, brushToolbar().RotationSymmetryZ});
}
void uiActionMirrorSymmetryY()
{
    applySymmetryToggle(brushToolbar().MirrorSymmetryY,
                        {brushToolbar().RotationSymmetryZ, brushToolbar().RotationSymmetryX});
}
void uiActionMirrorSymmetryZ()
{
    applySymmetryToggle(brushToolbar().MirrorSymmetryZ,
                        {brushToolbar().RotationSymmetryX, brushToolbar().RotationSymmetryY});
}
void uiActionRotationSymmetryX()
{
    UI& u = brushToolbar();
    // The other rotations are cleared too, so at most one stays on. With mirrors X and Y checked,
    // rotation X keeps mirror X and drops mirror Y.
    applySymmetryToggle(u.RotationSymmetryX,
                        {u.MirrorSymmetryY, u.MirrorSymmetryZ, u.RotationSymmetryY, u.RotationSymmetryZ});
}
void uiActionRotationSymmetryY()
{
    UI& u = brushToolbar();
    applySymmetryToggle(u.RotationSymmetryY,
                        {u.MirrorSymmetryZ, u.MirrorSymmetryX, u.RotationSymmetryZ, u.RotationSymmetryX});
}
void uiActionRotationSymmetryZ()
{
    UI& u = brushToolbar();
    applySymmetryToggle(u.RotationSymmetryZ,
                        {u.MirrorSymmetryX, u.MirrorSymmetryY, u.RotationSymmetryX, u.RotationSymmetryY});
}
void uiActionPressureSensitiveSize() { pressureSensitive = brushToolbar().PressureSensitiveSize->isChecked(); }
void uiActionSnapToCurves() { storeSnapFlag(&tav::GLView::snapToCurves, brushToolbar().SnapToCurves); }
void uiActionSnapToAxes() { storeSnapFlag(&tav::GLView::snapToAxes, brushToolbar().SnapToAxes); }
void uiActionSnapToGrid() { storeSnapFlag(&tav::GLView::snapToGrid, brushToolbar().SnapToGrid); }
void uiActionSnapToSymmetry() { storeSnapFlag(&tav::GLView::snapToSymmetry, brushToolbar().SnapToSymmetry); }

void uiActionClosedContour()
{
    if (tav::mainView)
        tav::mainView->setStrokeOptionA(brushToolbar().ClosedContour->isChecked());
}
void uiActionSmoothDraw()
{
    if (tav::mainView)
        tav::mainView->setStrokeOptionB(brushToolbar().SmoothDraw->isChecked());
}
void uiActionDrawStroke() { selectDrawMode(tav::DrawStroke); }
void uiActionDrawFree() { selectDrawMode(tav::DrawFree); }
void uiActionDrawControl() { selectDrawMode(tav::DrawControl); }
void uiActionDrawSpline() { selectDrawMode(tav::DrawSpline); }
void uiActionRadiusUniform() { selectRadiusProfile(tav::RadiusUniform); }
void uiActionRadiusFadeIn() { selectRadiusProfile(tav::RadiusFadeIn); }
void uiActionRadiusFadeOut() { selectRadiusProfile(tav::RadiusFadeOut); }
void uiActionRadiusFadeInOut() { selectRadiusProfile(tav::RadiusFadeInOut); }
