// The tool palette's icons. A path names its family by folder and prefix and its shape by the stem
// left over; the shapes are drawn in the unit square, scaled to the icon.
//
// Contents
//   - families: background, badges and how the shape is drawn
//   - shapes: the silhouettes (flat shapes, solids, tools of physics, curves, composites)
//   - paintPaletteIcon

#include "PaletteIcons.h"

#include "IconPaths.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace {

constexpr double PALETTE_PI = 3.14159265358979323846;
const QColor PALETTE_GLYPH(236, 232, 222);
// Partly transparent, so the glyph colour shows through the edges.
const QColor PALETTE_EDGE(40, 40, 44, 150);
// Stroke widths in the unit square.
constexpr double CURVE_WIDTH = 0.07;
constexpr double EDGE_WIDTH = 0.025;

// What a shape gives: a filled body (or, when `line`, a body drawn as a stroke) and edges drawn
// thin over it, for the faces of a solid.
struct Shape {
    // Not explicit, so that functions can return braced paths as a Shape. Without arguments the
    // body is empty, which paintPaletteIcon takes as no icon.
    Shape(QPainterPath body_ = QPainterPath(), QPainterPath edges_ = QPainterPath(), bool line_ = false)
        : body(std::move(body_)), edges(std::move(edges_)), line(line_)
    {
    }

    QPainterPath body;
    QPainterPath edges;
    // When set, the body is a centre line stroked at CURVE_WIDTH and the edges are not drawn.
    bool line;
};

// ---- shapes ---------------------------------------------------------------------------------

