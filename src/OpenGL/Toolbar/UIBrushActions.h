#pragma once

// The deferred handlers of the brush symmetry and option toggles and of the drawing options. A
// symmetry toggle switched on first switches off those it cannot be combined with (a mirror plane
// and a rotation combine only about one axis); every symmetry handler then hands all six states to
// the view.

// The six symmetry toggles as they stand (a disabled one counts as off) go to the main view, which
// keeps its rotational copy count.
void applySymmetryButtons();

void uiActionMirrorSymmetryX();
void uiActionMirrorSymmetryY();
void uiActionMirrorSymmetryZ();
void uiActionRotationSymmetryX();
void uiActionRotationSymmetryY();
void uiActionRotationSymmetryZ();
void uiActionPressureSensitiveSize();
void uiActionSnapToCurves();
void uiActionSnapToAxes();
void uiActionSnapToGrid();
void uiActionSnapToSymmetry();

void uiActionClosedContour();
void uiActionSmoothDraw();
// The curve mode of the next drawn stroke; the palette's current drawing entry is built again.
void uiActionDrawStroke();
void uiActionDrawFree();
void uiActionDrawControl();
// Strokes become splines: the view reads the spline mode from the draw mode.
void uiActionDrawSpline();
// The radius profile along a drawn stroke; a stroke in progress is reshaped at once.
void uiActionRadiusUniform();
void uiActionRadiusFadeIn();
void uiActionRadiusFadeOut();
void uiActionRadiusFadeInOut();
