#include "Scene/Elements/Curve/CurveShapes.h"

#include "Scene/Elements/Curve/Curve.h"

namespace tav {

Curve* makeLineCurve(int, int) { return new Curve(); }

Curve* makeRegularPolygonCurve(int, bool, float, float) { return new Curve(); }

} // namespace tav