QPainterPath regularPolygon(int sides, QPointF centre, double radius, double startDegrees)
{
    // Corners run counterclockwise from startDegrees, with 0 to the right and 90 at the top: three
    // sides about (0.5, 0.56) with radius 0.40 and start 90 put the first corner at (0.5, 0.16).
    // Element i of the path is corner i, which solidCube relies on.
    QPainterPath path;
    for (int i = 0; i < sides; ++i) {
        const double angle = (startDegrees + 360.0 * i / sides) * PALETTE_PI / 180.0;
        const QPointF corner(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
        i == 0 ? path.moveTo(corner) : path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

// Spokes from a centre to the corners of a polygon: the visible edges of a pyramid-like solid.
QPainterPath spokes(QPointF centre, const QPainterPath& outline)
{
    // Meant for straight outlines, since the control points of a curve are elements too and would
    // get spokes of their own.
    QPainterPath path;
    for (int i = 0; i < outline.elementCount(); ++i) {
        path.moveTo(centre);
        path.lineTo(outline.elementAt(i));
    }
    return path;
}

// A coil seen from the side: `turns` turns about the vertical centre line.
QPainterPath coil(double turns, double radius, double top, double bottom)
{
    QPainterPath path;
    // 32 steps to a turn, so 2.5 turns give 80 steps and 81 points. The turns must make at least
    // one step, as t divides by their number.
    const int steps = int(turns * 32);
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        // The side view of a coil is a sine wave, traced here from the bottom up.
        const QPointF point(0.5 + radius * std::sin(2.0 * PALETTE_PI * turns * t), bottom + (top - bottom) * t);
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    return path;
}

// The S-shaped stroke the drawn modes start from.
QPainterPath stroke()
{
    QPainterPath path;
    path.moveTo(0.14, 0.78);
    path.cubicTo(0.30, 0.20, 0.70, 0.90, 0.86, 0.24);
    return path;
}

// Turns a line into the outline of a band, so that it can be filled, united or cut like other
// bodies. The cap style decides how the band ends.
QPainterPath widened(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QPainterPathStroker stroker;
    // The width is scaled with the path, which is stroked at fine scale: 0.14 becomes 35.84.
    stroker.setWidth(width * FINE_SCALE);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // simplified() merges places where the band overlaps itself into one outline.
    return coarse(stroker.createStroke(fine(path)).simplified());
}

QPainterPath stadium(QRectF box)
{
    QPainterPath path;
    // Half the shorter side makes the ends full half circles: a box of 0.40 x 0.76 gets a radius
    // of 0.20.
    const double radius = std::min(box.width(), box.height()) / 2.0;
    path.addRoundedRect(box, radius, radius);
    return path;
}

// A ring between two stadiums, as a chain link is.
QPainterPath link(QRectF box, double thickness)
{
    // The thickness must stay under half the shorter side for a hole to remain: 0.68 x 0.44 with
    // 0.10 leaves one of 0.48 x 0.24.
    return cut(stadium(box), stadium(box.adjusted(thickness, thickness, -thickness, -thickness)));
}

// The outline of a cube seen along its diagonal: a hexagon with one corner at the top and one at
// the bottom.
QPainterPath cube(QPointF centre, double radius)
{
    return regularPolygon(6, centre, radius, 30.0);
}

Shape solidCube(QPointF centre, double radius)
{
    const QPainterPath outline = cube(centre, radius);
    QPainterPath edges;
    // These corners lie at 90, 210 and 330 degrees; lines to them from the centre split the
    // hexagon into three faces.
    for (int corner : {1, 3, 5}) {
        edges.moveTo(centre);
        edges.lineTo(outline.elementAt(corner));
    }
    return {outline, edges};
}

Shape sphere(QPointF centre, double radius)
{
    QPainterPath edges;
    // A flattened ellipse across the middle reads as the equator and gives the disc depth.
    edges.addEllipse(centre, radius, radius * 0.3);
    return {ellipse(centre, radius, radius), edges};
}

Shape cylinder(double x, double top, double width, double height)
{
    // The rounded ends reach past the given box by ry: a width of 0.52 adds about 0.094 above and
    // below.
    const double ry = width * 0.18;
    QPainterPath body = rect(x, top, width, height);
    body = unite(body, ellipse({x + width / 2, top}, width / 2, ry));
    body = unite(body, ellipse({x + width / 2, top + height}, width / 2, ry));
    // Just the top rim is drawn as an edge; the bottom one is already part of the outline.
    QPainterPath edges = ellipse({x + width / 2, top}, width / 2, ry);
    return {body, edges};
}

Shape cone()
{
    QPainterPath body = unite(polyline({{0.5, 0.12}, {0.84, 0.76}, {0.16, 0.76}}, true), ellipse({0.5, 0.76}, 0.34, 0.09));
    QPainterPath edges;
    edges.moveTo(0.16, 0.76);
    // The curve passes halfway to its control point, so it dips to y = 0.82 and stays inside the
    // base, which ends at 0.85.
    edges.quadTo(0.5, 0.88, 0.84, 0.76);
    return {body, edges};
}

// Two spheres of different size joined by the tangents between them.
QPainterPath biCapsule()
{
    const QPainterPath spheres = unite(ellipse({0.36, 0.62}, 0.24, 0.24), ellipse({0.70, 0.30}, 0.14, 0.14));
    // The corners are fixed numbers placed near the tangent points, so moving or resizing a ball
    // means adjusting them too.
    return unite(spheres, polyline({{0.22, 0.43}, {0.62, 0.18}, {0.82, 0.40}, {0.52, 0.80}}, true));
}

QPainterPath gear()
{
    QPainterPath teeth;
    constexpr int TEETH = 10;
    // Four points make a tooth, two on the outer radius and two on the inner one, so ten teeth
    // take 40 points.
    for (int i = 0; i < 4 * TEETH; ++i) {
        const double angle = 2.0 * PALETTE_PI * i / (4 * TEETH);
        const double radius = (i % 4 < 2) ? 0.40 : 0.30;
        const QPointF point(0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle));
        i == 0 ? teeth.moveTo(point) : teeth.lineTo(point);
    }
    teeth.closeSubpath();
    return cut(teeth, ellipse({0.5, 0.5}, 0.11, 0.11));
}

QPainterPath bone()
{
    // Flat ends suffice here, since the pairs of knobs cover them.
    QPainterPath shaft = widened(polyline({{0.28, 0.72}, {0.72, 0.28}}, false), 0.14, Qt::FlatCap);
    for (QPointF knob : {QPointF(0.18, 0.74), QPointF(0.26, 0.82), QPointF(0.74, 0.18), QPointF(0.82, 0.26)})
        shaft = unite(shaft, ellipse(knob, 0.09, 0.09));
    return shaft;
}

QPainterPath lightning()
{
    // Left open because its table entry draws it as a line.
    return polyline({{0.58, 0.10}, {0.32, 0.50}, {0.56, 0.50}, {0.40, 0.90}}, false);
}

// The solids and flat shapes that a mesh, an SDF or a rigid body of the stem makes; the curve of
// the same stem is the outline of its flat shape.
const std::map<QString, std::function<Shape()>>& shapes()
{
    // Built on the first call and kept. The entries are functions, so a shape is made only when
    // its stem is asked for.
    static const std::map<QString, std::function<Shape()>> table = {
        {"Segment", [] { return Shape{polyline({{0.16, 0.80}, {0.84, 0.20}}, false), {}, true}; }},
        {"Triangle", [] { return Shape{regularPolygon(3, {0.5, 0.56}, 0.40, 90.0)}; }},
        {"Quad", [] { return Shape{rect(0.18, 0.18, 0.64, 0.64)}; }},
        {"QuadRG",
         [] { return Shape{rect(0.18, 0.18, 0.64, 0.64), polyline({{0.5, 0.18}, {0.5, 0.82}}, false)
                               + polyline({{0.18, 0.5}, {0.82, 0.5}}, false)}; }},
        {"Pentagon", [] { return Shape{regularPolygon(5, {0.5, 0.53}, 0.38, 90.0)}; }},
        {"Hexagon", [] { return Shape{regularPolygon(6, {0.5, 0.5}, 0.38, 0.0)}; }},
        {"Heptagon", [] { return Shape{regularPolygon(7, {0.5, 0.52}, 0.38, 90.0)}; }},
        {"Octagon", [] { return Shape{regularPolygon(8, {0.5, 0.5}, 0.38, 22.5)}; }},
        {"Circle", [] { return Shape{ellipse({0.5, 0.5}, 0.36, 0.36)}; }},
        {"Tetrahedron",
         [] {
             const QPainterPath outline = regularPolygon(3, {0.5, 0.56}, 0.40, 90.0);
             // The spokes meet off the triangle's centre, so its three faces differ in size and
             // the solid looks turned.
             return Shape{outline, spokes({0.56, 0.64}, outline)};
         }},
        {"Box", [] { return solidCube({0.5, 0.5}, 0.38); }},
        {"Octahedron",
         [] {
             // A square standing on a corner, with the spokes again meeting off centre.
             const QPainterPath outline = regularPolygon(4, {0.5, 0.5}, 0.40, 90.0);
             return Shape{outline, spokes({0.44, 0.56}, outline)};
         }},
        {"Dodecahedron",
         [] {
             const QPainterPath outline = regularPolygon(10, {0.5, 0.5}, 0.40, 90.0);
             // The inner pentagon points down and stands for the face nearest the viewer; no lines
             // join it to the outline.
             return Shape{outline, regularPolygon(5, {0.5, 0.5}, 0.22, 270.0)};
         }},
        {"Icosahedron",
         [] {
             const QPainterPath outline = regularPolygon(6, {0.5, 0.5}, 0.40, 90.0);
             // The front face alone is drawn inside the hexagon, as a triangle pointing up.
             return Shape{outline, regularPolygon(3, {0.5, 0.5}, 0.24, 90.0)};
         }},
        {"Sphere", [] { return sphere({0.5, 0.5}, 0.38); }},
        {"Ellipsoid", [] { return Shape{ellipse({0.5, 0.5}, 0.40, 0.26), ellipse({0.5, 0.5}, 0.40, 0.08)}; }},
        {"Cylinder", [] { return cylinder(0.24, 0.22, 0.52, 0.56); }},
        {"Cone", cone},
        {"Capsule", [] { return Shape{stadium(QRectF(0.30, 0.12, 0.40, 0.76))}; }},
        {"BiCapsule", [] { return Shape{biCapsule()}; }},
        {"Torus", [] { return Shape{cut(ellipse({0.5, 0.5}, 0.40, 0.30), ellipse({0.5, 0.5}, 0.18, 0.10))}; }},
        {"Chainlink", [] { return Shape{link(QRectF(0.16, 0.28, 0.68, 0.44), 0.10)}; }},
        {"Helix", [] { return Shape{coil(2.5, 0.28, 0.14, 0.86), {}, true}; }},
        {"HelixCircle",
         [] { return Shape{widened(coil(2.0, 0.26, 0.18, 0.82), 0.12), ellipse({0.5, 0.18}, 0.06, 0.06)}; }},
        {"HelixSegment", [] { return Shape{widened(coil(2.0, 0.26, 0.18, 0.82), 0.12, Qt::FlatCap)}; }},
        {"HelixBox", [] { return Shape{unite(widened(coil(2.0, 0.26, 0.18, 0.82), 0.12, Qt::SquareCap), rect(0.42, 0.08, 0.16, 0.16))}; }},
        {"Bezier", [] { return Shape{widened(stroke(), 0.14)}; }},
        {"Map",
         [] {
             QPainterPath grid;
             // These positions split the side of 0.64 into four cells of 0.16.
             for (double t : {0.34, 0.5, 0.66}) {
                 grid.addPath(polyline({{t, 0.18}, {t, 0.82}}, false));
                 grid.addPath(polyline({{0.18, t}, {0.82, t}}, false));
             }
             return Shape{rect(0.18, 0.18, 0.64, 0.64), grid};
         }},
        {"Gear", [] { return Shape{gear()}; }},
        {"Bone", [] { return Shape{bone()}; }},
        {"Lightning", [] { return Shape{lightning(), {}, true}; }},
        {"", [] { return Shape{stroke(), {}, true}; }},
    };
    return table;
}

// Two blocks and the joint of a constraint between them.
Shape constraint(const QString& joint)
{
    // The blocks leave a gap from 0.38 to 0.62. A known joint is united with them into one body,
    // so the whole is filled in one colour; a joint not listed below leaves the two blocks alone.
    Shape shape{unite(rect(0.08, 0.34, 0.30, 0.30), rect(0.62, 0.34, 0.30, 0.30))};
    if (joint == "P2P")
        shape.body = unite(shape.body, ellipse({0.5, 0.49}, 0.08, 0.08));
    else if (joint == "Fixed")
        shape.body = unite(shape.body, rect(0.36, 0.43, 0.28, 0.12));
    else if (joint == "Hinge")
        shape.body = unite(shape.body, cut(ellipse({0.5, 0.49}, 0.13, 0.13), ellipse({0.5, 0.49}, 0.05, 0.05)));
    else if (joint == "Slider")
        shape.body = unite(shape.body, rect(0.04, 0.46, 0.92, 0.06));
    else if (joint == "Plane")
        shape.body = unite(shape.body, rect(0.04, 0.70, 0.92, 0.06));
    return shape;
}

// ---- composites -------------------------------------------------------------------------------

// Copies of a piece along the S-shaped stroke: `count` at even parameters, each scaled by `scale`.
QPainterPath alongStroke(const std::function<QPainterPath(QPointF, double)>& piece, int count, double shrink)
{
    const QPainterPath path = stroke();
    // Uniting the copies, rather than adding them as subpaths, keeps overlaps filled under the
    // path's odd-even rule.
    QPainterPath copies;
    for (int i = 0; i < count; ++i) {
        // Middles of equal parts, which keeps copies off the stroke's ends: four copies sit at
        // 0.125, 0.375, 0.625 and 0.875.
        const double t = (i + 0.5) / count;
        // Copies shrink toward the end: six with a shrink of 0.6 go from 0.95 down to 0.45, and a
        // shrink of 0 keeps them equal.
        copies = unite(copies, piece(path.pointAtPercent(t), 1.0 - shrink * t));
    }
    return copies;
}

QPainterPath blockAt(QPointF centre, double scale) { return cube(centre, 0.11 * scale); }
QPainterPath ballAt(QPointF centre, double scale) { return ellipse(centre, 0.12 * scale, 0.12 * scale); }
QPainterPath linkAt(QPointF centre, double scale)
{
    // The links stay level and do not turn with the stroke. The thickness scales as well, so that
    // small links keep their hole.
    const double w = 0.20 * scale, h = 0.13 * scale;
    return link(QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h), 0.04 * scale);
}
QPainterPath toothAt(QPointF centre, double scale)
{
    const double side = 0.10 * scale;
    // Two equal squares that touch at one corner, the second to the lower right of the first.
    return unite(rect(centre.x() - side / 2, centre.y() - side, side, side),
                 rect(centre.x() + side / 2, centre.y(), side, side));
}

QPainterPath revolution()
{
    // The right side mirrors the left about x = 0.5, drawn in reverse: 0.18 pairs with 0.82 and
    // 0.30 with 0.70. A change to one side needs its mirror on the other.
    QPainterPath vase;
    vase.moveTo(0.40, 0.12);
    vase.cubicTo(0.40, 0.36, 0.18, 0.52, 0.30, 0.88);
    vase.lineTo(0.70, 0.88);
    vase.cubicTo(0.82, 0.52, 0.60, 0.36, 0.60, 0.12);
    vase.closeSubpath();
    return vase;
}

QPainterPath fan()
{
    QPainterPath blades;
    for (int i = 0; i < 5; ++i) {
        // Blades start every 32.4 degrees and are 25.2 wide, which leaves gaps of 7.2; the fan
        // runs from 9 to 163.8 degrees. As the blades meet just at the pivot, they need no
        // uniting.
        const double a0 = PALETTE_PI * (0.05 + 0.18 * i), a1 = a0 + 0.14 * PALETTE_PI;
        blades.addPath(polyline({{0.5, 0.84},
                                 {0.5 + 0.40 * std::cos(a0), 0.84 - 0.40 * std::sin(a0)},
                                 {0.5 + 0.40 * std::cos(a1), 0.84 - 0.40 * std::sin(a1)}},
                                true));
    }
    return blades;
}

QPainterPath hull()
{
    // The corners are fixed numbers around the two balls that composite draws inside, and are not
    // computed from them.
    return polyline({{0.16, 0.70}, {0.36, 0.18}, {0.80, 0.30}, {0.86, 0.66}, {0.52, 0.86}}, true);
}

// The composite a creation mode builds, by the stem of its icon (a trailing "Draw" is the pen).
Shape composite(const QString& stem)
{
    // Stems are compared letter for letter with the file names, so a spelling here must change
    // together with its file. A stem that matches nothing reaches the empty shape at the end and
    // yields no icon.
    if (stem == "Curve")
        return {stroke(), {}, true};
    if (stem == "Tube")
        return {widened(stroke(), 0.20), stroke()};
    // Flat ends, with an ellipse over the stroke's last point as the cut face.
    if (stem == "SolidTube")
        return {widened(stroke(), 0.22, Qt::FlatCap), ellipse(stroke().pointAtPercent(1.0), 0.06, 0.10)};
    if (stem == "Revoluton")
        return {revolution(), polyline({{0.5, 0.06}, {0.5, 0.94}}, false)};
    // The names beginning with Snake taper along the stroke, while Array, Chain and Zipper below
    // use the same pieces at constant size.
    if (stem == "Snake")
        return {alongStroke(ballAt, 6, 0.6)};
    if (stem == "SnakeArray")
        return {alongStroke(blockAt, 5, 0.6)};
    if (stem == "SnakeChain")
        return {alongStroke(linkAt, 5, 0.5)};
    if (stem == "SnakeZipper")
        return {alongStroke(toothAt, 6, 0.5)};
    if (stem == "Array")
        return {alongStroke(blockAt, 4, 0.0), stroke()};
    if (stem == "Chain")
        return {alongStroke(linkAt, 4, 0.0)};
    if (stem == "Zipper")
        return {alongStroke(toothAt, 5, 0.0)};
    // A thin band joins a small block at the start to a block 1.4 times as large at the end.
    if (stem == "Ender")
        return {unite(unite(widened(stroke(), 0.05), blockAt(stroke().pointAtPercent(1.0), 1.4)),
                      blockAt(stroke().pointAtPercent(0.0), 1.0))};
    if (stem == "Fan")
        return {fan()};
    if (stem == "Hull")
        return {hull(), ellipse({0.32, 0.60}, 0.10, 0.10) + ellipse({0.66, 0.42}, 0.14, 0.14)};
    // A thick band with round ends and joins along a bent line.
    if (stem == "Solid")
        return {widened(polyline({{0.20, 0.70}, {0.46, 0.36}, {0.80, 0.52}}, false), 0.26)};
    if (stem == "Profile")
        return {polyline({{0.16, 0.82}, {0.16, 0.40}, {0.40, 0.18}, {0.84, 0.18}, {0.84, 0.46}, {0.52, 0.82}}, true)};
    return {};
}

// ---- families ---------------------------------------------------------------------------------

// How one family draws its shape.
struct Family {
    // Fills the whole square, corners included.
    QColor background;
    // Gets the stem after familyOf has cut the family's prefix and suffix off.
    std::function<Shape(const QString& stem)> shape;
    // Painted over the shape: a badge, a ground line, motion strokes, the pen.
    std::function<void(QPainter&, const QString& stem)> decorate;
    // The shape's outline as an open stroke, as the curves are.
    bool outline = false;
    // The shape drawn smaller toward the upper right, to leave room for the decoration.
    bool inset = false;
};

// A stem without an entry gives an empty shape, which ends as a null image rather than an error.
Shape shapeOf(const QString& stem)
{
    const auto found = shapes().find(stem);
    return found == shapes().end() ? Shape{} : found->second();
}

// The dark disc sets the sign off from the shape below it. The level bar alone reads as minus;
// with add, an upright bar crosses it at the disc's centre (0.80, 0.20) to make a plus.
void drawBadge(QPainter& painter, bool add)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 28));
    painter.drawEllipse(QPointF(0.80, 0.20), 0.16, 0.16);
    painter.setBrush(PALETTE_GLYPH);
    painter.drawRect(QRectF(0.71, 0.18, 0.18, 0.04));
    if (add)
        painter.drawRect(QRectF(0.78, 0.11, 0.04, 0.18));
}

