/*
 * Bounds a tube by sampling its centre line and radius and merging a cube around each sample.
 */
#include "Math/BezierBounds.h"

tav::Box cubicBezierBounds(const dvec4 points[4], int segments, double radiusScale)
{
    tav::Box box;
    // Zero segments would divide by zero; the loop then takes only s = 0.
    const double step = segments > 0 ? 1.0 / segments : 0.0;
    double s = 0.0;
    for (int sample = 0; sample <= segments; ++sample) {
        const double q = 1.0 - s;
        const double w0 = q * q * q, w1 = 3.0 * q * q * s, w2 = 3.0 * q * s * s, w3 = s * s * s;
        const dvec3 centre = points[0].xyz() * w0 + points[1].xyz() * w1 + points[2].xyz() * w2 + points[3].xyz() * w3;
        // Radius 2 with scale 1 gives h = 1.
        const double h =
            (points[0].w * w0 + points[1].w * w1 + points[2].w * w2 + points[3].w * w3) * radiusScale * 0.5;
        box.extend(centre - dvec3(h, h, h));
        box.extend(centre + dvec3(h, h, h));
        s += step;
    }
    return box;
}
