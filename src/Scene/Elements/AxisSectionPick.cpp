// Editing a swept shape on its surface: the frame at a picked point of a quad, the matrix the
// edited curve is drawn with, its control points, and strokes handed to the section curve in its
// own coordinates.

#include "OpenGL/Input/Gesture.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Mesh/MeshRecords.h"

#include <array>

namespace tav {

namespace {

// Each step that finds a quarter halves both parameter ranges; ten of them leave a cell 1/1024
// wide, whose centre is at most 1/2048 off in u and v.
constexpr int QUAD_SEARCH_STEPS = 10;

// Every element of a + (b - a) * t.
mat34 lerpTransforms(const mat34& a, const mat34& b, double t)
{
    // The result is not a rotation in general, but it carries a section point onto the straight
    // line between its places under a and b, which is how the sides of a quad run.
    mat34 r;
    for (int k = 0; k < 12; ++k)
        r.m[k] = a.m[k] + (b.m[k] - a.m[k]) * t;
    return r;
}

// p lies on the side of the line along y that x lies on, in the plane of x and y.
bool onSideOf(const dvec3& x, const dvec3& y, const dvec3& p) { return dot(cross(y, cross(x, y)), p) >= 0.0; }

// The corners go round the cell, and uv[k] belongs to corner[k]; each subdivision has to keep that
// order in both arrays.
struct QuadCell {
    std::array<dvec3, 4> corner; // A, B, C, D
    std::array<dvec2, 4> uv;     // their parameters
};

} // namespace

// Tests whether the point, seen from O, lies in the quarter between the edge middles M1 and M2
// that holds the corner K. For each of the two border lines it may be on the side of K or on that
// of the other middle. Points on a border count as inside.
bool AxisSection::inCornerWedge(const dvec3& point, const dvec3& K, const dvec3& M1, const dvec3& O, const dvec3& M2)
{
    const dvec3 k = K - O, m1 = M1 - O, m2 = M2 - O, p = point - O;
    if (!onSideOf(k, m1, p) && !onSideOf(m2, m1, p))
        return false;
    return onSideOf(k, m2, p) || onSideOf(m1, m2, p);
}

std::pair<double, double> AxisSection::findQuadParameters(const dvec3& point, const dvec3& A, const dvec3& B,
                                                          const dvec3& C, const dvec3& D)
{
    QuadCell cell{{A, B, C, D}, {dvec2(0, 0), dvec2(1, 0), dvec2(1, 1), dvec2(0, 1)}};
    for (int step = 0; step < QUAD_SEARCH_STEPS; ++step) {
        const auto mid = [](const auto& a, const auto& b) { return (a + b) * 0.5; };
        const auto& c = cell.corner;
        const auto& t = cell.uv;
        const dvec3 mAB = mid(c[0], c[1]), mBC = mid(c[1], c[2]), mCD = mid(c[2], c[3]), mDA = mid(c[3], c[0]);
        // The middle of two opposite edge middles is the mean of the four corners, so it is
        // defined for a quad that is not flat as well.
        const dvec3 O = mid(mAB, mCD);
        const dvec2 tAB = mid(t[0], t[1]), tBC = mid(t[1], t[2]), tCD = mid(t[2], t[3]), tDA = mid(t[3], t[0]);
        const dvec2 tO = mid(tAB, tCD);
        // The first matching quarter wins, which settles points on a shared border. If none
        // matches, the cell stays as it is and its centre becomes the answer.
        if (inCornerWedge(point, c[0], mAB, O, mDA))
            cell = QuadCell{{c[0], mAB, O, mDA}, {t[0], tAB, tO, tDA}};
        else if (inCornerWedge(point, c[1], mBC, O, mAB))
            cell = QuadCell{{mAB, c[1], mBC, O}, {tAB, t[1], tBC, tO}};
        else if (inCornerWedge(point, c[2], mCD, O, mBC))
            cell = QuadCell{{O, mBC, c[2], mCD}, {tO, tBC, t[2], tCD}};
        else if (inCornerWedge(point, c[3], mDA, O, mCD))
            cell = QuadCell{{mDA, O, mCD, c[3]}, {tDA, tO, tCD, t[3]}};
    }
    const dvec2 centre = (cell.uv[0] + cell.uv[1] + cell.uv[2] + cell.uv[3]) * 0.25;
    return {centre.x, centre.y};
}

// Sets up the edit frame for a pick on one quad and returns it. During a stroke, or for segments
// that are out of range, the frame of the last pick is returned and point is left alone.
mat34 AxisSection::inverseScaleMatrix(dvec3& point, int axisSegment, int sectionSegment)
{
    if (strokeActive || !axis || !section)
        return editFrame;
    Curve& axisCurve = *axis;
    Curve& sectionCurve = *section;
    // Ids drawn before the curves changed may name segments that no longer exist.
    if (!isRecordIndex(axisSegment, axisCurve.segments.size())
        || !isRecordIndex(sectionSegment, sectionCurve.segments.size()))
        return editFrame;
    if (needsAxisFrames())
        axisCurve.computeFrames(false);
    const CurveSegment& e = axisCurve.segments[size_t(axisSegment)];
    const CurveSegment& h = sectionCurve.segments[size_t(sectionSegment)];
    bool collapsed = false;
    const mat34 F0 = axisFrame(e.a, collapsed);
    const mat34 F1 = axisFrame(e.b, collapsed);
    const vec3 s0 = sectionPoint(sectionCurve.points[size_t(h.a)].position);
    const vec3 s1 = sectionPoint(sectionCurve.points[size_t(h.b)].position);
    // A to B follows the axis and A to D the section, so u below is the share along the axis
    // segment and v the share along the section segment.
    const dvec3 A = transformPoint(F0, dvec3(s0)), B = transformPoint(F1, dvec3(s0));
    const dvec3 C = transformPoint(F1, dvec3(s1)), D = transformPoint(F0, dvec3(s1));
    const auto [u, v] = findQuadParameters(point, A, B, C, D);
    pickFrame = lerpTransforms(F0, F1, u);
    const mat34 N = normalizationMatrix(1.0f);
    // The section is edited where it lies at the picked place on the axis, so its transform, the
    // interpolated frame and the normalisation are chained in that order.
    if (editSection) {
        dropEditCurve();
        editCurve = sectionCurve.curve();
        editFrame = composeTransforms(composeTransforms(sectionTransform, pickFrame), N);
        return editFrame;
    }
    editFrame = N;
    // With axis frames the picked point moves onto the axis itself. Otherwise it stays on the
    // surface, and the section point at v is remembered: v = 0.25 gives s0 plus a quarter of the
    // way to s1.
    if (needsAxisFrames())
        point = pickFrame.translation();
    else
        pickSection = s0 + (s1 - s0) * float(v);
    prepareEditCurve();
    return editFrame;
}

// Matrix for the edited curve, or base when there is none. For the section, raw puts the curve's
// normalisation in front; for the axis, the matrix that is not raw puts its inverse there.
mat34 AxisSection::sectionMatrix(const mat34& base, bool raw) const
{
    if (!editCurve)
        return base;
    const mat34 Nc = editCurve->normalizationMatrix(1.0f);
    mat34 M;
    if (editSection && raw)
        M = Nc;
    else if (!editSection && !raw)
        M = mat34InverseOrIdentity(Nc);
    return composeTransforms(composeTransforms(M, editFrame), base);
}

void AxisSection::drawCurve(const mat34& transform, const ColourBytes& colour)
{
    if (!editCurve)
        return;
    // Must come before sectionMatrix, which reads the curve's normalisation.
    editCurve->rebuildIfNeeded();
    editCurve->drawCurve(sectionMatrix(transform, false), colour);
}

bool AxisSection::hasControlPoints(int index) const
{
    return (axis && axis->hasControlPoints(index)) || (section && section->hasControlPoints(index));
}

void AxisSection::drawControlPoints(const mat34& matrix, const ControlPointDraw& draw)
{
    if (!editSection && axis && axis->hasControlPoints(0))
        axis->drawControlPoints(sectionMatrix(matrix, false), draw);
}

// Works on the axis alone, and not while the section is the edited curve. False means that nothing
// was moved.
bool AxisSection::moveControlPoint(int index, const mat34& transform)
{
    if (editSection || !axis || !axis->hasControlPoints(index))
        return false;
    return axis->moveControlPoint(index, transform);
}

bool AxisSection::setControlPointValue(int index, double value)
{
    if (editSection || !axis || !axis->hasControlPoints(index))
        return false;
    return axis->setControlPointValue(index, value);
}

// Converts the newest point of each stroke in place and passes the strokes on. Earlier points are
// taken as already converted, so a second call without a new point would transform the same one
// twice.
void AxisSection::strokeSection(const std::deque<Sculptor*>& strokes)
{
    if (!section)
        return;
    // Fixed at the first step of a stroke, so all its points go through the same transform even if
    // the section's normalisation changes meanwhile.
    if (!strokeActive) {
        strokeTransform = section->denormalizationMatrix();
        strokeScale = section->normScale;
    }
    for (Sculptor* sculptor : strokes) {
        if (!sculptor || sculptor->points.empty())
            continue;
        PathPoint& newest = sculptor->points.back();
        newest.position = vec3(transformPoint(strokeTransform, dvec3(newest.position)));
        newest.normal = vec3(transformDirection(strokeTransform, dvec3(newest.normal)));
        newest.radius *= strokeScale;
    }
    section->stroke(strokes);
}

// Called after a stroke step: once the first sculptor reports its end the edit curve is dropped.
// While one remains, strokeActive holds the edit frame and the stroke transform fixed.
void AxisSection::finishStrokeStep(const std::deque<Sculptor*>& strokes)
{
    if (!strokes.empty() && strokes.front() && strokes.front()->isEnd())
        dropEditCurve();
    strokeActive = editCurve != nullptr;
}

} // namespace tav