void drawGround(QPainter& painter)
{
    // The line lies below the inset shape, whose area ends at y = 0.82.
    painter.setPen(QPen(PALETTE_GLYPH, 0.05, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0.06, 0.90), QPointF(0.94, 0.90));
    // Six slanted ticks, at x = 0.12 to 0.82, as the next would fall at 0.96.
    for (double x = 0.12; x < 0.94; x += 0.14)
        painter.drawLine(QPointF(x, 0.92), QPointF(x - 0.06, 0.98));
}

void drawMotion(QPainter& painter)
{
    // The strokes sit at the left, where the inset has moved the shape away.
    painter.setPen(QPen(PALETTE_GLYPH, 0.04, Qt::SolidLine, Qt::RoundCap));
    for (double y : {0.40, 0.56, 0.72})
        painter.drawLine(QPointF(0.06, y), QPointF(0.22, y));
}

// A pen at the lower right: the mode is drawn with strokes.
void drawPen(QPainter& painter)
{
    // The move and turn must not outlast the pen, so the painter's state is saved here and
    // restored at the end.
    painter.save();
    painter.translate(0.80, 0.80);
    // Turns clockwise about (0.80, 0.80): the shaft, drawn upward from there, leans to the upper
    // right and the tip points to the lower left.
    painter.rotate(45.0);
    painter.setPen(QPen(QColor(24, 24, 28), 0.02));
    painter.setBrush(QColor(250, 200, 70));
    painter.drawRect(QRectF(-0.05, -0.30, 0.10, 0.22));
    painter.setBrush(PALETTE_GLYPH);
    painter.drawPath(polyline({{-0.05, -0.08}, {0.05, -0.08}, {0.0, 0.02}}, true));
    painter.restore();
}

