/*
 * Builds painter paths from points and boxes and combines them with Qt's boolean operations. The
 * combiners scale both operands up, operate, and scale the result back, so callers pass and
 * receive unit-square coordinates.
 */
#include "IconPaths.h"

#include <QRectF>
#include <QTransform>

// The coordinate 0.5 becomes 128 here, and coarse brings it back.
QPainterPath fine(const QPainterPath& path) { return QTransform::fromScale(FINE_SCALE, FINE_SCALE).map(path); }
QPainterPath coarse(const QPainterPath& path)
{
    return QTransform::fromScale(1.0 / FINE_SCALE, 1.0 / FINE_SCALE).map(path);
}
QPainterPath unite(const QPainterPath& a, const QPainterPath& b) { return coarse(fine(a).united(fine(b))); }
QPainterPath cut(const QPainterPath& a, const QPainterPath& b) { return coarse(fine(a).subtracted(fine(b))); }
QPainterPath meet(const QPainterPath& a, const QPainterPath& b) { return coarse(fine(a).intersected(fine(b))); }

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed)
{
    QPainterPath path;
    // The first point must be a moveTo, or the line would start at the origin. An empty list gives
    // an empty path.
    for (const QPointF& point : points)
        path.elementCount() == 0 ? path.moveTo(point) : path.lineTo(point);
    if (closed)
        path.closeSubpath();
    return path;
}

QPainterPath ellipse(QPointF centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath circle(QPointF centre, double radius) { return ellipse(centre, radius, radius); }

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(QRectF(x, y, w, h));
    return path;
}
