/*
 * Draws a view-orientation gizmo and turns a click on it into a new camera orientation.
 * drawViewGizmo gets six axis ends from gizmoAxisEnds, sorted farthest first, and that one order
 * serves both the painting, where nearer discs cover farther ones, and gizmoEndUnder, which
 * searches it backwards. The index found there marks the hovered disc and, on a click, picks the
 * orientation from viewAlongAxisEnd. Nothing is kept between frames; the caller holds the
 * orientation.
 */
#include "OpenGL/TabPages/ViewGizmo.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// Proportions of the gizmo square's side.
constexpr float LINE_THICKNESS = 0.02f;
constexpr float AXIS_LENGTH = 0.36f;
constexpr float POSITIVE_DISC_RADIUS = 0.12f;
constexpr float NEGATIVE_DISC_RADIUS = 0.08f;
constexpr float HOVER_BACKGROUND_RADIUS = 0.98f; // of half the side
constexpr float OUTLINE_THICKNESS = 1.1f;

constexpr ImU32 FRONT_COLOURS[3] = {0xFF5336FF, 0xFF00DB8A, 0xFFFF8F2C};
constexpr ImU32 BACK_COLOURS[3] = {0xFF47399A, 0xFF228A62, 0xFF9A6434};
constexpr ImU32 HOVER_BACKGROUND_COLOUR = 0x82646464;
constexpr ImU32 LABEL_COLOUR = 0xFF000000;
constexpr ImU32 HOVERED_COLOUR = 0xFFFFFFFF;
constexpr const char* AXIS_LABELS[3] = {"X", "Y", "Z"};

float distance(ImVec2 a, ImVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

float discRadius(const GizmoAxisEnd& end, float size)
{
    return (end.positive ? POSITIVE_DISC_RADIUS : NEGATIVE_DISC_RADIUS) * size;
}

// A negative disc takes the other colour of its axis: the back colour while the positive end is
// in front.
ImU32 endColour(const GizmoAxisEnd& end)
{
    const bool frontColour = end.positive ? end.front : !end.front;
    return frontColour ? FRONT_COLOURS[end.axis] : BACK_COLOURS[end.axis];
}

void drawEnd(ImDrawList& draw, const GizmoAxisEnd& end, ImVec2 centre, float size, bool hovered)
{
    const ImU32 colour = endColour(end);
    const float radius = discRadius(end, size);
    if (end.positive)
        draw.AddLine(centre, end.position, colour, LINE_THICKNESS * size);
    draw.AddCircleFilled(end.position, radius, colour);
    if (hovered)
        draw.AddCircle(end.position, radius, HOVERED_COLOUR, 0, OUTLINE_THICKNESS);
    if (end.positive) {
        // AddText takes the text's top-left corner, so the label is shifted to sit about the
        // disc's centre, and floored to whole pixels to keep the glyph sharp.
        const ImVec2 label(std::floor(end.position.x - 3.0f), std::floor(end.position.y - 6.0f));
        draw.AddText(label, hovered ? HOVERED_COLOUR : LABEL_COLOUR, AXIS_LABELS[end.axis]);
    }
}

} // namespace

std::array<GizmoAxisEnd, 6> gizmoAxisEnds(const dmat3& orientation, ImVec2 centre, float size)
{
    const double s = double(AXIS_LENGTH * size);
    std::array<GizmoAxisEnd, 6> ends;
    for (int i = 0; i < 3; ++i) {
        const dvec3 direction = orientation.axis(i);
        // Screen y grows downward while camera y points up, hence the minus. For a side of 100, s
        // is 36, so an axis along camera (0, 1, 0) has its positive end 36 pixels above the centre
        // and its negative end 36 below.
        const ImVec2 offset(float(direction.x * s), float(-direction.y * s));
        const double depth = direction.z * s;
        const bool front = depth >= 0.0;
        ends[size_t(i)] = {i, true, front, ImVec2(centre.x + offset.x, centre.y + offset.y), depth};
        // Both ends carry the positive end's front flag, which endColour relies on when it inverts
        // it for the negative disc; only the depth is negated.
        ends[size_t(i + 3)] = {i, false, front, ImVec2(centre.x - offset.x, centre.y - offset.y), -depth};
    }
    // Stable, so that ends of equal depth keep their order: with z pointing straight at the viewer
    // it is -z, +x, +y, -x, -y, +z.
    std::stable_sort(ends.begin(), ends.end(),
                     [](const GizmoAxisEnd& a, const GizmoAxisEnd& b) { return a.depth < b.depth; });
    return ends;
}

int gizmoEndUnder(const std::array<GizmoAxisEnd, 6>& ends, ImVec2 mouse, float size)
{
    // From the nearest end backwards, so where discs overlap the one painted on top wins.
    for (int i = int(ends.size()) - 1; i >= 0; --i)
        if (distance(mouse, ends[size_t(i)].position) <= discRadius(ends[size_t(i)], size))
            return i;
    return -1;
}

dmat3 viewAlongAxisEnd(const GizmoAxisEnd& end)
{
    static const dmat3 views[2][3] = {
        // negative x, y, z
        {dmat3{{0, 0, -1, 0, 1, 0, 1, 0, 0}}, dmat3{{1, 0, 0, 0, 0, -1, 0, 1, 0}},
         dmat3{{-1, 0, 0, 0, 1, 0, 0, 0, -1}}},
        // positive x, y, z
        {dmat3{{0, 0, 1, 0, 1, 0, -1, 0, 0}}, dmat3{{1, 0, 0, 0, 0, 1, 0, -1, 0}}, dmat3()},
    };
    return views[end.positive ? 1 : 0][end.axis];
}

bool drawViewGizmo(dmat3& orientation, float left, float top, float size, bool interactive)
{
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 centre(left + size * 0.5f, top + size * 0.5f);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (interactive && distance(mouse, centre) <= HOVER_BACKGROUND_RADIUS * size * 0.5f)
        draw.AddCircleFilled(centre, HOVER_BACKGROUND_RADIUS * size * 0.5f, HOVER_BACKGROUND_COLOUR);
    const std::array<GizmoAxisEnd, 6> ends = gizmoAxisEnds(orientation, centre, size);
    const int hovered = interactive ? gizmoEndUnder(ends, mouse, size) : -1;
    for (size_t i = 0; i < ends.size(); ++i)
        drawEnd(draw, ends[i], centre, size, int(i) == hovered);
    if (hovered < 0 || !ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        return false;
    // The discs above were drawn with the old orientation; the new one shows at the next draw.
    orientation = viewAlongAxisEnd(ends[size_t(hovered)]);
    return true;
}

} // namespace tav
