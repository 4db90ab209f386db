// The buttons' pictograms. Each is drawn in the unit square with a few strokes and fills: the light
// glyph colour for what the action works on, amber for what it changes, on the family's colour.
//
// Contents
//   - drawing helpers: pens, arrows, surfaces, shapes
//   - sculpt brushes and deformers
//   - SDF brushes, boolean and voxel operations
//   - transforms, targets and links
//   - render modes, display toggles and simulation
//   - playback, files, code windows, tabs and tool boxes
//   - the table of drawings by file name, paintActionIcon

#include "ActionIcons.h"

#include "IconPaths.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Angles in this code are written in degrees. They are multiplied by PI / 180 before std::cos and
// std::sin, while Qt's arcs and QPainter::rotate take the degrees as they are.
constexpr double PI = 3.14159265358979323846;
const QColor GLYPH(236, 232, 222);
const QColor ACCENT(250, 200, 70);
// For details laid over the light or amber shapes, such as the cube's inner edges, the camera's
// lens and the plus on the page.
const QColor DARK(24, 24, 28);
// Widths are fractions of the icon's side, because paintActionIcon scales the painter by the size
// in pixels. In a 64 pixel icon this line is 0.08 * 64 = 5.12 pixels wide, and THIN gives 3.2.
constexpr double LINE = 0.08;
constexpr double THIN = 0.05;

// Family backgrounds.
const QColor SCULPT(150, 78, 58);
const QColor DEFORMER(128, 92, 46);
const QColor SDF(40, 112, 120);
// voxelGrid also draws its lines in this colour so that they look like gaps between cells. The
// vox_ entries that use booleanResult must therefore stand on this background.
const QColor BOOLEAN(56, 92, 150);
const QColor TRANSFORM(78, 80, 100);
// ShaderLayers also outlines its sheets in this colour to part them, so that entry's background
// and its outlines have to stay the same.
const QColor RENDER(44, 52, 70);
const QColor SIMULATION(50, 120, 66);
const QColor PLAYBACK(38, 100, 60);
const QColor FILES(88, 88, 92);
const QColor STROKE(160, 100, 40);
const QColor TOOLBOX(66, 66, 72);
// The axes' colours in the tool box.
const QColor X_AXIS(240, 90, 80);
const QColor Y_AXIS(110, 220, 110);
const QColor Z_AXIS(110, 150, 250);

// ---- drawing helpers --------------------------------------------------------------------------

