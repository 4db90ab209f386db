/*
 * Paints small pictures from coordinates given as fractions of the side, so one drawing serves
 * different sizes. The folder and dot pictures start from a cleared image, and the arrow variant
 * draws the same folder first. The checkerboard is opaque and set pixel by pixel without a
 * painter.
 */
#include "FileIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws the back with its tab, then the front panel over it from 0.4 s down. The pen and brush
// stay changed, so a caller sets its own before drawing more.
void drawFolder(QPainter& painter, double s)
{
    QPainterPath back;
    back.moveTo(0.08 * s, 0.24 * s);
    back.lineTo(0.38 * s, 0.24 * s);
    back.lineTo(0.46 * s, 0.32 * s);
    back.lineTo(0.92 * s, 0.32 * s);
    back.lineTo(0.92 * s, 0.84 * s);
    back.lineTo(0.08 * s, 0.84 * s);
    back.closeSubpath();
    painter.setPen(QPen(QColor(120, 84, 24), 0.03 * s));
    painter.setBrush(QColor(214, 160, 60));
    painter.drawPath(back);
    QLinearGradient front(0, 0.4 * s, 0, 0.84 * s);
    front.setColorAt(0.0, QColor(252, 210, 110));
    front.setColorAt(1.0, QColor(232, 176, 70));
    painter.setBrush(front);
    painter.drawRoundedRect(QRectF(0.08 * s, 0.4 * s, 0.84 * s, 0.44 * s), 0.04 * s, 0.04 * s);
}

} // namespace

QImage paintFolderIcon(int size)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawFolder(painter, size);
    return image;
}

QImage paintFolderUpIcon(int size)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    drawFolder(painter, s);
    QPainterPath arrow;
    // Starts at the tip and runs clockwise; the arrow stays within the front panel, which spans
    // 0.4 s to 0.84 s.
    arrow.moveTo(0.5 * s, 0.44 * s);
    arrow.lineTo(0.68 * s, 0.62 * s);
    arrow.lineTo(0.57 * s, 0.62 * s);
    arrow.lineTo(0.57 * s, 0.78 * s);
    arrow.lineTo(0.43 * s, 0.78 * s);
    arrow.lineTo(0.43 * s, 0.62 * s);
    arrow.lineTo(0.32 * s, 0.62 * s);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(30, 60, 110), 0.02 * s));
    painter.setBrush(QColor(70, 130, 220));
    painter.drawPath(arrow);
    return image;
}

QImage paintLoadingIcon(int size)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double s = size;
    constexpr int DOTS = 8;
    for (int i = 0; i < DOTS; ++i) {
        // Dots run counterclockwise from the right, as y is subtracted below: i = 2 is at the top.
        const double angle = 2.0 * PI * i / DOTS;
        // Size and opacity grow together around the ring: alpha is 60 for the first dot and 255
        // for the last.
        const double radius = 0.05 * s + 0.045 * s * i / DOTS;
        painter.setBrush(QColor(220, 220, 220, 60 + 195 * i / (DOTS - 1)));
        painter.drawEllipse(QPointF(0.5 * s + 0.33 * s * std::cos(angle), 0.5 * s - 0.33 * s * std::sin(angle)), radius,
                            radius);
    }
    return image;
}

QImage paintMissingTexture(int size, int squares)
{
    QImage image(size, size, QImage::Format_RGB32);
    // squares must lie between 1 and size, or a division by zero follows. A remainder continues
    // the pattern: size 10 with 4 squares gives 2-pixel squares, five to a row.
    const int square = size / squares;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, ((x / square + y / square) % 2) == 0 ? qRgb(255, 0, 255) : qRgb(0, 0, 0));
    return image;
}
