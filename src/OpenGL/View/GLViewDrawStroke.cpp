// A drawn stroke becomes the draw tool's geometry, and the draw tool a scene object. Without a draw
// tool, which the draw actions make, a stroke has nothing to build into.
//
// The stroke is rebuilt from all its points at every change (a new point, the brush size or
// elevation, the stroke options, the radius profile), so each rebuild replaces what the one before
// built; only the fan and the solid add to their mesh, one piece per rebuild.

#include "OpenGL/View/GLView.h"

#include "Communicate.h"
#include "KeyboardState.h"
#include "Math/ArraySmoothing.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Mesh/Hull/MeshFromPoints.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/GroupedEdits.h"
#include "Scene/ToolTree/Tool.h"

#include <cmath>
#include <deque>
#include <vector>

namespace tav {

int32_t radiusProfile = RadiusUniform;

namespace {

constexpr int DRAWN_PATH_SMOOTHING_STEPS = 5;
// Radii within this fraction of their mean make an even tube, whose section takes the mean.
constexpr float EVEN_RADIUS_TOLERANCE = 0.01f;
constexpr double HALF_PI = 1.5707963267948966;

// The path of one rebuild, in the draw tool element's model space.
struct DrawnPath {
    std::vector<vec3>& points;
    std::vector<float> radii;
    std::vector<bool> locked;
    bool closed = false;
};

// Profiles close their outline whatever the stroke option says.
bool isClosedCreationMode(int32_t mode) { return mode >= CreationProfile && mode <= 21; }

// The snakes, arrays, chains, zippers and enders drawn along their path.
bool isItemPathMode(int32_t mode)
{
    return (mode >= CreationSnakeDraw && mode <= CreationSnakeZipperDraw)
        || (mode >= CreationArrayDraw && mode <= CreationEnderDraw);
}

// Each radius times 0.1 + 0.9·g(s / L), s the length walked before its point and L the path's
// length: g rises over a quarter wave (fade in), falls over one (fade out) or rises and falls over
// a half wave. A path without length has no place along it, and keeps its radii.
void applyRadiusProfile(const std::vector<vec3>& points, std::vector<float>& radii, int32_t profile)
{
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
        total += length(dvec3(points[i] - points[i - 1]));
    if (!(total > 0.0) || !std::isfinite(total))
        return;
    double walked = 0.0;
    for (size_t i = 0; i < points.size() && i < radii.size(); ++i) {
        if (i > 0)
            walked += length(dvec3(points[i] - points[i - 1]));
        const double t = walked / total;
        double g = 1.0;
        switch (profile) {
        case RadiusFadeIn: g = std::sin(t * HALF_PI); break;
        case RadiusFadeOut: g = std::cos(t * HALF_PI); break;
        case RadiusFadeInOut: g = std::sin(t * 2.0 * HALF_PI); break;
        default: return;
        }
        radii[i] *= float(0.1 + 0.9 * g);
    }
}

// Radii are the section's half widths: doubled into widths, whose mean is `mean`. True when every
// width lies within 1 % of itself from the mean.
bool doubleIntoEvenWidths(std::vector<float>& radii, float& mean)
{
    double sum = 0.0;
    for (float& r : radii) {
        r *= 2.0f;
        sum += double(r);
    }
    mean = radii.empty() ? 0.0f : float(sum / double(radii.size()));
    for (float r : radii)
        if (std::fabs(mean - r) >= std::fabs(EVEN_RADIUS_TOLERANCE * r))
            return false;
    return true;
}

// The curve through the path, with the path's widths as its point scales unless they are even.
// True when they were even.
bool setCurvePath(Curve& curve, DrawnPath& path, float& meanWidth)
{
    if (doubleIntoEvenWidths(path.radii, meanWidth)) {
        curve.setPoints(path.points, path.locked, path.closed);
        return true;
    }
    curve.setOrientedPoints(path.points, path.radii, path.locked, path.closed);
    return false;
}

// The tube's axis follows the path; a finished even tube takes the mean width as its section's
// scale.
bool buildDrawnTube(Element& element, DrawnPath& path, bool finalize, Curve*& built)
{
    auto* tube = dynamic_cast<AxisSection*>(&element);
    if (!tube || !tube->axis)
        return false;
    built = tube->axis.object;
    float width = 0.0f;
    if (setCurvePath(*built, path, width) && finalize) {
        tube->sectionTransform = composeTransforms(tube->impliedSectionTransform(), diagonalTransform(width, dvec3()));
        tube->setBuffersDirty(true);
        tube->touch();
    }
    return true;
}

// A snake's or array's path; an even derived curve takes the mean width as its detail.
bool buildDrawnItemPath(Element& element, DrawnPath& path, Curve*& built)
{
    auto* curve = dynamic_cast<Curve*>(&element);
    if (!curve)
        return false;
    built = curve;
    float width = 0.0f;
    if (setCurvePath(*curve, path, width))
        if (auto* derived = dynamic_cast<UCurve*>(curve)) {
            derived->detail = width;
            derived->touch();
        }
    return true;
}

// Two vertices per rebuild, the stroke's first and last point, and from the second rebuild on the
// quad between this pair and the one before.
bool buildDrawnFan(Element& element, const DrawnPath& path)
{
    auto* mesh = dynamic_cast<Mesh*>(&element);
    if (!mesh)
        return false;
    mesh->addVertex(path.points.front());
    mesh->addVertex(path.points.back());
    const int n = int(mesh->verts.size());
    if (n >= 4) {
        mesh->addFace({n - 4, n - 3, n - 1, n - 2});
        mesh->markDirty();
    }
    return true;
}

// The item's points placed at a path point and scaled by its radius.
void appendPlacedItemPoints(const MeshFromPoints& hull, const vec3& at, float radius, std::deque<vec3>& out)
{
    for (const vec3& p : hull.points)
        out.push_back(at + p * radius);
}

// The hull grows over the item's points placed at the stroke's newest point (and, while the
// stroke has two points, at its first).
bool buildDrawnHull(Element& element, const DrawnPath& path, bool finalize)
{
    auto* hull = dynamic_cast<MeshFromPoints*>(&element);
    if (!hull)
        return false;
    std::deque<vec3> placed;
    if (path.points.size() == 2)
        appendPlacedItemPoints(*hull, path.points.front(), path.radii.front(), placed);
    appendPlacedItemPoints(*hull, path.points.back(), path.radii.back(), placed);
    hull->buildConvexHull(placed, finalize);
    hull->touch();
    return true;
}

// One hull segment between the stroke's last two points; Shift redoes the newest segment.
bool buildDrawnSolid(Element& element, const DrawnPath& path)
{
    auto* solid = dynamic_cast<MeshFromPoints*>(&element);
    if (!solid)
        return false;
    const size_t last = path.points.size() - 1;
    std::deque<vec3> placed;
    appendPlacedItemPoints(*solid, path.points[last - 1], path.radii[last - 1], placed);
    appendPlacedItemPoints(*solid, path.points[last], path.radii[last], placed);
    solid->appendHull(placed, keyboardState.held(KeyShift));
    solid->touch();
    return true;
}

// The path handed to the element of the creation mode; false when the element is not of the kind
// the mode draws into. `built` is the curve whose points the path becomes again.
bool buildDrawnShape(int32_t mode, Element& element, DrawnPath& path, bool finalize, Curve*& built)
{
    switch (mode) {
    case CreationProfile: {
        auto* mesh = dynamic_cast<Mesh*>(&element);
        if (!mesh)
            return false;
        std::deque<dvec3> outline;
        for (const vec3& p : path.points)
            outline.emplace_back(p);
        // Too few distinct points keep the outline drawn so far.
        mesh->setTriangulatedPolygon(outline, finalize, 0, 0);
        return true;
    }
    case CreationCurve: {
        built = dynamic_cast<Curve*>(&element);
        if (built)
            built->setPoints(path.points, path.locked, path.closed);
        return built != nullptr;
    }
    case CreationRevolutionDraw: {
        auto* revolution = dynamic_cast<AxisSection*>(&element);
        built = revolution ? revolution->axis.object : nullptr;
        if (built)
            built->setPoints(path.points, path.locked, path.closed);
        return built != nullptr;
    }
    case CreationFan: return buildDrawnFan(element, path);
    case CreationTubeDraw:
    case CreationSolidTubeDraw: return buildDrawnTube(element, path, finalize, built);
    case CreationHull: return buildDrawnHull(element, path, finalize);
    case CreationSolidDraw: return buildDrawnSolid(element, path);
    default: return isItemPathMode(mode) ? buildDrawnItemPath(element, path, built) : true;
    }
}

// Rebuilds of longer strokes drop one message they cause, such as a hull not built for a point
// set that is still flat; the flag must not outlive the rebuild, or the next message of anyone
// else is lost.
class QuietRebuild {
public:
    explicit QuietRebuild(bool on) : on(on)
    {
        if (on)
            Communicate::instance().setQuiet();
    }
    ~QuietRebuild()
    {
        if (on)
            Communicate::instance().takeQuiet();
    }
    QuietRebuild(const QuietRebuild&) = delete;
    QuietRebuild& operator=(const QuietRebuild&) = delete;

private:
    bool on;
};

} // namespace

void GLView::applyStrokeGeometry(bool finalize)
{
    if (gesture.hasNoStrokes() && gesture.picks.empty())
        return;
    pathPoints.clear();
    Element* element = drawTool ? drawTool->element() : nullptr;
    if (!element || gesture.totalStrokePicks() < 2)
        return;
    bool fits = true;
    {
        QuietRebuild quiet(gesture.totalStrokePicks() > 2);
        DrawnPath path{pathPoints, {}, {}, closedContour || isClosedCreationMode(creationMode)};
        std::vector<vec3> normals;
        const mat34 M = composeTransforms(element->denormalizationMatrix(), primaryTransform);
        mat34 frame;
        strokeFrame = gesture.buildPathGeometry(frame, path.points, normals, path.radii, path.locked, path.closed, M);
        if (path.points.size() < 2 || path.radii.size() != path.points.size())
            return;

        if (!gesture.splineMode) {
            if (smoothDraw) {
                smoothVec3Array(path.points, path.locked, path.closed, DRAWN_PATH_SMOOTHING_STEPS);
                if (radiusProfile == RadiusUniform)
                    smoothFloatArray(path.radii, path.locked, path.closed, DRAWN_PATH_SMOOTHING_STEPS);
            }
            if (radiusProfile != RadiusUniform)
                applyRadiusProfile(path.points, path.radii, radiusProfile);
        }

        // The curve modes read the path back from the curve that took it.
        Curve* built = nullptr;
        fits = buildDrawnShape(creationMode, *element, path, finalize, built);
        if (built) {
            pathPoints.clear();
            for (const CurvePoint& point : built->points)
                pathPoints.push_back(point.position);
        }

        if (finalize) {
            element->changed(2);
        } else {
            element->changed(0);
            element->normOffset = vec3();
            element->normScale = 1.0f;
            drawTool->transform = strokeFrame;
        }
        redraw = 1;
    }
    if (!fits && finalize)
        Communicate::instance().log("Draw: the drawn object is not of the kind its creation mode builds; nothing was "
                                    "drawn into it",
                                    Communicate::Warning);
}

namespace {

// Copies of the draw tool at the stroke's symmetry copies, placed so that their points lie where
// the stroke drew them while the element shows them normalised; the palette tool, linked with
// every copy through the draw tool, leaves their ring.
void addDrawnCopies(GLView& view, Tool& tool, const Element& element)
{
    const mat34 savedTransform = tool.transform, savedPivot = tool.pivot;
    const double scale = element.normScale > 0.0f && std::isfinite(element.normScale) ? element.normScale : 1.0;
    tool.transform = translationTransform(dvec3(element.normOffset) / scale);
    tool.pivot = mat34();

    mat34 T = diagonalTransform(scale, dvec3());
    if (!view.gesture.hasNoStrokes() || !view.gesture.picks.empty())
        T = composeTransforms(T, view.strokeFrame);
    // Without symmetry copies the stroke still makes its own.
    const std::vector<mat34> copies =
        view.symmetryTransforms.empty() ? std::vector<mat34>{mat34()} : view.symmetryTransforms;
    std::vector<mat34> placements;
    for (const mat34& copy : copies)
        placements.push_back(composeTransforms(T, copy));
    std::vector<Tool*> added;
    addObjectsWithHistory(added, view.currentPick.objectItemsElement[0], &tool, mat34(), placements,
                          view.selectionLevel(false), view.computeToolOptionFlag(), false);
    if (Tool* palette = toolBoxTool())
        palette->unlink(false);

    tool.transform = savedTransform;
    tool.pivot = savedPivot;
}

} // namespace

void GLView::commitDrawTool(bool deferReset)
{
    applyStrokeGeometry(true);
    const Element* element = drawTool ? drawTool->element() : nullptr;
    if (element && !element->isEmpty())
        addDrawnCopies(*this, *drawTool, *element);
    if (deferReset)
        resetRequested = 1;
    else
        resetInteraction();
}

} // namespace tav
