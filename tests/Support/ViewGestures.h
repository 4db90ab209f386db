#pragma once

// What window suites do and read in the shown main view, in the view's own pixels (y down): the
// display's pointer warped onto a view pixel, keys sent to the viewport, where a world point shows,
// where the hint overlay drew a handle or control point, and an object's points in the world.

#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/TextureReadback.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tav::test {

// Where a world point shows in the view.
inline dvec2 shownAt(GLView& view, const dvec3& world)
{
    const dvec3 q = view.project(world);
    return dvec2(q.x, double(view.Height - 1) - q.y);
}

// The pointer warped onto a view pixel, with frames that see it there (the first may have read the
// pointer before it moved).
inline void warpToViewPixel(GLWidget* viewport, GLView& view, const dvec2& pixel, int frames = 1)
{
    const double s = double(view.Width) / double(viewport->width());
    QCursor::setPos(viewport->mapToGlobal(QPoint(int(std::lround(pixel.x / s)), int(std::lround(pixel.y / s)))));
    waitForFrames(viewport, frames);
}

// A key pressed and released on the viewport, a frame after each.
inline void sendKey(GLWidget* viewport, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, qtKey, modifiers);
        QCoreApplication::sendEvent(viewport, &event);
        waitForFrames(viewport, 1);
    }
}

// The view pixel in the middle of those the hint overlay marks as this handle or control point.
inline bool hintPixel(GLWidget* viewport, GLView& view, int32_t handle, dvec2& pixel)
{
    viewport->makeCurrent();
    const std::vector<std::array<int32_t, 4>> ids = readIds(*view.HintsOverlayLayer->texture[2]);
    std::vector<size_t> found;
    for (size_t i = 0; i < ids.size(); ++i)
        if ((ids[i][0] & HANDLE_ID) && ids[i][3] == handle)
            found.push_back(i);
    if (found.empty())
        return false;
    const size_t at = found[found.size() / 2];
    pixel = dvec2(double(at % size_t(view.Width)), double(view.Height - 1) - double(at / size_t(view.Width)));
    return true;
}

inline mat34 elementToWorld(const Tool& tool)
{
    return composeTransforms(tool.element()->normalizationMatrix(1.0f), tool.worldMatrix());
}

// A mesh object's vertices in the world.
inline std::vector<dvec3> worldVertices(const Tool& tool)
{
    std::vector<dvec3> out;
    const mat34 toWorld = elementToWorld(tool);
    for (const MeshVertex& v : static_cast<const Mesh*>(tool.element())->verts)
        out.push_back(transformPoint(toWorld, dvec3(v.pos)));
    return out;
}

inline dvec3 centreOf(const std::vector<dvec3>& points)
{
    dvec3 sum;
    for (const dvec3& p : points)
        sum = sum + p;
    return sum / double(points.size());
}

// A mesh object's half width on screen, in view pixels.
inline double screenHalfWidth(GLView& view, const Tool& tool)
{
    const std::vector<dvec3> points = worldVertices(tool);
    const dvec2 c = shownAt(view, centreOf(points));
    double r = 0.0;
    for (const dvec3& p : points)
        r = std::max(r, std::fabs(shownAt(view, p).x - c.x));
    return r;
}

// The world length of a view pixel at a mesh object.
inline double worldPerViewPixel(GLView& view, const Tool& tool)
{
    double low = 1e30, high = -1e30;
    for (const dvec3& p : worldVertices(tool)) {
        low = std::min(low, p.x);
        high = std::max(high, p.x);
    }
    return (high - low) / (2.0 * screenHalfWidth(view, tool));
}

// The world point under a view pixel on the plane across world Z at z.
inline dvec3 onPlaneZ(GLView& view, const dvec2& pixel, double z)
{
    const double y = double(view.Height - 1) - pixel.y;
    const dvec3 a = view.unproject(pixel.x, y, 0.0), b = view.unproject(pixel.x, y, 1.0);
    return a + (b - a) * ((z - a.z) / (b.z - a.z));
}

// A Clay's current positions, read back from the GPU, in its element's coordinates.
inline std::vector<vec3> clayPositions(GLWidget* viewport, Clay& clay)
{
    viewport->makeCurrent();
    std::vector<float> texels(clay.layout.vertices.texels() * 3);
    clay.readPositions(clay.positionsIndex.current, texels.data());
    std::vector<vec3> out;
    for (size_t i = 0; i < clay.verts.size(); ++i)
        out.emplace_back(texels[3 * i], texels[3 * i + 1], texels[3 * i + 2]);
    return out;
}

} // namespace tav::test
