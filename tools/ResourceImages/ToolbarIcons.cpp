/*
 * Paints an icon by filling the image with the glyph's background and then filling one vector path
 * in the light colour. The paths are built from fractions of the side length, so a glyph keeps its
 * proportions at any size. Background and shape come from two separate switches over the same
 * enum, and a new glyph needs a case in both.
 */
#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor GLYPH_COLOUR(240, 236, 226);

QColor backgroundOf(ToolbarGlyph glyph)
{
    switch (glyph) {
    case ToolbarGlyph::Undo: return QColor(70, 96, 150);
    case ToolbarGlyph::Redo: return QColor(70, 130, 150);
    case ToolbarGlyph::Insert: return QColor(60, 128, 72);
    case ToolbarGlyph::PlaceEndToEnd: return QColor(150, 110, 50);
    case ToolbarGlyph::Place: return QColor(136, 70, 60);
    case ToolbarGlyph::AddToScene: return QColor(110, 70, 140);
    case ToolbarGlyph::ToolSelect: return QColor(96, 96, 96);
    }
    // Reached only by a value outside the enumerators; glyphPath answers the same case with an
    // empty path.
    return Qt::black;
}

// An arrow along a half circle above the centre, its head at the left end; `mirrored` turns it
// to the right.
QPainterPath bentArrow(double s, bool mirrored)
{
    QPainterPath arrow;
    arrow.moveTo(0.80 * s, 0.72 * s);
    // The arc starts at (0.80, 0.48), so arcTo first adds a straight line up from the start point:
    // that is the arrow's tail. It then sweeps over the top to (0.26, 0.48).
    arrow.arcTo(QRectF(0.26 * s, 0.24 * s, 0.54 * s, 0.48 * s), 0.0, 180.0);
    QPainterPath shaft;
    QPainterPathStroker stroker;
    stroker.setWidth(0.12 * s);
    stroker.setCapStyle(Qt::FlatCap);
    shaft = stroker.createStroke(arrow);
    QPainterPath head;
    head.moveTo(0.12 * s, 0.46 * s);
    head.lineTo(0.40 * s, 0.46 * s);
    head.lineTo(0.26 * s, 0.66 * s);
    head.closeSubpath();
    // The head overlaps the shaft's end. Uniting the outlines keeps the overlap filled, where
    // simply adding one path to the other could leave a hole under the default odd-even rule.
    QPainterPath glyph = shaft.united(head);
    // Maps x to s - x, so the head's tip moves from 0.26 s to 0.74 s while heights stay the same.
    if (mirrored)
        glyph = QTransform(-1, 0, 0, 1, s, 0).map(glyph);
    return glyph;
}

QPainterPath block(double x, double y, double side)
{
    QPainterPath path;
    path.addRect(QRectF(x, y, side, side));
    return path;
}

QPainterPath glyphPath(ToolbarGlyph glyph, double s)
{
    QPainterPath path;
    switch (glyph) {
    case ToolbarGlyph::Undo: return bentArrow(s, false);
    case ToolbarGlyph::Redo: return bentArrow(s, true);
    case ToolbarGlyph::Insert:
        path = block(0.18 * s, 0.30 * s, 0.44 * s);
        path.addRect(QRectF(0.62 * s, 0.14 * s, 0.08 * s, 0.28 * s));
        path.addRect(QRectF(0.52 * s, 0.24 * s, 0.28 * s, 0.08 * s));
        return path;
    case ToolbarGlyph::PlaceEndToEnd:
        path = block(0.10 * s, 0.36 * s, 0.28 * s);
        // The bar spans exactly the gap between the blocks, 0.38 to 0.62, touching both without
        // overlapping.
        path.addRect(QRectF(0.38 * s, 0.47 * s, 0.24 * s, 0.06 * s));
        path.addPath(block(0.62 * s, 0.36 * s, 0.28 * s));
        return path;
    case ToolbarGlyph::Place:
        path = block(0.32 * s, 0.26 * s, 0.36 * s);
        path.addRect(QRectF(0.10 * s, 0.66 * s, 0.80 * s, 0.08 * s));
        return path;
    case ToolbarGlyph::AddToScene:
        path = block(0.14 * s, 0.14 * s, 0.42 * s);
        // The area cut from the copy is 0.04 s larger than the first block, which leaves a strip
        // of background between them, about 2.5 pixels at size 64.
        path.addPath(block(0.44 * s, 0.44 * s, 0.42 * s).subtracted(block(0.14 * s, 0.14 * s, 0.46 * s)));
        return path;
    case ToolbarGlyph::ToolSelect:
        path.moveTo(0.28 * s, 0.12 * s);
        path.lineTo(0.28 * s, 0.80 * s);
        path.lineTo(0.44 * s, 0.64 * s);
        path.lineTo(0.58 * s, 0.90 * s);
        path.lineTo(0.68 * s, 0.84 * s);
        path.lineTo(0.54 * s, 0.58 * s);
        path.lineTo(0.76 * s, 0.58 * s);
        path.closeSubpath();
        return path;
    }
    return path;
}

} // namespace

QImage paintToolbarIcon(ToolbarGlyph glyph, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(backgroundOf(glyph));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen only the fill is drawn; an outline would thicken the glyph.
    painter.setPen(Qt::NoPen);
    painter.setBrush(GLYPH_COLOUR);
    painter.drawPath(glyphPath(glyph, size));
    return image;
}