QPen pen(const QColor& colour, double width = LINE)
{
    // Round caps reach half the width past both ends: a LINE wide stroke from 0.08 to 0.92 covers
    // 0.04 to 0.96. Leave that margin when placing points near the icon's edge.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets both pen and brush before drawing, as fill does, so the two can be called in any order
// without restoring the painter's state in between.
void stroke(QPainter& p, const QPainterPath& path, const QColor& colour = GLYPH, double width = LINE)
{
    p.setPen(pen(colour, width));
    // drawPath also fills with the current brush, so the brush of an earlier fill would flood the
    // area an open line spans.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void fill(QPainter& p, const QPainterPath& path, const QColor& colour = GLYPH)
{
    // Without this the pen of an earlier stroke would outline the shape and make it half a line
    // width larger on all sides.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

QPainterPath line(QPointF a, QPointF b)
{
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// A filled head at `tip` pointing away from `from`.
void arrowHead(QPainter& p, QPointF tip, QPointF from, const QColor& colour = GLYPH, double size = 0.17)
{
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    // With both points in one place there is no direction to point in, and the division below
    // would be by zero.
    if (length <= 0)
        return;
    // u points along the arrow and n is u turned by a quarter. The head reaches a quarter of its
    // size past the tip. For tip (0.5, 0.06), from (0.5, 0.30) and size 0.17, u is (0, -1): the
    // point lies at y = 0.0175 and the base at y = 0.23, running from x = 0.398 to 0.602.
    const QPointF u = d / length, n(-u.y(), u.x());
    fill(
        p,
        polyline({tip + u * (size * 0.25), tip - u * size + n * (size * 0.6), tip - u * size - n * (size * 0.6)}, true),
        colour);
}

// The two points must lie apart, as the shaft's end is found by dividing by their distance. The
// head keeps its default size whatever the width, so a THIN arrow has as large a head as a LINE
// one.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour = GLYPH, double width = LINE)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // The shaft stops 0.10 short of the tip so that its round cap stays hidden under the head.
    // Drawn to the full length, the cap would show beside the narrow point. This also means arrows
    // should be clearly longer than 0.10.
    stroke(p, line(from, to - d / length * 0.10), colour, width);
    arrowHead(p, to, from, colour);
}

// An arc about `centre` from `startDegrees` through `spanDegrees` (counter-clockwise when positive,
// y up as on a dial) with a head at its end.
void arcArrow(QPainter& p, QPointF centre, double radius, double startDegrees, double spanDegrees,
              const QColor& colour = GLYPH, double width = LINE)
{
    const QRectF rect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // The head takes up the last 24 degrees of the span, on the side the turn comes from. The span
    // must be larger than that, or the shaft would run backwards; the smallest in the table is 80
    // degrees.
    const double headDegrees = spanDegrees > 0 ? 24.0 : -24.0;
    QPainterPath arc;
    // arcTo joins the arc to the path's current position by a straight line. Moving to the arc's
    // start first avoids a line from the corner of the icon.
    arc.arcMoveTo(rect, startDegrees);
    arc.arcTo(rect, startDegrees, spanDegrees - headDegrees);
    stroke(p, arc, colour, width);
    const double end = (startDegrees + spanDegrees) * PI / 180.0;
    const double before = (startDegrees + spanDegrees - headDegrees) * PI / 180.0;
    // Qt's arcs count counter-clockwise while the painter's y grows downwards, hence the minus
    // before the sine. A start of 120 with a span of -300 about (0.5, 0.5) with radius 0.32 ends
    // at -180 degrees, so the tip is at (0.18, 0.5), the left end of the circle.
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF back(centre.x() + radius * std::cos(before), centre.y() - radius * std::sin(before));
    // The head is aimed along the chord from 24 degrees before the end, which leans 12 degrees
    // inwards from the tangent at the tip and makes the head follow the bend.
    arrowHead(p, tip, back, colour);
}

// The mass under a profile y(x) across the icon: a sculpted surface seen in section.
QPainterPath surface(const std::function<double(double)>& height, double left = 0.08, double right = 0.92)
{
    // The path starts at the lower left, runs along the profile from left to right and closes
    // along the bottom at 0.90. Since y grows downwards, a smaller height(x) is a higher surface,
    // and a profile should stay above 0.90 to leave any mass.
    QPainterPath path(QPointF(left, 0.90));
    // With the default edges a step is 0.84 / 48 = 0.0175 wide. A profile that jumps, like
    // Carve's, gets flanks of about that width instead of vertical walls.
    constexpr int STEPS = 48;
    for (int i = 0; i <= STEPS; ++i) {
        // The product with the double comes before the division, so nothing is cut off to an
        // integer. The loop includes i == STEPS, which puts the last point at the right edge.
        const double x = left + (right - left) * i / STEPS;
        path.lineTo(x, height(x));
    }
    path.lineTo(right, 0.90);
    path.closeSubpath();
    return path;
}

// A bell curve that is 1 at the centre, about 0.37 at one width from it and about 0.02 at two. It
// is not quite zero further out. Profiles subtract it to raise the surface and add it to hollow it
// out.
double bump(double x, double centre, double width) { return std::exp(-std::pow((x - centre) / width, 2.0)); }

QPainterPath cubeOutline(QPointF c, double r)
{
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const double a = (30.0 + 60.0 * i) * PI / 180.0;
        const QPointF corner(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        i == 0 ? path.moveTo(corner) : path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

QPainterPath cubeEdges(QPointF c, double r)
{
    QPainterPath edges;
    // Every second corner, at 90, 210 and 330 degrees, which divides the hexagon into three equal
    // rhombi that read as faces. The numbering must match cubeOutline's; ico_Wireframe draws the
    // other three corners itself.
    for (int corner : {1, 3, 5}) {
        const double a = (30.0 + 60.0 * corner) * PI / 180.0;
        edges.moveTo(c);
        edges.lineTo(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    }
    return edges;
}

// The edges go on after the fill, which would cover them otherwise.
void solidCube(QPainter& p, QPointF c, double r)
{
    fill(p, cubeOutline(c, r));
    stroke(p, cubeEdges(c, r), DARK, THIN);
}

// A crosshair: the pivot.
void crosshair(QPainter& p, QPointF c, double r, const QColor& colour)
{
    // The ring has 0.6 of the radius, so the two lines stick out of it by 0.4 of r on all four
    // sides.
    stroke(p, circle(c, r * 0.6), colour, THIN * 1.3);
    stroke(p, line({c.x() - r, c.y()}, {c.x() + r, c.y()}), colour, THIN * 1.3);
    stroke(p, line({c.x(), c.y() - r}, {c.x(), c.y() + r}), colour, THIN * 1.3);
}

// Draws bold text centred in rect. Only axisTurn calls it, which is why the other drawings leave
// their font argument unnamed.
void letter(QPainter& p, const QString& family, const QString& text, QRectF rect, const QColor& colour)
{
    QFont font(family);
    font.setBold(true);
    // QFont takes whole pixels, but here the whole icon is one unit wide. The text is therefore
    // laid out in a 64 by 64 box that the painter scales down to the rectangle.
    font.setPixelSize(64);
    p.save();
    p.translate(rect.topLeft());
    // The two directions scale apart from each other. The tool box's 0.48 by 0.52 rectangle gives
    // 0.0075 and 0.008125, so its letters come out slightly taller than the font draws them. The
    // save and restore around this keep the scale and font from later strokes.
    p.scale(rect.width() / 64.0, rect.height() / 64.0);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, text);
    p.restore();
}

// A ball shaded from the upper left: the lit surface.
void shadedBall(QPainter& p, QPointF c, double r, const QColor& lit, const QColor& dark)
{
    // The centre of the gradient is moved by 0.4r up and to the left. The far rim is then about
    // 1.57r away, just past the gradient's 1.5r, so it gets the full dark colour, while the near
    // rim at about 0.43r stays light.
    QRadialGradient gradient(c - QPointF(r * 0.4, r * 0.4), r * 1.5);
    gradient.setColorAt(0.0, lit);
    gradient.setColorAt(1.0, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(c, r, r);
}

// ---- sculpt brushes and deformers -------------------------------------------------------------

using Draw = std::function<void(QPainter&, const QString& font)>;

// Makes a drawing from a surface profile and a mark. The mark is painted second, so it lies over
// the surface where they meet.
Draw profile(std::function<double(double)> height, std::function<void(QPainter&)> mark)
{
    // Both functions are captured by value because the returned drawing is kept in the table long
    // after this call's arguments are gone.
    return [height, mark](QPainter& p, const QString&) {
        fill(p, surface(height));
        mark(p);
    };
}

// Shared by the four stamp entries: `add` chooses between bumps and dents, `ends` between one
// stamp in the middle and two joined by a line.
void stampBrush(QPainter& p, bool add, bool ends)
{
    // Negative raises, since y grows downwards. The single stamp brings the middle from 0.62 to
    // 0.38 when adding and to 0.86 when subtracting, which leaves 0.04 of mass above the bottom at
    // 0.90. A larger factor than 0.24 would soon break through it.
    const double sign = add ? -1.0 : 1.0;
    const auto height = [&](double x) {
        return ends ? 0.62 + sign * 0.20 * (bump(x, 0.26, 0.09) + bump(x, 0.74, 0.09))
                    : 0.62 + sign * 0.24 * bump(x, 0.5, 0.12);
    };
    fill(p, surface(height));
    if (ends) {
        // The line and its two dots sit at the same x values, 0.26 and 0.74, as the bumps in the
        // profile above. Move them together.
        stroke(p, line({0.26, 0.20}, {0.74, 0.20}), ACCENT, THIN);
        for (double x : {0.26, 0.74})
            fill(p, circle({x, 0.20}, 0.07), ACCENT);
    } else {
        fill(p, circle({0.5, 0.16}, 0.09), ACCENT);
    }
}

// The old outline is drawn first and in the same colour as the new shape, so it shows just where
// the new shape leaves it uncovered, as at the upper corners of Taper.
void skewed(QPainter& p, const QPainterPath& before, const QPainterPath& after)
{
    stroke(p, before, GLYPH, THIN * 0.8);
    fill(p, after);
}

// ---- SDF brushes, boolean and voxel operations ------------------------------------------------

// The two operands: a square at the upper left, a disc at the lower right.
QPainterPath operandA() { return rect(0.12, 0.14, 0.48, 0.48); }
// The disc spans 0.36 to 0.88 in both directions and the square ends at 0.60 and 0.62, so they
// share the disc's upper left part. The boolean entries need this overlap to look different from
// each other.
QPainterPath operandB() { return circle({0.62, 0.62}, 0.26); }

// Called before the result is filled, so that the parts an operation removes stay visible as thin
// outlines.
void outlineOperands(QPainter& p)
{
    stroke(p, operandA(), GLYPH, THIN * 0.8);
    stroke(p, operandB(), GLYPH, THIN * 0.8);
}

// Cells of the voxel grid over the filled result, in the background colour.
void voxelGrid(QPainter& p, const QColor& background)
{
    // The lines are 0.13 apart and 0.025 wide, which leaves cells of 0.105. They are painted over
    // the result rather than cut out of it, so the colour passed in has to be the icon's
    // background.
    for (double t = 0.14; t < 0.92; t += 0.13) {
        stroke(p, line({t, 0.04}, {t, 0.96}), background, 0.025);
        stroke(p, line({0.04, t}, {0.96, t}), background, 0.025);
    }
}

Draw booleanResult(std::function<QPainterPath()> result, bool voxels)
{
    // The result is a function, not a path, so the shape is worked out when the icon is painted
    // and not while the table is being filled.
    return [result, voxels](QPainter& p, const QString&) {
        outlineOperands(p);
        fill(p, result());
        if (voxels)
            voxelGrid(p, BOOLEAN);
    };
}

// These three take no arguments so that they can be handed to booleanResult by name, for both the
// csg_ and the vox_ entries.
QPainterPath unionAB() { return unite(operandA(), operandB()); }
QPainterPath subtractAB() { return cut(operandA(), operandB()); }
QPainterPath intersectAB() { return meet(operandA(), operandB()); }

// Outlines the two circles and fills the given result over them. An empty body leaves the outlines
// alone, which sdf_noop makes use of.
void sdfPair(QPainter& p, const QPainterPath& body)
{
    // The same circles as sdfA and sdfB below, written out again. Change both places together, or
    // the outlines will no longer fit the filled result.
    stroke(p, circle({0.40, 0.52}, 0.28), GLYPH, THIN * 0.8);
    stroke(p, circle({0.62, 0.42}, 0.22), GLYPH, THIN * 0.8);
    fill(p, body);
}

QPainterPath sdfA() { return circle({0.40, 0.52}, 0.28); }
QPainterPath sdfB() { return circle({0.62, 0.42}, 0.22); }

// ---- transforms, targets and links ------------------------------------------------------------

void fourWayArrow(QPainter& p, QPointF c, double r, const QColor& colour)
{
    // All four arrows start at the centre, so their shafts merge into a cross. The heads reach a
    // little past r: with r = 0.42 about 0.5 the points lie at about 0.96.
    for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
        arrow(p, c, c + d * r, colour);
}

// The angle is in degrees, and positive turns clockwise on the screen because y grows downwards.
// The -40 used in the table therefore lifts the link's right end.
void chainLink(QPainter& p, QPointF c, double angle, const QColor& colour)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    QPainterPath link;
    // The corner radius is half the link's height, so its ends are half circles. The stroke of
    // 0.08 lies half inside and leaves an opening 0.12 high.
    link.addRoundedRect(QRectF(-0.20, -0.10, 0.40, 0.20), 0.10, 0.10);
    stroke(p, link, colour, LINE);
    p.restore();
}

// A tree of three nodes; `highlighted` 0 the parent, 1 the child, 2 none.
void nodeTree(QPainter& p, int highlighted)
{
    // The connecting lines run a little way into the boxes and are drawn before them, so the boxes
    // hide the round caps. The stem, for example, starts at 0.26 while the parent's box reaches
    // down to 0.30.
    stroke(p, polyline({{0.5, 0.26}, {0.5, 0.50}}), GLYPH, THIN);
    stroke(p, polyline({{0.26, 0.74}, {0.26, 0.50}, {0.74, 0.50}, {0.74, 0.74}}), GLYPH, THIN);
    fill(p, rect(0.36, 0.12, 0.28, 0.18), highlighted == 0 ? ACCENT : GLYPH);
    fill(p, rect(0.12, 0.70, 0.28, 0.18), highlighted == 1 ? ACCENT : GLYPH);
    fill(p, rect(0.60, 0.70, 0.28, 0.18), GLYPH);
}

// ---- render modes, display toggles and simulation ---------------------------------------------

void ground(QPainter& p) { stroke(p, line({0.08, 0.86}, {0.92, 0.86}), GLYPH, THIN); }

// ---- playback, files, code windows, tabs and tool boxes ---------------------------------------

QPainterPath playTriangle(double left, double right)
{
    // Points to the right, with its tip at half the icon's height. The entries that point left
    // mirror it with QTransform(-1, 0, 0, 1, 1, 0), which maps x to 1 - x.
    return polyline({{left, 0.22}, {right, 0.5}, {left, 0.78}}, true);
}

QPainterPath page() { return polyline({{0.22, 0.10}, {0.60, 0.10}, {0.78, 0.28}, {0.78, 0.90}, {0.22, 0.90}}, true); }

QPainterPath folder()
{
    return polyline({{0.08, 0.24}, {0.38, 0.24}, {0.46, 0.32}, {0.88, 0.32}, {0.88, 0.82}, {0.08, 0.82}}, true);
}

// All measures are multiplied by s and counted from c. With s = 1.1 the body is about 0.75 wide
// and fills the icon; with 0.55 it is about 0.37 wide and fits in a corner over another picture.
void camera(QPainter& p, QPointF c, double s, const QColor& colour)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(c.x() - 0.34 * s, c.y() - 0.20 * s, 0.68 * s, 0.44 * s), 0.06 * s, 0.06 * s);
    body.addRect(QRectF(c.x() - 0.14 * s, c.y() - 0.30 * s, 0.26 * s, 0.12 * s));
    fill(p, unite(body, QPainterPath()), colour);
    // The lens is a dark disc with a smaller one in the camera's own colour on top, which leaves a
    // dark ring 0.07 * s wide.
    fill(p, circle({c.x(), c.y() + 0.02 * s}, 0.15 * s), DARK);
    fill(p, circle({c.x(), c.y() + 0.02 * s}, 0.08 * s), colour);
}

// A turn about an axis in the tool box: the arc says which way, the letter about which axis.
Draw axisTurn(const QString& axis, bool reverse, const QColor& colour)
{
    // The two turns mirror each other left to right. The forward one runs from -20 to 240 degrees
    // and ends at the lower left, the reverse one from 200 to -60 and ends at the lower right.
    // Both leave 100 degrees open at the bottom.
    return [axis, reverse, colour](QPainter& p, const QString& font) {
        arcArrow(p, {0.5, 0.5}, 0.34, reverse ? 200.0 : -20.0, reverse ? -260.0 : 260.0, GLYPH, LINE);
        // The rectangle is centred on (0.5, 0.5), the centre of the arc, and fits inside its
        // radius of 0.34 at the sides.
        letter(p, font, axis, QRectF(0.26, 0.24, 0.48, 0.52), colour);
    };
}

// The transform tool's mirror: the copy in amber across a dashed line. The tool box's mirrors
// turn the item over in place: both halves alike across a solid line of the axis's colour.
Draw mirrorAcross(bool vertical, const QColor& axis)
{
    // One function draws both kinds of mirror. A valid axis colour gives the tool box's picture;
    // the default-made QColor() that the Mirror entry passes is invalid and gives the transform
    // tool's.
    return [vertical, axis](QPainter& p, const QString&) {
        p.save();
        if (vertical) {
            // The three steps turn the drawing by 90 degrees about the icon's centre instead of
            // its corner. The left half ends up on top and the arrow runs down along the right
            // side. The restore at the end takes this back.
            p.translate(0.5, 0.5);
            p.rotate(90);
            p.translate(-0.5, -0.5);
        }
        fill(p, polyline({{0.42, 0.20}, {0.42, 0.80}, {0.10, 0.80}}, true));
        if (axis.isValid()) {
            fill(p, polyline({{0.58, 0.20}, {0.58, 0.80}, {0.90, 0.80}}, true));
            stroke(p, line({0.5, 0.06}, {0.5, 0.94}), axis, THIN);
            arrow(p, {0.30, 0.12}, {0.72, 0.12}, GLYPH, THIN);
        } else {
            stroke(p, polyline({{0.58, 0.20}, {0.58, 0.80}, {0.90, 0.80}}, true), ACCENT, THIN);
            // stroke always makes a solid pen, so the dashed line sets its pen by hand. Dash
            // lengths count in pen widths: 1.5 * 0.035 is about 0.05. The round caps add half a
            // width to both ends of a dash, so the visible gaps are much shorter than the dashes.
            QPen dashed = pen(GLYPH, THIN * 0.7);
            dashed.setDashPattern({1.5, 1.5});
            p.setPen(dashed);
            p.drawLine(QPointF(0.5, 0.06), QPointF(0.5, 0.94));
        }
        p.restore();
    };
}

// One entry of the table. Most entries name just the background and the drawing and leave the flag
// at false; `lock` is the one that sets it.
struct Drawing {
    QColor background;
    // Called with a painter already scaled so that the icon is the unit square, on an image
    // already filled with the background. It should leave no transform behind it.
    Draw draw;
    // Drawn without a background square, to lie over other pictures.
    bool transparent = false;
};

// ---- the table of drawings by file name -------------------------------------------------------

const std::map<QString, Drawing>& drawings()
{
    // Built on the first call and kept until the program ends, so references and iterators into it
    // stay valid. The key is the file name without folder and extension, and case and underscores
    // count: RotateX and Rotate_X are different drawings. A key entered twice causes no error, but
    // only one of the two entries survives.
    static const std::map<QString, Drawing> table = {
        // Sculpt brushes: the surface in section, what the brush changes in amber.
        {"Add", {SCULPT, profile([](double x) { return 0.66 - 0.30 * bump(x, 0.5, 0.15); },
                                 [](QPainter& p) { arrow(p, {0.5, 0.30}, {0.5, 0.06}, ACCENT); })}},
        {"Sub", {SCULPT, profile([](double x) { return 0.40 + 0.30 * bump(x, 0.5, 0.15); },
                                 [](QPainter& p) { arrow(p, {0.5, 0.06}, {0.5, 0.32}, ACCENT); })}},
        {"Clay",
         {SCULPT, profile([](double) { return 0.70; },
                          [](QPainter& p) {
                              // The bump is multiplied by 2.2 and capped at 1, which gives the
                              // added layer a flat top at 0.70 - 0.22 = 0.48, from about x = 0.29
                              // to 0.71. Subtracting everything below 0.70 leaves just the layer
                              // above the old surface, so the amber does not cover the mass under
                              // it.
                              fill(p, surface([](double x) { return 0.70 - 0.22 * std::min(1.0, 2.2 * bump(x, 0.5, 0.24)); },
                                              0.14, 0.86)
                                          .subtracted(rect(0, 0.70, 1, 1)),
                                   ACCENT);
                          })}},
        {"Scrape",
         {SCULPT, profile([](double x) { return std::max(0.46, 0.58 - 0.10 * std::sin(x * 22.0)); },
                          [](QPainter& p) {
                              // The blade's lower edge at 0.42 runs just above the ridges of the
                              // surface, whose tops lie at 0.58 - 0.10 = 0.48.
                              fill(p, polyline({{0.30, 0.42}, {0.80, 0.42}, {0.86, 0.22}, {0.40, 0.22}}, true), ACCENT);
                          })}},
        {"Chisel",
         {SCULPT, profile([](double x) { return x < 0.42 ? 0.34 : x < 0.62 ? 0.34 + (x - 0.42) * 1.5 : 0.64; },
                          [](QPainter& p) {
                              // The tool stands over the slope between 0.42 and 0.62. The slope
                              // falls by 0.20 * 1.5 = 0.30, so it meets the lower level at 0.64
                              // without a step.
                              fill(p, polyline({{0.50, 0.06}, {0.64, 0.06}, {0.60, 0.40}, {0.54, 0.40}}, true), ACCENT);
                          })}},
        {"Carve",
         {SCULPT, profile([](double x) { return std::abs(x - 0.5) < 0.16 ? 0.66 : 0.36; },
                          [](QPainter& p) {
                              // The tool is left open at the top, and at 0.24 wide it is narrower
                              // than the groove under it, which runs from 0.34 to 0.66.
                              stroke(p, polyline({{0.38, 0.06}, {0.38, 0.24}, {0.62, 0.24}, {0.62, 0.06}}), ACCENT,
                                     THIN * 1.2);
                          })}},
        {"Crease",
         {SCULPT, profile([](double x) { return 0.36 + std::max(0.0, 0.40 - 2.0 * std::abs(x - 0.5)); },
                          [](QPainter& p) { arrowHead(p, {0.5, 0.30}, {0.5, 0.06}, ACCENT, 0.22); })}},
        {"Ridge",
         {SCULPT, profile([](double x) { return 0.74 - std::max(0.0, 0.50 - 2.4 * std::abs(x - 0.5)); },
                          [](QPainter& p) {
                              // The arrows rise from both sides towards the ridge, whose top lies
                              // at 0.74 - 0.50 = 0.24. The second is the first mirrored about x =
                              // 0.5.
                              arrow(p, {0.20, 0.50}, {0.36, 0.30}, ACCENT, THIN);
                              arrow(p, {0.80, 0.50}, {0.64, 0.30}, ACCENT, THIN);
                          })}},
        {"Deform",
         {SCULPT, profile([](double x) { return 0.66 - 0.30 * bump(x, 0.62, 0.12) * (x > 0.62 ? 1.0 : 0.6); },
                          [](QPainter& p) { arrow(p, {0.24, 0.24}, {0.74, 0.24}, ACCENT); })}},
        {"DeformVolume",
         {SCULPT, [](QPainter& p, const QString&) {
              stroke(p, circle({0.40, 0.56}, 0.24), GLYPH, THIN);
              QPainterPath blob;
              // The blob and the old circle share their left end: 0.40 - 0.24 and 0.52 - 0.36 are
              // both 0.16. The stretch is therefore seen on the right alone, the way the arrow
              // points.
              blob.addEllipse(QPointF(0.52, 0.56), 0.36, 0.22);
              fill(p, blob);
              arrow(p, {0.56, 0.20}, {0.90, 0.20}, ACCENT);
          }}},
        {"Pinch",
         {SCULPT, profile([](double x) { return 0.40 + 0.34 * std::pow(bump(x, 0.5, 0.05), 0.5); },
                          [](QPainter& p) {
                              // The arrows close in on the furrow at x = 0.5, which goes down to
                              // 0.40 + 0.34 = 0.74, and stop at equal distances from it.
                              arrow(p, {0.08, 0.22}, {0.38, 0.22}, ACCENT);
                              arrow(p, {0.92, 0.22}, {0.62, 0.22}, ACCENT);
                          })}},
        {"Grow",
         {SCULPT, profile([](double x) { return 0.60 - 0.08 * bump(x, 0.5, 0.25); },
                          [](QPainter& p) {
                              // The amber line stands for the grown surface above the old one. The
                              // arrows start under it and pass through it, so they are drawn after
                              // it.
                              stroke(p, polyline({{0.10, 0.40}, {0.50, 0.32}, {0.90, 0.40}}), ACCENT, THIN);
                              for (double x : {0.24, 0.5, 0.76})
                                  arrow(p, {x, 0.50}, {x, 0.16}, ACCENT, THIN);
                          })}},
        {"Twist",
         {SCULPT, [](QPainter& p, const QString&) {
              fill(p, polyline({{0.38, 0.90}, {0.62, 0.90}, {0.56, 0.30}, {0.44, 0.30}}, true));
              // Runs counter-clockwise from 200 to 500 degrees, which is 140, and so leaves a gap
              // of 60 degrees on the left.
              arcArrow(p, {0.5, 0.30}, 0.30, 200.0, 300.0, ACCENT, THIN * 1.4);
          }}},
        {"Flatten",
         {SCULPT, profile([](double x) { return x < 0.5 ? 0.50 - 0.14 * std::sin(x * 20.0) : 0.50; },
                          [](QPainter& p) { stroke(p, line({0.50, 0.40}, {0.92, 0.40}), ACCENT, LINE); })}},
        {"Smooth",
         {SCULPT, profile([](double x) { return 0.54 - (x < 0.5 ? 0.12 * std::sin(x * 40.0) : 0.06 * std::sin(x * 8.0)); },
                          [](QPainter& p) { arrow(p, {0.14, 0.22}, {0.86, 0.22}, ACCENT, THIN); })}},
        {"AddStampCenter", {SCULPT, [](QPainter& p, const QString&) { stampBrush(p, true, false); }}},
        {"SubStampCenter", {SCULPT, [](QPainter& p, const QString&) { stampBrush(p, false, false); }}},
        {"AddStampEnds", {SCULPT, [](QPainter& p, const QString&) { stampBrush(p, true, true); }}},
        {"SubStampEnds", {SCULPT, [](QPainter& p, const QString&) { stampBrush(p, false, true); }}},

        // Deformers: a block before (thin) and after.
        {"ScaleDir",
         {DEFORMER, [](QPainter& p, const QString&) {
              // The block grows from 0.32 to 0.72 in width about the middle and keeps its height,
              // so that the scaling reads as going one way only.
              skewed(p, rect(0.34, 0.30, 0.32, 0.40), rect(0.14, 0.30, 0.72, 0.40));
              arrow(p, {0.5, 0.84}, {0.94, 0.84}, ACCENT, THIN);
              arrow(p, {0.5, 0.84}, {0.06, 0.84}, ACCENT, THIN);
          }}},
        {"Skew",
         {DEFORMER, [](QPainter& p, const QString&) {
              // The bottom edge stays where it is and the top edge moves right by 0.18, from 0.22
              // to 0.40 and from 0.72 to 0.90.
              skewed(p, rect(0.22, 0.24, 0.50, 0.52), polyline({{0.22, 0.76}, {0.72, 0.76}, {0.90, 0.24}, {0.40, 0.24}}, true));
              arrow(p, {0.40, 0.12}, {0.86, 0.12}, ACCENT, THIN);
          }}},
        {"Bend",
         {DEFORMER, [](QPainter& p, const QString&) {
              QPainterPath arc;
              arc.moveTo(0.14, 0.80);
              arc.quadTo(0.20, 0.20, 0.86, 0.22);
              QPainterPathStroker band;
              // The stroker works on the curve enlarged a hundred times, so 18 stands for a band
              // 0.18 wide. Its tolerance for turning curves into lines is in the path's own units,
              // and in a path of size 1 it would leave visible corners.
              band.setWidth(18.0);
              band.setCapStyle(Qt::FlatCap);
              // Read from the inside out: enlarge the arc, widen it to an outline, merge the
              // overlaps, then shrink the result back to the unit square. Both scales have to stay
              // each other's inverse.
              fill(p, QTransform::fromScale(0.01, 0.01).map(band.createStroke(QTransform::fromScale(100, 100).map(arc))
                                                                .simplified()));
              arcArrow(p, {0.86, 0.80}, 0.22, 180.0, -80.0, ACCENT, THIN);
          }}},
        {"Taper",
         {DEFORMER, [](QPainter& p, const QString&) {
              // The base keeps its width of 0.60 while the top shrinks to 0.24, and the upper
              // corners of the old square remain as thin lines.
              skewed(p, rect(0.20, 0.20, 0.60, 0.60), polyline({{0.20, 0.80}, {0.80, 0.80}, {0.62, 0.20}, {0.38, 0.20}}, true));
              arrow(p, {0.16, 0.14}, {0.34, 0.14}, ACCENT, THIN);
              arrow(p, {0.84, 0.14}, {0.66, 0.14}, ACCENT, THIN);
          }}},
        {"Swirl",
         {DEFORMER, [](QPainter& p, const QString&) {
              QPainterPath spiral;
              for (int i = 0; i <= 60; ++i) {
                  // The angle grows to 3.2 * PI, which is 1.6 turns, while the radius grows evenly
                  // from 0.04 to 0.38. The sixty short lines are enough to look round.
                  const double t = i / 60.0, a = t * 3.2 * PI, r = 0.04 + 0.34 * t;
                  const QPointF point(0.5 + r * std::cos(a), 0.5 - r * std::sin(a));
                  i == 0 ? spiral.moveTo(point) : spiral.lineTo(point);
              }
              stroke(p, spiral, GLYPH, LINE);
              // The direction comes from the point at 95 percent of the spiral's length, so the
              // head follows the curve's end without working out a tangent.
              arrowHead(p, spiral.pointAtPercent(1.0), spiral.pointAtPercent(0.95), ACCENT, 0.2);
          }}},
        {"ResizeX",
         {DEFORMER, [](QPainter& p, const QString&) {
              stroke(p, line({0.10, 0.24}, {0.10, 0.76}), GLYPH, THIN);
              stroke(p, line({0.90, 0.24}, {0.90, 0.76}), GLYPH, THIN);
              // With the part of the head beyond the tip, the arrows reach to about 0.88 and 0.12,
              // where they just touch the bars.
              arrow(p, {0.5, 0.5}, {0.84, 0.5}, ACCENT);
              arrow(p, {0.5, 0.5}, {0.16, 0.5}, ACCENT);
          }}},

        // SDF brushes: two blended blobs, the result filled.
        {"sdf_add", {SDF, [](QPainter& p, const QString&) { sdfPair(p, unite(sdfA(), sdfB())); }}},
        {"sdf_sub", {SDF, [](QPainter& p, const QString&) { sdfPair(p, cut(sdfA(), sdfB())); }}},
        {"sdf_int", {SDF, [](QPainter& p, const QString&) { sdfPair(p, meet(sdfA(), sdfB())); }}},
        {"sdf_noop",
         {SDF, [](QPainter& p, const QString&) {
              // The empty path fills nothing, so the two outlines stay and the slash runs over
              // them.
              sdfPair(p, QPainterPath());
              stroke(p, line({0.14, 0.86}, {0.86, 0.14}), ACCENT, LINE);
          }}},
        {"sdf_paint",
         {SDF, [](QPainter& p, const QString&) {
              // The order matters: the disc first, then the shared part in amber over it, and the
              // outline of the second disc last so that it is not covered.
              fill(p, sdfA());
              fill(p, meet(sdfA(), sdfB()), ACCENT);
              stroke(p, sdfB(), ACCENT, THIN * 0.8);
          }}},
        {"sdf_push",
         {SDF, [](QPainter& p, const QString&) {
              // The disc is dented by a circle at the upper right, the side the arrow comes from.
              fill(p, cut(sdfA(), circle({0.70, 0.28}, 0.22)));
              arrow(p, {0.90, 0.08}, {0.62, 0.36}, ACCENT);
          }}},
        {"sdf_avoid",
         {SDF, [](QPainter& p, const QString&) {
              // Uses two discs of its own, as the shared sdfA and sdfB overlap and could not stand
              // apart on both sides of the line.
              fill(p, circle({0.30, 0.56}, 0.20));
              fill(p, circle({0.74, 0.44}, 0.16));
              stroke(p, line({0.52, 0.20}, {0.52, 0.82}), ACCENT, THIN);
          }}},

        // Boolean and voxel operations on a square and a disc.
        {"csg_union", {BOOLEAN, booleanResult(unionAB, false)}},
        {"csg_subtraction", {BOOLEAN, booleanResult(subtractAB, false)}},
        {"csg_intersection", {BOOLEAN, booleanResult(intersectAB, false)}},
        {"vox_union", {BOOLEAN, booleanResult(unionAB, true)}},
        {"vox_subtraction", {BOOLEAN, booleanResult(subtractAB, true)}},
        {"vox_intersection", {BOOLEAN, booleanResult(intersectAB, true)}},
        {"csg_contour",
         {BOOLEAN, [](QPainter& p, const QString&) {
              outlineOperands(p);
              stroke(p, intersectAB(), ACCENT, LINE);
          }}},
        {"csg_split",
         {BOOLEAN, [](QPainter& p, const QString&) {
              // The two pieces of the square are moved in opposite directions, 0.14 apart along
              // both axes, so that a gap opens along the cut.
              fill(p, QTransform::fromTranslate(-0.06, -0.06).map(subtractAB()));
              fill(p, QTransform::fromTranslate(0.08, 0.08).map(intersectAB()), ACCENT);
          }}},
        {"csg_cut",
         {BOOLEAN, [](QPainter& p, const QString&) {
              fill(p, operandA());
              stroke(p, intersectAB(), ACCENT, THIN);
              stroke(p, operandB(), GLYPH, THIN * 0.8);
          }}},
        {"csg_clip",
         {BOOLEAN, [](QPainter& p, const QString&) {
              stroke(p, operandA(), GLYPH, THIN * 0.8);
              // The triangle keeps the part of the square where x + y is below 0.9. The amber line
              // that follows joins points with the same sum, 0.04 + 0.86, and has to be moved
              // together with the triangle.
              fill(p, meet(operandA(), polyline({{0, 0}, {0.9, 0}, {0, 0.9}}, true)));
              stroke(p, line({0.04, 0.86}, {0.86, 0.04}), ACCENT, LINE);
          }}},
        {"csg",
         {BOOLEAN, [](QPainter& p, const QString&) {
              outlineOperands(p);
              fill(p, operandA());
              // The plus is centred on (0.62, 0.62), the centre of the disc that outlineOperands
              // drew.
              stroke(p, line({0.62, 0.48}, {0.62, 0.76}), ACCENT, LINE);
              stroke(p, line({0.48, 0.62}, {0.76, 0.62}), ACCENT, LINE);
          }}},
        {"vox",
         {BOOLEAN, [](QPainter& p, const QString&) {
              // Nine cells 0.20 wide at steps of 0.24. The test i + j < 4 fails just for i = j =
              // 2, which leaves out the lower right cell, and the colours alternate like a chess
              // board.
              for (int i = 0; i < 3; ++i)
                  for (int j = 0; j < 3; ++j)
                      if (i + j < 4)
                          fill(p, rect(0.16 + 0.24 * i, 0.16 + 0.24 * j, 0.20, 0.20), (i + j) % 2 ? ACCENT : GLYPH);
          }}},
        {"fit",
         {RENDER, [](QPainter& p, const QString&) {
              solidCube(p, {0.5, 0.5}, 0.22);
              for (QPointF c : {QPointF(0.1, 0.1), QPointF(0.9, 0.1), QPointF(0.9, 0.9), QPointF(0.1, 0.9)}) {
                  // Halfway from the corner to the centre along both axes, with the sign already
                  // pointing inwards. The corner (0.1, 0.1) gives (0.2, 0.2) and (0.9, 0.9) gives
                  // (-0.2, -0.2), so one line of drawing serves all four brackets.
                  const QPointF in((0.5 - c.x()) * 0.5, (0.5 - c.y()) * 0.5);
                  stroke(p, polyline({c + QPointF(in.x(), 0), c, c + QPointF(0, in.y())}), ACCENT, THIN * 1.2);
              }
          }}},
        {"CaptureMesh",
         {BOOLEAN, [](QPainter& p, const QString&) {
              stroke(p, polyline({{0.14, 0.80}, {0.50, 0.20}, {0.86, 0.80}}, true), GLYPH, THIN);
              // The inner corners are the middles of the outer triangle's sides, which divides it
              // into four equal-looking triangles.
              stroke(p, polyline({{0.32, 0.50}, {0.68, 0.50}, {0.50, 0.80}}, true), GLYPH, THIN);
              camera(p, {0.70, 0.26}, 0.55, ACCENT);
          }}},
        {"CaptureAlpha",
         {BOOLEAN, [](QPainter& p, const QString&) {
              // A board of four by four cells, of which those with an even i + j are filled. The
              // cells have no gaps, so their steps must equal their sizes of 0.18 and 0.16.
              for (int i = 0; i < 4; ++i)
                  for (int j = 0; j < 4; ++j)
                      if ((i + j) % 2 == 0)
                          fill(p, rect(0.10 + 0.18 * i, 0.26 + 0.16 * j, 0.18, 0.16));
              camera(p, {0.70, 0.22}, 0.55, ACCENT);
          }}},

        // Transforms, their targets and links.
        {"ico_moveObject", {TRANSFORM, [](QPainter& p, const QString&) { fourWayArrow(p, {0.5, 0.5}, 0.42, GLYPH); }}},
        {"rotate", {TRANSFORM, [](QPainter& p, const QString&) { arcArrow(p, {0.5, 0.5}, 0.32, 120.0, -300.0); }}},
        {"ico_scale",
         {TRANSFORM, [](QPainter& p, const QString&) {
              stroke(p, rect(0.14, 0.14, 0.72, 0.72), GLYPH, THIN);
              fill(p, rect(0.14, 0.56, 0.30, 0.30));
              arrow(p, {0.44, 0.56}, {0.84, 0.16}, ACCENT);
          }}},
        {"ico_scaleRotate",
         {TRANSFORM, [](QPainter& p, const QString&) {
              // Goes clockwise over the top, from 200 degrees at the left to 0 at the right.
              arcArrow(p, {0.5, 0.5}, 0.36, 200.0, -200.0, GLYPH, THIN * 1.4);
              fill(p, rect(0.36, 0.36, 0.28, 0.28));
              arrow(p, {0.56, 0.70}, {0.90, 0.92}, ACCENT, THIN);
          }}},
        {"pose",
         {TRANSFORM, [](QPainter& p, const QString&) {
              fill(p, circle({0.5, 0.18}, 0.10));
              stroke(p, polyline({{0.5, 0.30}, {0.5, 0.60}}), GLYPH, LINE);
              stroke(p, polyline({{0.22, 0.30}, {0.5, 0.40}, {0.82, 0.22}}), GLYPH, LINE);
              stroke(p, polyline({{0.30, 0.88}, {0.5, 0.60}, {0.72, 0.88}}), ACCENT, LINE);
          }}},
        {"ico_IK",
         {TRANSFORM, [](QPainter& p, const QString&) {
              // The discs mark the first two joints. The third point, the chain's end, gets the
              // crosshair instead, set slightly beyond it.
              stroke(p, polyline({{0.14, 0.86}, {0.36, 0.40}, {0.72, 0.30}}), GLYPH, LINE);
              for (QPointF joint : {QPointF(0.14, 0.86), QPointF(0.36, 0.40)})
                  fill(p, circle(joint, 0.08));
              crosshair(p, {0.76, 0.28}, 0.18, ACCENT);
          }}},
        {"Mirror", {TRANSFORM, mirrorAcross(false, QColor())}},
        {"ico_constrainRotation",
         {TRANSFORM, [](QPainter& p, const QString&) {
              // The axis is drawn first, so the arc passes over it. The turn ends at 200 + 250 =
              // 450 degrees, straight above the centre and on the axis.
              stroke(p, line({0.5, 0.08}, {0.5, 0.92}), ACCENT, LINE);
              arcArrow(p, {0.5, 0.5}, 0.30, 200.0, 250.0, GLYPH, LINE);
          }}},
        {"ico_constrainTranslation",
         {TRANSFORM, [](QPainter& p, const QString&) {
              stroke(p, line({0.08, 0.70}, {0.92, 0.70}), ACCENT, LINE);
              fill(p, rect(0.38, 0.30, 0.24, 0.24));
              arrow(p, {0.36, 0.42}, {0.08, 0.42});
              arrow(p, {0.64, 0.42}, {0.92, 0.42});
          }}},
        {"ico_align",
         {TRANSFORM, [](QPainter& p, const QString&) {
              stroke(p, line({0.14, 0.08}, {0.14, 0.92}), ACCENT, THIN);
              // The three bars differ in length but all start at x = 0.20, just right of the amber
              // line, and this shared edge is what shows the alignment.
              fill(p, rect(0.20, 0.16, 0.64, 0.16));
              fill(p, rect(0.20, 0.42, 0.40, 0.16));
              fill(p, rect(0.20, 0.68, 0.54, 0.16));
          }}},
        {"ico_matchPivot",
         {TRANSFORM, [](QPainter& p, const QString&) {
              crosshair(p, {0.24, 0.74}, 0.18, GLYPH);
              crosshair(p, {0.76, 0.26}, 0.18, ACCENT);
              arrow(p, {0.34, 0.62}, {0.62, 0.38}, GLYPH, THIN);
          }}},
        {"ico_material",
         {TRANSFORM, [](QPainter& p, const QString&) {
              shadedBall(p, {0.5, 0.5}, 0.36, QColor(255, 224, 140), QColor(150, 90, 20));
              fill(p, circle({0.38, 0.38}, 0.07), QColor(255, 255, 240));
          }}},
        {"ico_FlipNormals",
         {TRANSFORM, [](QPainter& p, const QString&) {
              stroke(p, line({0.08, 0.5}, {0.92, 0.5}), GLYPH, LINE);
              // Both arrows start on the surface and are equally long, so their opposite
              // directions are the one difference besides the colour.
              arrow(p, {0.30, 0.5}, {0.30, 0.10});
              arrow(p, {0.70, 0.5}, {0.70, 0.90}, ACCENT);
          }}},
        {"ico_linked",
         {TRANSFORM, [](QPainter& p, const QString&) {
              // The centres are about 0.34 apart, less than a link's length of 0.40, so the two
              // links overlap.
              chainLink(p, {0.36, 0.60}, -40, GLYPH);
              chainLink(p, {0.64, 0.40}, -40, ACCENT);
          }}},
        {"ico_unlinked",
         {TRANSFORM, [](QPainter& p, const QString&) {
              // Here the centres are about 0.59 apart, which is more than a link with its stroke,
              // 0.48, so a gap opens in the middle. The two short lines below point into that gap
              // across the chain's direction.
              chainLink(p, {0.28, 0.70}, -40, GLYPH);
              chainLink(p, {0.72, 0.30}, -40, ACCENT);
              stroke(p, line({0.40, 0.40}, {0.46, 0.46}), GLYPH, THIN);
              stroke(p, line({0.54, 0.54}, {0.60, 0.60}), GLYPH, THIN);
          }}},
        {"rb_collision",
         {SIMULATION, [](QPainter& p, const QString&) {
              // The centres are 0.40 apart, twice the radius, so the discs touch exactly at x =
              // 0.5, right under the sparks.
              fill(p, circle({0.30, 0.56}, 0.20));
              fill(p, circle({0.70, 0.56}, 0.20));
              for (double a : {60.0, 90.0, 120.0}) {
                  // `a` is in degrees and r is the same angle in radians, not a radius. The sparks
                  // run from 0.10 to 0.24 away from (0.5, 0.30).
                  const double r = a * PI / 180.0;
                  stroke(p, line({0.5 + 0.10 * std::cos(r), 0.30 - 0.10 * std::sin(r)},
                                 {0.5 + 0.24 * std::cos(r), 0.30 - 0.24 * std::sin(r)}),
                         ACCENT, THIN);
              }
          }}},
        {"rb_no_collision",
         {SIMULATION, [](QPainter& p, const QString&) {
              // The centres are 0.26 apart, less than twice the radius, so the discs overlap. The
              // second is an outline, which keeps both visible.
              fill(p, circle({0.36, 0.50}, 0.20));
              stroke(p, circle({0.62, 0.50}, 0.20), GLYPH, THIN);
              stroke(p, line({0.14, 0.86}, {0.86, 0.14}), ACCENT, LINE);
          }}},
        {"ico_dynamics",
         {SIMULATION, [](QPainter& p, const QString&) {
              fill(p, circle({0.64, 0.50}, 0.22));
              for (double y : {0.36, 0.50, 0.64})
                  stroke(p, line({0.08, y}, {0.30, y}), ACCENT, THIN);
          }}},
        {"ico_object", {TRANSFORM, [](QPainter& p, const QString&) { solidCube(p, {0.5, 0.5}, 0.36); }}},
        {"ico_objectPivot",
         {TRANSFORM, [](QPainter& p, const QString&) {
              solidCube(p, {0.44, 0.56}, 0.30);
              crosshair(p, {0.72, 0.28}, 0.20, ACCENT);
          }}},
        {"ico_pivot", {TRANSFORM, [](QPainter& p, const QString&) { crosshair(p, {0.5, 0.5}, 0.38, ACCENT); }}},
        {"ico_axis",
         {TRANSFORM, [](QPainter& p, const QString&) {
              // The surface is almost flat, sinking by about 0.02 at its ends. Its highest point
              // is 0.70 at x = 0.5, where the arrow starts.
              fill(p, surface([](double x) { return 0.70 + 0.12 * std::pow(x - 0.5, 2.0); }));
              arrow(p, {0.5, 0.70}, {0.5, 0.10}, ACCENT);
          }}},
        {"ico_section",
         {TRANSFORM, [](QPainter& p, const QString&) {
              stroke(p, rect(0.10, 0.18, 0.80, 0.60), GLYPH, THIN);
              arrow(p, {0.30, 0.62}, {0.70, 0.62}, ACCENT, THIN);
              arrow(p, {0.30, 0.62}, {0.30, 0.28}, ACCENT, THIN);
          }}},
        {"ico_addToChild", {TRANSFORM, [](QPainter& p, const QString&) { nodeTree(p, 1); }}},
        {"ico_addToParent", {TRANSFORM, [](QPainter& p, const QString&) { nodeTree(p, 0); }}},
        {"Global",
         {TRANSFORM, [](QPainter& p, const QString&) {
              stroke(p, circle({0.5, 0.5}, 0.38), GLYPH, THIN);
              QPainterPath meridian;
              meridian.addEllipse(QPointF(0.5, 0.5), 0.16, 0.38);
              stroke(p, meridian, GLYPH, THIN);
              stroke(p, line({0.12, 0.5}, {0.88, 0.5}), GLYPH, THIN);
              // At 0.18 above and below the centre the circle is about 0.33 wide to either side,
              // so lines from 0.18 to 0.82 end just inside it.
              stroke(p, line({0.18, 0.32}, {0.82, 0.32}), ACCENT, THIN);
              stroke(p, line({0.18, 0.68}, {0.82, 0.68}), ACCENT, THIN);
          }}},
        {"ico_relativeToChild",
         {TRANSFORM, [](QPainter& p, const QString&) {
              fill(p, rect(0.12, 0.12, 0.30, 0.22));
              fill(p, rect(0.58, 0.66, 0.30, 0.22), ACCENT);
              // Centred on the amber box, 0.58 + 0.15 and 0.66 + 0.11. It is dark because it has
              // to show on the amber, and it reaches past the box on all sides.
              crosshair(p, {0.73, 0.77}, 0.22, DARK);
              stroke(p, polyline({{0.27, 0.34}, {0.27, 0.77}, {0.56, 0.77}}), GLYPH, THIN);
          }}},
        {"SetParent",
         {TRANSFORM, [](QPainter& p, const QString&) {
              fill(p, rect(0.34, 0.10, 0.32, 0.22), ACCENT);
              fill(p, rect(0.34, 0.68, 0.32, 0.22));
              // Runs upwards through the gap between the boxes, from the lower one to the amber
              // one.
              arrow(p, {0.5, 0.66}, {0.5, 0.34});
          }}},

        // Render modes and display toggles.
        {"shaded", {RENDER, [](QPainter& p, const QString&) { shadedBall(p, {0.5, 0.5}, 0.38, GLYPH, QColor(70, 70, 80)); }}},
        {"flat",
         {RENDER, [](QPainter& p, const QString&) {
              const QColor tones[] = {GLYPH, QColor(190, 186, 178), QColor(140, 136, 130), QColor(100, 98, 96)};
              for (int i = 0; i < 8; ++i) {
                  // Eight slices of 45 degrees, starting at 100. Below, std::abs(i - 2) % 4 picks
                  // the tones 2, 1, 0, 1, 2, 3, 0, 1: abs keeps the index from going negative for
                  // the first two slices, the remainder keeps it inside the array, and no two
                  // neighbouring slices get the same tone.
                  const double a0 = (i * 45.0 + 100.0) * PI / 180.0, a1 = a0 + PI / 4;
                  fill(p, polyline({{0.5, 0.5}, {0.5 + 0.40 * std::cos(a0), 0.5 - 0.40 * std::sin(a0)},
                                    {0.5 + 0.40 * std::cos(a1), 0.5 - 0.40 * std::sin(a1)}},
                                   true),
                       tones[std::abs(i - 2) % 4]);
              }
          }}},
        {"color",
         {RENDER, [](QPainter& p, const QString&) {
              // The discs are opaque, so where they overlap the later one covers the earlier.
              fill(p, circle({0.36, 0.38}, 0.24), QColor(230, 70, 60));
              fill(p, circle({0.64, 0.38}, 0.24), QColor(80, 190, 90));
              fill(p, circle({0.5, 0.64}, 0.24), QColor(70, 120, 230));
          }}},
        {"depth",
         {RENDER, [](QPainter& p, const QString&) {
              // Gradients count in the same unit square as the shapes. The brush is set by hand
              // because fill takes a plain colour, and the pen is switched off for the same reason
              // as in fill.
              QLinearGradient gradient(0.1, 0.1, 0.9, 0.9);
              gradient.setColorAt(0.0, QColor(250, 250, 250));
              gradient.setColorAt(1.0, QColor(20, 20, 20));
              p.setPen(Qt::NoPen);
              p.setBrush(gradient);
              p.drawPath(cubeOutline({0.5, 0.5}, 0.40));
              stroke(p, cubeEdges({0.5, 0.5}, 0.40), DARK, THIN * 0.6);
          }}},
        {"normals",
         {RENDER, [](QPainter& p, const QString&) {
              // Starts at 90 degrees, straight up, and goes round counter-clockwise. The first and
              // last stops have the same colour, otherwise a hard edge would show at the top.
              QConicalGradient gradient(0.5, 0.5, 90);
              gradient.setColorAt(0.0, QColor(128, 128, 255));
              gradient.setColorAt(0.33, QColor(255, 128, 128));
              gradient.setColorAt(0.66, QColor(128, 255, 128));
              gradient.setColorAt(1.0, QColor(128, 128, 255));
              p.setPen(Qt::NoPen);
              p.setBrush(gradient);
              p.drawEllipse(QPointF(0.5, 0.5), 0.38, 0.38);
              arrow(p, {0.5, 0.5}, {0.78, 0.22}, DARK, THIN);
          }}},
        {"ids",
         {RENDER, [](QPainter& p, const QString&) {
              // Slot i goes to column i % 2 and row i / 2, so the colours fill the grid row by
              // row. Squares of 0.36 at steps of 0.40 leave gaps of 0.04.
              const QColor colours[] = {QColor(230, 80, 80), QColor(80, 200, 110), QColor(80, 120, 230),
                                        QColor(240, 200, 60)};
              for (int i = 0; i < 4; ++i)
                  fill(p, rect(0.12 + 0.40 * (i % 2), 0.12 + 0.40 * (i / 2), 0.36, 0.36), colours[i]);
          }}},
        {"pbr",
         {RENDER, [](QPainter& p, const QString&) {
              shadedBall(p, {0.5, 0.5}, 0.38, QColor(200, 210, 230), QColor(30, 40, 60));
              fill(p, circle({0.38, 0.36}, 0.10), QColor(255, 255, 255));
              stroke(p, line({0.20, 0.66}, {0.80, 0.66}), QColor(120, 160, 220), THIN * 0.8);
          }}},
        {"mat_cap",
         {RENDER, [](QPainter& p, const QString&) {
              shadedBall(p, {0.5, 0.5}, 0.38, QColor(240, 150, 110), QColor(90, 30, 20));
              QPainterPath band;
              // The ellipse has the ball's own half width, 0.38, so the band ends exactly on the
              // rim.
              band.addEllipse(QPointF(0.5, 0.5), 0.38, 0.12);
              stroke(p, band, QColor(250, 200, 170), THIN * 0.8);
          }}},
        {"SolidWire",
         {RENDER, [](QPainter& p, const QString&) {
              fill(p, cubeOutline({0.5, 0.5}, 0.38));
              stroke(p, cubeOutline({0.5, 0.5}, 0.38), ACCENT, THIN);
              stroke(p, cubeEdges({0.5, 0.5}, 0.38), ACCENT, THIN);
          }}},
        {"ico_Wireframe",
         {RENDER, [](QPainter& p, const QString&) {
              stroke(p, cubeOutline({0.5, 0.5}, 0.38), GLYPH, THIN);
              stroke(p, cubeEdges({0.5, 0.5}, 0.38), GLYPH, THIN);
              QPainterPath back;
              // The corners that cubeEdges leaves out. Half as thick as the front edges, they read
              // as the cube's far side seen through it.
              for (int corner : {0, 2, 4}) {
                  const double a = (30.0 + 60.0 * corner) * PI / 180.0;
                  back.moveTo(0.5, 0.5);
                  back.lineTo(0.5 + 0.38 * std::cos(a), 0.5 - 0.38 * std::sin(a));
              }
              stroke(p, back, GLYPH, THIN * 0.5);
          }}},
        {"ico_Glow",
         {RENDER, [](QPainter& p, const QString&) {
              fill(p, circle({0.5, 0.5}, 0.18), ACCENT);
              // Eight rays at steps of 45 degrees. They start at 0.28 from the centre, which
              // leaves a ring of background around the disc of 0.18.
              for (int i = 0; i < 8; ++i) {
                  const double a = i * PI / 4;
                  stroke(p, line({0.5 + 0.28 * std::cos(a), 0.5 + 0.28 * std::sin(a)},
                                 {0.5 + 0.42 * std::cos(a), 0.5 + 0.42 * std::sin(a)}),
                         ACCENT, THIN * 1.2);
              }
          }}},
        {"ico_GlowOff",
         {RENDER, [](QPainter& p, const QString&) {
              QRadialGradient halo(0.5, 0.5, 0.44);
              halo.setColorAt(0.0, QColor(255, 240, 200));
              halo.setColorAt(0.35, QColor(250, 200, 70, 220));
              // The last stop keeps the amber and drops just its opacity to 0. As the gradient's
              // radius equals that of the disc drawn with it, the halo fades out without a visible
              // rim.
              halo.setColorAt(1.0, QColor(250, 200, 70, 0));
              p.setPen(Qt::NoPen);
              p.setBrush(halo);
              p.drawEllipse(QPointF(0.5, 0.5), 0.44, 0.44);
          }}},

        // Simulation.
        {"Physics",
         {SIMULATION, [](QPainter& p, const QString&) {
              ground(p);
              // The ball's lowest point is 0.70 and the ground lies at 0.86, so the ball is still
              // in the air, with the streaks above it.
              fill(p, circle({0.56, 0.50}, 0.20));
              for (double x : {0.44, 0.56, 0.68})
                  stroke(p, line({x, 0.08}, {x, 0.22}), ACCENT, THIN);
          }}},
        {"ResetPhysics",
         {SIMULATION, [](QPainter& p, const QString&) {
              fill(p, circle({0.5, 0.5}, 0.16));
              arcArrow(p, {0.5, 0.5}, 0.34, 60.0, 280.0, ACCENT, THIN * 1.4);
          }}},
        {"ResetVelocities",
         {SIMULATION, [](QPainter& p, const QString&) {
              fill(p, circle({0.30, 0.5}, 0.18));
              arrow(p, {0.50, 0.5}, {0.92, 0.5});
              stroke(p, line({0.58, 0.24}, {0.80, 0.76}), ACCENT, LINE);
          }}},

        // Playback.
        {"ico_play", {PLAYBACK, [](QPainter& p, const QString&) { fill(p, playTriangle(0.28, 0.80)); }}},
        {"ico_play_reverse",
         {PLAYBACK, [](QPainter& p, const QString&) { fill(p, QTransform(-1, 0, 0, 1, 1, 0).map(playTriangle(0.28, 0.80))); }}},
        {"ico_pause",
         {PLAYBACK, [](QPainter& p, const QString&) {
              // The two bars mirror each other about x = 0.5: 0.26 to 0.42 and 0.58 to 0.74.
              fill(p, rect(0.26, 0.22, 0.16, 0.56));
              fill(p, rect(0.58, 0.22, 0.16, 0.56));
          }}},
        {"ico_goto_start",
         {PLAYBACK, [](QPainter& p, const QString&) {
              fill(p, rect(0.18, 0.22, 0.10, 0.56));
              // Mirrored, the triangle has its tip at 0.30 and its base at 0.80, so the tip stops
              // just short of the bar, which ends at 0.28.
              fill(p, QTransform(-1, 0, 0, 1, 1, 0).map(playTriangle(0.20, 0.70)));
          }}},
        {"ico_goto_end",
         {PLAYBACK, [](QPainter& p, const QString&) {
              // The mirror image of ico_goto_start: the bar's 0.18 to 0.28 becomes 0.72 to 0.82.
              fill(p, rect(0.72, 0.22, 0.10, 0.56));
              fill(p, playTriangle(0.20, 0.70));
          }}},
        {"ico_loop",
         {PLAYBACK, [](QPainter& p, const QString&) {
              // The arcs run from 100 to 260 and from 280 to 440 degrees. One is the other turned
              // by half a circle, and 20 degrees stay open between them at the top and at the
              // bottom.
              arcArrow(p, {0.5, 0.5}, 0.30, 100.0, 160.0, GLYPH, LINE);
              arcArrow(p, {0.5, 0.5}, 0.30, 280.0, 160.0, GLYPH, LINE);
          }}},

        // Files and code windows.
        {"ico_new",
         {FILES, [](QPainter& p, const QString&) {
              fill(p, page());
              // The plus is centred at y = 0.60, below the middle, to stay clear of the page's cut
              // corner.
              stroke(p, line({0.50, 0.42}, {0.50, 0.78}), DARK, LINE);
              stroke(p, line({0.32, 0.60}, {0.68, 0.60}), DARK, LINE);
          }}},
        {"ico_open",
         {FILES, [](QPainter& p, const QString&) {
              // The back of the folder is darker than the slanted front, which is drawn over it;
              // in one colour the two would merge.
              fill(p, folder(), QColor(200, 150, 60));
              fill(p, polyline({{0.22, 0.46}, {0.96, 0.46}, {0.84, 0.82}, {0.08, 0.82}}, true), ACCENT);
          }}},
        {"ico_save",
         {FILES, [](QPainter& p, const QString&) {
              fill(p, polyline({{0.14, 0.14}, {0.74, 0.14}, {0.86, 0.26}, {0.86, 0.86}, {0.14, 0.86}}, true));
              fill(p, rect(0.28, 0.14, 0.40, 0.24), DARK);
              fill(p, rect(0.26, 0.54, 0.48, 0.32), QColor(70, 120, 200));
          }}},
        {"ico_default",
         {FILES, [](QPainter& p, const QString&) {
              // Ends at -60 + 290 = 230 degrees, which leaves 70 degrees open at the bottom.
              arcArrow(p, {0.5, 0.5}, 0.32, -60.0, 290.0, GLYPH, LINE);
              fill(p, circle({0.5, 0.5}, 0.10), ACCENT);
          }}},
        {"ico_onoff",
         {FILES, [](QPainter& p, const QString&) {
              QPainterPath ring;
              ring.arcMoveTo(QRectF(0.18, 0.20, 0.64, 0.64), 120);
              // Goes from 120 through 300 degrees to 420, which is 60, and so leaves the top open
              // for the upright bar. As in arcArrow, the path has to be moved to the arc's start
              // first.
              ring.arcTo(QRectF(0.18, 0.20, 0.64, 0.64), 120, 300);
              stroke(p, ring, ACCENT, LINE);
              stroke(p, line({0.5, 0.10}, {0.5, 0.48}), ACCENT, LINE);
          }}},
        {"ico_fill",
         {FILES, [](QPainter& p, const QString&) {
              stroke(p, rect(0.14, 0.14, 0.72, 0.72), GLYPH, THIN);
              fill(p, rect(0.14, 0.50, 0.72, 0.36), ACCENT);
          }}},
        {"ico_gradient",
         {FILES, [](QPainter& p, const QString&) {
              // Both ends have the same y, so the colour changes along x alone. The ends match the
              // rectangle's sides, 0.12 and 0.12 + 0.76, and the frame and the filling are drawn
              // in one go by drawRect.
              QLinearGradient gradient(0.12, 0, 0.88, 0);
              gradient.setColorAt(0.0, DARK);
              gradient.setColorAt(1.0, ACCENT);
              p.setPen(pen(GLYPH, THIN * 0.6));
              p.setBrush(gradient);
              p.drawRect(QRectF(0.12, 0.24, 0.76, 0.52));
          }}},
        {"ico_groups",
         {FILES, [](QPainter& p, const QString&) {
              fill(p, rect(0.10, 0.46, 0.44, 0.40));
              fill(p, rect(0.46, 0.14, 0.44, 0.40), ACCENT);
              stroke(p, rect(0.06, 0.08, 0.88, 0.84), GLYPH, THIN * 0.7);
          }}},
        {"ico_paint",
         {FILES, [](QPainter& p, const QString&) {
              // The brush is drawn upright about the point where its tip begins and then turned by
              // 45 degrees, so the handle points to the upper right and the tip to the lower left.
              // Without the restore at the end the painter would stay turned.
              p.save();
              p.translate(0.56, 0.44);
              p.rotate(45);
              fill(p, rect(-0.06, -0.46, 0.12, 0.36));
              // Handle, collar and tip meet at y = -0.10 and y = 0, so changing the height of one
              // means moving its neighbour.
              fill(p, rect(-0.10, -0.10, 0.20, 0.10), QColor(180, 180, 180));
              QPainterPath tip;
              tip.moveTo(-0.10, 0.0);
              tip.quadTo(-0.10, 0.24, 0.0, 0.30);
              tip.quadTo(0.10, 0.24, 0.10, 0.0);
              fill(p, tip, ACCENT);
              p.restore();
          }}},
        {"history",
         {FILES, [](QPainter& p, const QString&) {
              stroke(p, circle({0.5, 0.5}, 0.36), GLYPH, LINE);
              stroke(p, polyline({{0.5, 0.26}, {0.5, 0.5}, {0.68, 0.60}}), ACCENT, LINE);
          }}},

        // Drawing options and stroke radii.
        {"stroke",
         {STROKE, [](QPainter& p, const QString&) {
              QPainterPath s(QPointF(0.12, 0.78));
              s.cubicTo(0.30, 0.10, 0.70, 0.96, 0.88, 0.22);
              stroke(p, s, GLYPH, LINE * 1.4);
          }}},
        {"spline",
         {STROKE, [](QPainter& p, const QString&) {
              QPainterPath s(QPointF(0.12, 0.78));
              s.cubicTo(0.30, 0.10, 0.70, 0.96, 0.88, 0.22);
              stroke(p, s, GLYPH, THIN);
              // The middle handle is written by hand: halfway along, the curve above passes
              // through (0.5, 0.5225). If the curve changes, this point has to be worked out
              // again.
              for (QPointF point : {QPointF(0.12, 0.78), QPointF(0.5, 0.52), QPointF(0.88, 0.22)})
                  fill(p, rect(point.x() - 0.07, point.y() - 0.07, 0.14, 0.14), ACCENT);
          }}},
        {"control",
         {STROKE, [](QPainter& p, const QString&) {
              // The corners of this line are the four points that also define the curve below. The
              // curve touches just the first and the last and is drawn towards the other two.
              stroke(p, polyline({{0.12, 0.80}, {0.28, 0.20}, {0.72, 0.86}, {0.88, 0.22}}), ACCENT, THIN * 0.8);
              QPainterPath s(QPointF(0.12, 0.80));
              s.cubicTo(0.28, 0.20, 0.72, 0.86, 0.88, 0.22);
              stroke(p, s, GLYPH, THIN);
              for (QPointF point : {QPointF(0.12, 0.80), QPointF(0.28, 0.20), QPointF(0.72, 0.86), QPointF(0.88, 0.22)})
                  fill(p, circle(point, 0.07), ACCENT);
          }}},
        {"free",
         {STROKE, [](QPainter& p, const QString&) {
              QPainterPath s(QPointF(0.10, 0.60));
              // Point 0 is the path's start, so the loop begins at 1. The first sine gives the
              // wide sweep and the second, quicker and smaller, the tremble of a hand.
              for (int i = 1; i <= 40; ++i) {
                  const double t = i / 40.0;
                  s.lineTo(0.10 + 0.80 * t, 0.55 - 0.2 * std::sin(t * 9.0) + 0.06 * std::sin(t * 47.0));
              }
              stroke(p, s, GLYPH, THIN * 1.2);
          }}},
        {"SmoothDraw",
         {STROKE, [](QPainter& p, const QString&) {
              QPainterPath jagged(QPointF(0.10, 0.40));
              for (int i = 1; i <= 24; ++i) {
                  const double t = i / 24.0;
                  // The points go up and down in turn by 0.06 about a gentle wave, which makes the
                  // zigzag that the amber curve below is free of.
                  jagged.lineTo(0.10 + 0.80 * t, 0.36 - 0.10 * std::sin(t * 6.0) + (i % 2 ? 0.06 : -0.06));
              }
              stroke(p, jagged, GLYPH, THIN * 0.7);
              QPainterPath smooth(QPointF(0.10, 0.74));
              smooth.cubicTo(0.36, 0.56, 0.64, 0.90, 0.90, 0.70);
              stroke(p, smooth, ACCENT, LINE);
          }}},
        {"ico_closedContour",
         {STROKE, [](QPainter& p, const QString&) {
              QPainterPath loop(QPointF(0.20, 0.60));
              loop.cubicTo(0.10, 0.10, 0.80, 0.10, 0.84, 0.44);
              // Ends on the path's first point, (0.20, 0.60), which closes the loop. The amber dot
              // sits on that seam.
              loop.cubicTo(0.90, 0.86, 0.30, 0.96, 0.20, 0.60);
              stroke(p, loop, GLYPH, LINE);
              fill(p, circle({0.20, 0.60}, 0.08), ACCENT);
          }}},
        {"FadeIn", {STROKE, [](QPainter& p, const QString&) { fill(p, polyline({{0.08, 0.5}, {0.92, 0.24}, {0.92, 0.76}}, true)); }}},
        {"FadeOut", {STROKE, [](QPainter& p, const QString&) { fill(p, polyline({{0.08, 0.24}, {0.92, 0.5}, {0.08, 0.76}}, true)); }}},
        {"FadeInOut",
         {STROKE, [](QPainter& p, const QString&) { fill(p, polyline({{0.06, 0.5}, {0.5, 0.22}, {0.94, 0.5}, {0.5, 0.78}}, true)); }}},
        {"Uniform", {STROKE, [](QPainter& p, const QString&) { fill(p, rect(0.08, 0.34, 0.84, 0.32)); }}},

        // Tabs.
        {"ico_asClay",
         {FILES, [](QPainter& p, const QString&) {
              QPainterPath blob;
              blob.moveTo(0.16, 0.84);
              blob.cubicTo(0.06, 0.40, 0.40, 0.30, 0.44, 0.50);
              blob.cubicTo(0.50, 0.16, 0.90, 0.30, 0.84, 0.84);
              // Draws the flat bottom, a straight line at y = 0.84 from the last point back to the
              // first.
              blob.closeSubpath();
              fill(p, blob, QColor(220, 130, 100));
              stroke(p, line({0.74, 0.08}, {0.74, 0.32}), ACCENT, LINE);
              stroke(p, line({0.62, 0.20}, {0.86, 0.20}), ACCENT, LINE);
          }}},
        {"ico_renderTab", {RENDER, [](QPainter& p, const QString&) { camera(p, {0.5, 0.52}, 1.1, GLYPH); }}},
        {"ShaderLayers",
         {RENDER, [](QPainter& p, const QString&) {
              // From the lowest sheet to the top one, so that higher sheets cover lower ones. The
              // sheets are 0.36 high and 0.18 apart, so half of one disappears under the next; the
              // amber one, i == 0, comes last and stays whole.
              for (int i = 2; i >= 0; --i) {
                  const double y = 0.24 + 0.18 * i;
                  fill(p, polyline({{0.5, y - 0.14}, {0.90, y + 0.04}, {0.5, y + 0.22}, {0.10, y + 0.04}}, true),
                       i == 0 ? ACCENT : GLYPH);
                  // The outline in the background's colour cuts a thin gap between the sheets.
                  // Without it the two light ones would run into one shape.
                  stroke(p, polyline({{0.5, y - 0.14}, {0.90, y + 0.04}, {0.5, y + 0.22}, {0.10, y + 0.04}}, true),
                         RENDER, 0.03);
              }
          }}},

        // Tool boxes.
        {"ico_ToolLoad",
         {TOOLBOX, [](QPainter& p, const QString&) {
              fill(p, folder(), QColor(200, 150, 60));
              arrow(p, {0.5, 0.40}, {0.5, 0.80}, ACCENT);
          }}},
        {"ico_ToolPick",
         {TOOLBOX, [](QPainter& p, const QString&) {
              // Drawn upright about the centre and turned by 45 degrees, so the amber point ends
              // up at the lower left. The crossbar is drawn last, over the handle.
              p.save();
              p.translate(0.5, 0.5);
              p.rotate(45);
              fill(p, rect(-0.08, -0.40, 0.16, 0.46));
              fill(p, polyline({{-0.05, 0.06}, {0.05, 0.06}, {0.0, 0.36}}, true), ACCENT);
              fill(p, rect(-0.14, -0.14, 0.28, 0.08));
              p.restore();
          }}},
        {"ico_ToolRegister",
         {TOOLBOX, [](QPainter& p, const QString&) {
              stroke(p, polyline({{0.10, 0.50}, {0.10, 0.88}, {0.90, 0.88}, {0.90, 0.50}}), GLYPH, LINE);
              solidCube(p, {0.5, 0.62}, 0.18);
              // The arrow's point reaches about 0.44, which is where the cube's top corner lies,
              // 0.62 - 0.18.
              arrow(p, {0.5, 0.06}, {0.5, 0.40}, ACCENT);
          }}},
        {"ico_SmallMenu",
         {TOOLBOX, [](QPainter& p, const QString&) {
              for (double y : {0.28, 0.5, 0.72})
                  stroke(p, line({0.20, y}, {0.80, y}), GLYPH, LINE * 1.2);
          }}},
        {"ico_ToolResetCamera",
         {TOOLBOX, [](QPainter& p, const QString&) {
              camera(p, {0.5, 0.54}, 0.7, GLYPH);
              // Goes clockwise over the camera from 150 to 30 degrees, with a radius that keeps it
              // clear of the body.
              arcArrow(p, {0.5, 0.5}, 0.42, 150.0, -120.0, ACCENT, THIN);
          }}},
        {"ToolResetCameraCenter",
         {TOOLBOX, [](QPainter& p, const QString&) {
              crosshair(p, {0.5, 0.5}, 0.40, GLYPH);
              fill(p, circle({0.5, 0.5}, 0.10), ACCENT);
          }}},
        {"RotateX", {TOOLBOX, axisTurn("X", false, X_AXIS)}},
        {"RotateY", {TOOLBOX, axisTurn("Y", false, Y_AXIS)}},
        {"RotateZ", {TOOLBOX, axisTurn("Z", false, Z_AXIS)}},
        {"Rotate_X", {TOOLBOX, axisTurn("X", true, X_AXIS)}},
        {"Rotate_Y", {TOOLBOX, axisTurn("Y", true, Y_AXIS)}},
        {"Rotate_Z", {TOOLBOX, axisTurn("Z", true, Z_AXIS)}},
        {"MirrorSmall", {TOOLBOX, mirrorAcross(false, X_AXIS)}},
        {"MirrorSmallY", {TOOLBOX, mirrorAcross(true, Y_AXIS)}},

        // The view lock over the gizmo, and the headset.
        {"lock",
         {Qt::transparent,
          [](QPainter& p, const QString&) {
              QPainterPath shackle;
              shackle.moveTo(0.32, 0.50);
              shackle.lineTo(0.32, 0.32);
              // Runs clockwise over the top from the left end at 180 degrees to the right end at
              // 0. The rectangle's middle is at y = 0.32, where the line before it ends, so the
              // arc joins on without a kink.
              shackle.arcTo(QRectF(0.32, 0.14, 0.36, 0.36), 180, -180);
              shackle.lineTo(0.68, 0.50);
              stroke(p, shackle, GLYPH, LINE * 1.2);
              QPainterPath body;
              // The body starts at 0.46 and is drawn over the shackle, whose ends at 0.50 are
              // hidden by it.
              body.addRoundedRect(QRectF(0.22, 0.46, 0.56, 0.42), 0.06, 0.06);
              fill(p, body, ACCENT);
              fill(p, circle({0.5, 0.64}, 0.06), DARK);
          },
          true}},
        {"oculus_on",
         {SIMULATION, [](QPainter& p, const QString&) {
              QPainterPath visor;
              visor.addRoundedRect(QRectF(0.10, 0.30, 0.80, 0.40), 0.14, 0.14);
              fill(p, visor);
              fill(p, circle({0.32, 0.50}, 0.10), ACCENT);
              fill(p, circle({0.68, 0.50}, 0.10), ACCENT);
          }}},
        {"oculus_off",
         {FILES, [](QPainter& p, const QString&) {
              QPainterPath visor;
              visor.addRoundedRect(QRectF(0.10, 0.30, 0.80, 0.40), 0.14, 0.14);
              fill(p, visor);
              fill(p, circle({0.32, 0.50}, 0.10), DARK);
              fill(p, circle({0.68, 0.50}, 0.10), DARK);
              // The slash is drawn last and in red instead of the amber of the other slashes.
              stroke(p, line({0.14, 0.86}, {0.86, 0.14}), QColor(230, 80, 70), LINE);
          }}},
    };
    return table;
}

} // namespace

// Paints the drawing that belongs to the resource's file name at size by size pixels. A name that
// is not in the table gives a null image, which the caller can test for. The font family matters
// just for the drawings with letters.
QImage paintActionIcon(const QString& resourcePath, int size, const QString& fontFamily)
{
    // Without a slash this is -1, and mid(0) then takes the whole path as the file name.
    const int slash = resourcePath.lastIndexOf('/');
    QString stem = resourcePath.mid(slash + 1);
    // Cuts the name at its last dot: for "Add.png" the size is 7 and the dot at 3, so 4 characters
    // go and "Add" is left. Without a dot the index is -1, the whole name is cut away and no
    // drawing is found.
    stem.chop(stem.size() - stem.lastIndexOf('.'));
    const auto found = drawings().find(stem);
    if (found == drawings().end())
        return QImage();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled even when the icon is to be
    // transparent.
    image.fill(found->second.transparent ? QColor(Qt::transparent) : found->second.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on one unit is the whole icon, so positions, line widths and gradients in the
    // drawings are fractions of its side and the same code serves all sizes.
    painter.scale(size, size);
    found->second.draw(painter, fontFamily);
    return image;
}
