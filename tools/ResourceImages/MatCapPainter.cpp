/*
 * Shades a ball pixel by pixel: the position gives a surface normal, and fixed light directions
 * give its brightness. Sums are made in linear light and encoded for display last.
 */
#include "MatCapPainter.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vec {
    double x, y, z;
};

double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec normalised(const Vec& v)
{
    const double length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// Directions point toward the lights, with x right, y up and z toward the viewer.
const Vec KEY = normalised({-0.55, 0.6, 0.6});
const Vec FILL = normalised({0.7, -0.2, 0.5});
const Vec VIEW{0.0, 0.0, 1.0};

// Clamps before the power, as sums may pass 1: 0.5 encodes to 186.
int encoded(double linear) { return int(std::lround(std::pow(std::clamp(linear, 0.0, 1.0), 1.0 / 2.2) * 255.0)); }

} // namespace

QImage renderMatCap(int size, double red, double green, double blue, double shininess)
{
    QImage image(size, size, QImage::Format_RGB32);
    // Light and view directions are the same for the whole image, so one half vector serves each
    // pixel.
    const Vec half = normalised({KEY.x + VIEW.x, KEY.y + VIEW.y, KEY.z + VIEW.z});
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            double x = (column + 0.5) / size * 2.0 - 1.0, y = 1.0 - (row + 0.5) / size * 2.0;
            const double r2 = x * x + y * y;
            // Outside the circle the point is pulled back onto it, where the normal's z is about
            // 0.
            if (r2 > 1.0) {
                const double r = std::sqrt(r2);
                x /= r;
                y /= r;
            }
            // The max keeps rounding from giving the root a negative value.
            const Vec n{x, y, std::sqrt(std::max(0.0, 1.0 - x * x - y * y))};
            const double key = std::max(0.0, dot(n, KEY));
            const double fill = 0.25 * std::max(0.0, dot(n, FILL));
            // Nothing at the centre, 0.35 at the edge. Rim and highlight are added without the
            // base colour.
            const double rim = 0.35 * std::pow(1.0 - n.z, 3.0);
            const double ambient = 0.08;
            const double specular = 0.35 * std::pow(std::max(0.0, dot(n, half)), shininess);
            const double light = ambient + key + fill;
            image.setPixel(column, row,
                           qRgb(encoded(red * light + rim * 0.9 + specular),
                                encoded(green * light + rim * 0.95 + specular),
                                encoded(blue * light + rim + specular)));
        }
    }
    return image;
}
