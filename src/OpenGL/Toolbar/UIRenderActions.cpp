/*
 * Carries button presses over into the shared Rendering settings, the main view and the main
 * widget. Most handlers hand one option by reference, with the button that holds its new state, to
 * a helper that compares, stores and then signals the views to redraw; a change of style sends a
 * second signal as well. The button is read and not toggled here, so its checked state must
 * already be the new one when a handler runs. Handlers that reach into the main view or the main
 * widget test the pointer first and do nothing without it.
 */
#include "OpenGL/Toolbar/UIRenderActions.h"

#include "Communicate.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <QApplication>
#include <QWidget>

namespace {

using tav::Rendering;

Rendering& renderSettings() { return Rendering::instance(); }

void redrawViews() { emit Communicate::instance().signalUpdateViews(); }

// Both callers store the new style before they come here, so a slot that runs directly on either
// signal already reads the new value.
void announceRenderStyle()
{
    redrawViews();
    emit Communicate::instance().SetRenderStyle();
}

// The option takes the button's state; the views redraw when it changed.
void storeRenderOption(bool& option, const uiButton* button)
{
    // The button is the source of the value, not a trigger to flip it, so running a handler twice
    // for one press ends in the same state as running it once.
    if (option == button->isChecked())
        return;
    option = button->isChecked();
    redrawViews();
}

// A radio handler: the style of its own button, whatever the button shows.
void selectRenderStyle(int32_t style)
{
    // Choosing the current style again sends neither signal.
    if (renderSettings().RenderStyle == style)
        return;
    renderSettings().RenderStyle = style;
    announceRenderStyle();
}

// Wireframe and solid wire exclude each other.
void storeWireOption(bool& option, bool& other, const uiButton* button, uiButton* otherButton)
{
    // Comes before the early return, so the other button loses its mark even when this option
    // already holds the right value.
    otherButton->checked = false;
    if (option == button->isChecked())
        return;
    option = button->isChecked();
    // With Wireframe on, checking SolidWire sets SolidWire to true and Wireframe to false, and one
    // redraw covers both. Switching an option off leaves the other as it is, so both may be off
    // together.
    if (option)
        other = false;
    redrawViews();
}

// The quick bar's toggle and the Render tab's show the same option.
void mirrorRenderOption(bool& option, const uiButton* button, uiButton* twin)
{
    // The twin is marked before storeRenderOption can return early, so the two buttons agree even
    // when the option needs no change.
    twin->checked = button->isChecked();
    storeRenderOption(option, button);
}

UI& renderToolbar() { return UI::instance(); }

} // namespace

void uiActionRenderFlat() { selectRenderStyle(Rendering::FLAT); }
void uiActionRenderDepth() { selectRenderStyle(Rendering::DEPTH); }
void uiActionRenderIds() { selectRenderStyle(Rendering::IDS); }
void uiActionRenderNormals() { selectRenderStyle(Rendering::NORMALS); }
void uiActionRenderShaded() { selectRenderStyle(Rendering::SHADED); }
void uiActionRenderMatCap() { selectRenderStyle(Rendering::MATCAP); }
void uiActionRenderColor() { selectRenderStyle(Rendering::COLOR); }
void uiActionRenderPbr() { selectRenderStyle(Rendering::PBR); }

