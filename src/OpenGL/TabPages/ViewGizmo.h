#pragma once

// The view-orientation gizmo in the corner of the viewport: the camera's three axes drawn as lines
// with labelled discs at their positive ends and small discs at their negative ends, nearest last;
// a click on a disc turns the camera to look along that axis. GUI thread only.

#include "Math/Matrix3.h"

#include <imgui.h>

#include <array>

namespace tav {

// One disc of the gizmo: an axis end, where it lies on the screen and how near it is.
struct GizmoAxisEnd {
    int axis = 0;          // 0 x, 1 y, 2 z
    bool positive = true;  // the labelled end
    bool front = true;     // the positive end lies toward the viewer (depth 0 or more)
    ImVec2 position;       // screen position of the disc's centre
    double depth = 0.0;    // toward the viewer; the ends are drawn by ascending depth
};

// The six ends for a camera orientation (row i: the camera-space direction of world axis i), for
// the gizmo square of side `size` about `centre`, farthest first.
std::array<GizmoAxisEnd, 6> gizmoAxisEnds(const dmat3& orientation, ImVec2 centre, float size);

// The end under `mouse`, -1 for none: the nearest of those whose disc holds it (positive discs of
// radius 0.12 size, negative ones of 0.08 size).
int gizmoEndUnder(const std::array<GizmoAxisEnd, 6>& ends, ImVec2 mouse, float size);

// The orientation that looks along the axis end: the view from that side, without roll.
dmat3 viewAlongAxisEnd(const GizmoAxisEnd& end);

// Draws the gizmo in the square of side `size` whose top-left corner is (left, top), into the
// current window. When interactive and a disc is clicked this frame, writes the view along its axis
// into `orientation` and answers true.
bool drawViewGizmo(dmat3& orientation, float left, float top, float size, bool interactive);

} // namespace tav