// Cuts the prefix off and tells whether it was there. A stem without it stays untouched, so
// familyOf can try one prefix after another. The prefix may be the whole stem, which then becomes
// empty.
bool takePrefix(QString& stem, const QString& prefix)
{
    if (!stem.startsWith(prefix))
        return false;
    stem.remove(0, prefix.size());
    return true;
}

bool takeSuffix(QString& stem, const QString& suffix)
{
    // A stem that is nothing but the suffix is left whole, so this call never empties it.
    if (!stem.endsWith(suffix) || stem == suffix)
        return false;
    stem.chop(suffix.size());
    return true;
}

// The family of an icon path, its stem cut down to the shape's name.
bool familyOf(const QString& resourcePath, Family& family, QString& stem)
{
    // The folder keeps its last slash, which the tests below include. A path without a slash gets
    // an empty folder and so no family.
    const int slash = resourcePath.lastIndexOf('/');
    const QString folder = resourcePath.left(slash + 1);
    stem = resourcePath.mid(slash + 1);
    if (!takeSuffix(stem, ".png"))
        return false;
    // paintPaletteIcon calls decorate without testing it, and calling an empty std::function
    // throws, so families with nothing to add get this one.
    const auto none = [](QPainter&, const QString&) {};
    if (folder.endsWith("/Curves/")) {
        takePrefix(stem, "Curve");
        // The fourth value sets outline, so shapes that are filled elsewhere, such as Circle, are
        // stroked here.
        family = {QColor(160, 100, 40), shapeOf, none, true};
        // The bare "Curve.png" is the drawn curve.
        if (stem.isEmpty())
            family.decorate = [](QPainter& painter, const QString&) { drawPen(painter); };
        return true;
    }
    // One "Draw" is cut at most, since the prefix is tried only when the suffix is absent:
    // "TubeDraw" and "DrawTube" both become "Tube" with a pen.
    if (folder.endsWith("/IconsCreate/")) {
        // "TubeDraw.png" names a palette entry, "DrawTube.png" the Tool box's icon while drawing.
        const bool drawn = takeSuffix(stem, "Draw") || takePrefix(stem, "Draw");
        family = {QColor(104, 70, 140), composite, none};
        if (drawn)
            family.decorate = [](QPainter& painter, const QString&) { drawPen(painter); };
        return true;
    }
    if (!folder.endsWith("/Primitives/Primitives/"))
        return false;
    // In this folder the prefix picks the family: "RBStaticBox" becomes "Box" standing on a ground
    // line.
    if (takePrefix(stem, "RBStatic")) {
        family = {QColor(96, 60, 150), shapeOf, [](QPainter& painter, const QString&) { drawGround(painter); }};
        family.inset = true;
        return true;
    }
    // "RBDynamicBox" is the same box on another background, with motion strokes instead of the
    // ground.
    if (takePrefix(stem, "RBDynamic")) {
        family = {QColor(50, 120, 66), shapeOf, [](QPainter& painter, const QString&) { drawMotion(painter); }};
        family.inset = true;
        return true;
    }
    // What is left names the joint, not a solid: "ConstraintHinge" goes to constraint as "Hinge".
    if (takePrefix(stem, "Constraint")) {
        family = {QColor(140, 60, 54), constraint, none};
        return true;
    }
    if (takePrefix(stem, "SDF")) {
        // The suffix is cut after the prefix: "SDFBoxAdd" becomes "Box" with a plus badge. "Sub"
        // is tried only when "Add" was absent, so one suffix is cut at most.
        const bool add = takeSuffix(stem, "Add");
        const bool subtract = !add && takeSuffix(stem, "Sub");
        family = {QColor(40, 112, 120), shapeOf, none};
        // The lambda holds its own copy of add, because it runs after this function has returned.
        if (add || subtract)
            family.decorate = [add](QPainter& painter, const QString&) { drawBadge(painter, add); };
        family.inset = add || subtract;
        return true;
    }
    // Other names in the folder are taken as plain shapes. One that shapes() does not know still
    // returns true here and is turned away in paintPaletteIcon by its empty body.
    family = {QColor(64, 84, 120), shapeOf, none};
    return true;
}

} // namespace

