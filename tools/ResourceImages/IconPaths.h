#pragma once

// The paths the icon painters build their drawings of, in the unit square.

#include <QPainterPath>
#include <QPointF>

#include <initializer_list>

// Qt flattens curves for its boolean operations and strokes at a tolerance fixed in path units, too
// coarse for the unit square: they run on the paths scaled up by FINE_SCALE (fine), and the result
// is scaled back (coarse).
constexpr double FINE_SCALE = 256.0;
QPainterPath fine(const QPainterPath& path);
QPainterPath coarse(const QPainterPath& path);
QPainterPath unite(const QPainterPath& a, const QPainterPath& b);
QPainterPath cut(const QPainterPath& a, const QPainterPath& b);
QPainterPath meet(const QPainterPath& a, const QPainterPath& b);

// The points joined by straight lines, closed back to the first when `closed`.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false);
QPainterPath ellipse(QPointF centre, double rx, double ry);
QPainterPath circle(QPointF centre, double radius);
QPainterPath rect(double x, double y, double w, double h);