// Stored without a redraw request, unlike the options that go through storeRenderOption.
void uiActionAnimate() { renderSettings().Animate = renderToolbar().Animate->isChecked(); }
void uiActionGroups() { storeRenderOption(renderSettings().Groups, renderToolbar().Groups); }
void uiActionSolidWire()
{
    storeWireOption(renderSettings().SolidWire, renderSettings().Wireframe, renderToolbar().SolidWire,
                    renderToolbar().Wireframe);
}
// The same call as for SolidWire with the two pairs exchanged, so whichever of them was checked
// last wins.
void uiActionWireframe()
{
    storeWireOption(renderSettings().Wireframe, renderSettings().SolidWire, renderToolbar().Wireframe,
                    renderToolbar().SolidWire);
}
// The pressed button comes first and is read; the second one is overwritten. Exchanging them would
// copy the twin's old state back over the press.
void uiActionGlow() { mirrorRenderOption(renderSettings().Glow, renderToolbar().Glow, renderToolbar().GlowText); }
void uiActionBloom() { mirrorRenderOption(renderSettings().Bloom, renderToolbar().Bloom, renderToolbar().BloomText); }
void uiActionGlowText() { mirrorRenderOption(renderSettings().Glow, renderToolbar().GlowText, renderToolbar().Glow); }
void uiActionBloomText()
{
    mirrorRenderOption(renderSettings().Bloom, renderToolbar().BloomText, renderToolbar().Bloom);
}

void uiActionShowPivots() { storeRenderOption(renderSettings().ShowPivots, renderToolbar().ShowPivots); }
void uiActionShowHandles() { storeRenderOption(renderSettings().ShowHandles, renderToolbar().ShowHandles); }
void uiActionShowCurves() { storeRenderOption(renderSettings().ShowCurves, renderToolbar().ShowCurves); }
void uiActionShowOBB() { storeRenderOption(renderSettings().ShowOBB, renderToolbar().ShowOBB); }
void uiActionShowTwoSided() { storeRenderOption(renderSettings().ShowTwoSided, renderToolbar().ShowTwoSided); }
void uiActionShowBackface()
{
    // The style is examined after the option is stored, and even when the option did not change.
    // Checking the button in PBR stores the option, redraws, then moves to SHADED and announces
    // that. Unchecking it later keeps SHADED, since the earlier style is not remembered.
    Rendering& r = renderSettings();
    storeRenderOption(r.ShowBackface, renderToolbar().ShowBackface);
    // FLAT, SHADED and MATCAP stay as they are; a style such as DEPTH, NORMALS or PBR goes on to
    // be replaced.
    if (!r.ShowBackface || r.RenderStyle == Rendering::FLAT || r.RenderStyle == Rendering::SHADED
        || r.RenderStyle == Rendering::MATCAP)
        return;
    // Written directly, since the test above has ruled out SHADED as the current style and the
    // announcement is therefore due.
    r.RenderStyle = Rendering::SHADED;
    announceRenderStyle();
}
void uiActionShowTransparent() { storeRenderOption(renderSettings().ShowTransparent, renderToolbar().ShowTransparent); }
void uiActionShowHighlight() { storeRenderOption(renderSettings().ShowHighlight, renderToolbar().ShowHighlight); }
void uiActionShowHidden() { storeRenderOption(renderSettings().ShowHidden, renderToolbar().ShowHidden); }
void uiActionShowSDFShape() { storeRenderOption(renderSettings().ShowSDFShape, renderToolbar().ShowSDFShape); }
void uiActionShowPhysics() { storeRenderOption(renderSettings().ShowPhysics, renderToolbar().ShowPhysics); }
void uiActionAutoscaleUI()
{
    if (mainWidget)
        mainWidget->autoScaleUI = renderToolbar().AutoscaleUI->isChecked();
}

