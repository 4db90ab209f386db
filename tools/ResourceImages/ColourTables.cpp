/*
 * Computes two small colour strips pixel by pixel, one from hues stepped around the colour circle
 * and one from wavelengths. The wavelength colours pass through toByte with no gamma encoding.
 */
#include "ColourTables.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

constexpr double GOLDEN_ANGLE = 137.50776405003785;
constexpr double VIOLET_NM = 380.0, RED_NM = 700.0;

// Linear colour of one wavelength, fading at both ends of the visible range.
void wavelengthColour(double nm, double& r, double& g, double& b)
{
    // Between the limits one channel ramps while another stays full: 475 nm gives g = 0.7 and b =
    // 1.
    r = g = b = 0.0;
    if (nm < 440.0) {
        r = (440.0 - nm) / 60.0;
        b = 1.0;
    } else if (nm < 490.0) {
        g = (nm - 440.0) / 50.0;
        b = 1.0;
    } else if (nm < 510.0) {
        g = 1.0;
        b = (510.0 - nm) / 20.0;
    } else if (nm < 580.0) {
        r = (nm - 510.0) / 70.0;
        g = 1.0;
    } else if (nm < 645.0) {
        r = 1.0;
        g = (645.0 - nm) / 65.0;
    } else {
        r = 1.0;
    }
    // Brightness climbs from 0.3 at 380 nm to 1 at 420 nm, and falls from 1 at 650 nm to 0.3 at
    // 700 nm.
    const double fade = nm < 420.0 ? 0.3 + 0.7 * (nm - VIOLET_NM) / 40.0
        : nm > 650.0               ? 0.3 + 0.7 * (RED_NM - nm) / 50.0
                                   : 1.0;
    r *= fade;
    g *= fade;
    b *= fade;
}

int toByte(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

} // namespace

QImage paintLightHues(int count)
{
    QImage image(count, 1, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        // Wraps past a full turn: i = 3 gives 412.5 degrees, so 52.5.
        const double hue = std::fmod(i * GOLDEN_ANGLE, 360.0) / 360.0;
        const double lightness = i % 2 == 0 ? 0.62 : 0.45;
        image.setPixel(i, 0, QColor::fromHslF(hue, 0.75, lightness).rgb());
    }
    return image;
}

QImage paintSpectrum(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        double r, g, b;
        // Samples at the pixel's centre: with width 320, x = 0 stands for 380.5 nm.
        wavelengthColour(VIOLET_NM + (RED_NM - VIOLET_NM) * (x + 0.5) / width, r, g, b);
        const QRgb colour = qRgb(toByte(r), toByte(g), toByte(b));
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, colour);
    }
    return image;
}