// The path gives the family and stem, and the family's function gives the shape. Background, body,
// edges and decoration are then painted in that order, each over the one before. An unknown
// folder, ending or stem returns a null image before a painter is made.
QImage paintPaletteIcon(const QString& resourcePath, int size)
{
    Family family;
    QString stem;
    if (!familyOf(resourcePath, family, stem))
        return QImage();
    const Shape shape = family.shape(stem);
    if (shape.body.isEmpty())
        return QImage();

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(family.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates and pen widths are in the unit square: at size 64 the curve pen of
    // 0.07 is about 4.5 pixels wide.
    painter.scale(size, size);
    // Saved so that the inset below moves the shape but not the decoration.
    painter.save();
    if (family.inset) {
        // Moved first, then scaled: the unit square lands on x from 0.14 to 0.96 and y from 0 to
        // 0.82, which frees a strip at the left and at the bottom.
        painter.translate(0.14, 0.0);
        painter.scale(0.82, 0.82);
    }
    // Stroked shapes get no fill, and their edges are left out.
    if (family.outline || shape.line) {
        painter.setPen(QPen(PALETTE_GLYPH, CURVE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.body);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PALETTE_GLYPH);
        painter.drawPath(shape.body);
        // Drawn after the body, which would otherwise cover the edges.
        painter.setPen(QPen(PALETTE_EDGE, EDGE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.edges);
    }
    // Back to the full unit square, which the positions in the decorations assume.
    painter.restore();
    family.decorate(painter, stem);
    return image;
}