void uiActionDepthTest() { storeRenderOption(renderSettings().DepthTest, renderToolbar().DepthTest); }
void uiActionEdgeDetect() { storeRenderOption(renderSettings().EdgeDetect, renderToolbar().EdgeDetect); }
void uiActionContours() { storeRenderOption(renderSettings().Contours, renderToolbar().Contours); }
void uiActionLensChromaticAberration()
{
    storeRenderOption(renderSettings().LensChromaticAberration, renderToolbar().LensChromaticAberration);
}
void uiActionScreenSpaceAmbientOcclusion()
{
    storeRenderOption(renderSettings().ScreenSpaceAmbientOcclusion, renderToolbar().ScreenSpaceAmbientOcclusion);
}
void uiActionScreenSpaceSubsurfaceScattering()
{
    storeRenderOption(renderSettings().ScreenSpaceSubsurfaceScattering,
                      renderToolbar().ScreenSpaceSubsurfaceScattering);
}
void uiActionScreenSpaceReflection()
{
    storeRenderOption(renderSettings().ScreenSpaceReflection, renderToolbar().ScreenSpaceReflection);
}
void uiActionFog() { storeRenderOption(renderSettings().Fog, renderToolbar().Fog); }
void uiActionShadow() { storeRenderOption(renderSettings().Shadow, renderToolbar().Shadow); }
void uiActionNoise() { storeRenderOption(renderSettings().Noise, renderToolbar().Noise); }
void uiActionLightSource()
{
    // This flag and rotateLight belong to the view, not to Rendering, and no redraw is requested
    // for them here.
    if (tav::mainView)
        tav::mainView->showLightSource = renderToolbar().LightSource->isChecked();
}
void uiActionRotateLight()
{
    if (tav::mainView)
        tav::mainView->rotateLight = renderToolbar().RotateLight->isChecked();
}
// Stored as 3 when checked and 0 when not, with no redraw request here.
void uiActionTonemap() { renderSettings().Tonemap = renderToolbar().Tonemap->isChecked() ? 3 : 0; }
void uiActionFieldOfView()
{
    if (tav::mainView)
        tav::mainView->setViewMode(renderToolbar().FieldOfView->isChecked() ? 1 : 0);
}
void uiActionLimitFramesPerSecond()
{
    if (mainWidget)
        mainWidget->setCAP_FPS(!CAP_FPS);
}
// Without an active window (the program in the background) the main window is meant.
void uiActionFullScreen()
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = mainWindowWidget;
    if (!window)
        return;
    // Leaving full screen maximizes the window; it does not bring back a smaller size that the
    // window had before.
    if (renderToolbar().FullScreen->isChecked())
        window->showFullScreen();
    else
        window->showMaximized();
}
// Turntable and TraceMode store nothing here: the checked state travels as the signal's argument,
// and whatever is connected acts on it.
void uiActionTurntable() { emit Communicate::instance().turntable(renderToolbar().Turntable->isChecked()); }
void uiActionTraceMode() { emit Communicate::instance().trace_mode(renderToolbar().TraceMode->isChecked()); }
void uiActionShowKeys()
{
    if (mainWidget)
        mainWidget->showKeys = renderToolbar().ShowKeys->isChecked();
}
void uiActionHalfsizeViewport()
{
    // The next scale comes from the view's present one, not from the button: 1.0 turns into 0.5,
    // and a value below 1.0, such as 0.5, returns to 1.0. The scale is read from the view but set
    // through the widget, so both must exist.
    if (mainWidget && tav::mainView)
        mainWidget->setResolutionScale(tav::mainView->resolutionScale < 1.0f ? 1.0f : 0.5f);
}

// The two shader switches are variables of the tav namespace, outside Rendering, and changing them
// signals no redraw here.
void uiActionObjectShadersActive() { tav::ObjectShadersActive = renderToolbar().ObjectShadersActive->isChecked(); }
void uiActionShaderLayersActive() { tav::ShaderLayersActive = renderToolbar().ShaderLayersActive->isChecked(); }
// Each layer that keeps its output starts again from a cleared one at its next run; the others keep
// the request until they do.
void uiActionResetAllCustomShaderLayers()
{
    // Visits the groups from 0 to GROUPS - 1 and only raises a flag in each layer. Entries are
    // dereferenced without a test, so a group must not hold a null layer.
    for (int group = 0; group < Rendering::GROUPS; ++group)
        for (const Shared<tav::ShaderLayer>& layer : renderSettings().shaderLayerGroup(group))
            layer->clearPending = true;
}

void doNothing() {}
