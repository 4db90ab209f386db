#pragma once

// The deferred handlers of the render-style menu, the quick bar's display toggles and the Render
// tab's display, post-effect, view and shader switches. A switch over a render option stores its
// button's checked state and asks the views to redraw only when the option changed.

void uiActionRenderFlat();
void uiActionRenderDepth();
void uiActionRenderIds();
void uiActionRenderNormals();
void uiActionRenderShaded();
void uiActionRenderMatCap();
void uiActionRenderColor();
void uiActionRenderPbr();

void uiActionAnimate();
void uiActionGroups();
void uiActionSolidWire();
void uiActionWireframe();
// The quick bar's Glow and Bloom and the Render tab's ones keep each other in step.
void uiActionGlow();
void uiActionBloom();
void uiActionGlowText();
void uiActionBloomText();

void uiActionShowPivots();
void uiActionShowHandles();
void uiActionShowCurves();
void uiActionShowOBB();
void uiActionShowTwoSided();
// With back faces shown, a style that cannot show them becomes SHADED.
void uiActionShowBackface();
void uiActionShowTransparent();
void uiActionShowHighlight();
void uiActionShowHidden();
void uiActionShowSDFShape();
void uiActionShowPhysics();
void uiActionAutoscaleUI();

void uiActionDepthTest();
void uiActionEdgeDetect();
void uiActionContours();
void uiActionLensChromaticAberration();
void uiActionScreenSpaceAmbientOcclusion();
void uiActionScreenSpaceSubsurfaceScattering();
void uiActionScreenSpaceReflection();
void uiActionFog();
void uiActionShadow();
void uiActionNoise();
void uiActionLightSource();
void uiActionRotateLight();
void uiActionTonemap();
void uiActionFieldOfView();
// Flips the frame-rate cap, whatever its button shows.
void uiActionLimitFramesPerSecond();
void uiActionFullScreen();
void uiActionTurntable();
void uiActionTraceMode();
void uiActionShowKeys();
void uiActionHalfsizeViewport();

void uiActionObjectShadersActive();
void uiActionShaderLayersActive();
void uiActionResetAllCustomShaderLayers();

// Queued by the buttons that only keep a check mark ("AnimatePlayReverse", "A Chroma ").
void doNothing();
