/*
 * Paints a shaded ball and a letter over it on a transparent square, with coordinates in fractions
 * of the side.
 */
#include "LogoPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

QImage paintLogo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // The gradient's centre lies up and left of the ball's, so the light seems to come from there.
    // The ball's far edge is about 0.68 s away, just inside the radius, so it comes out nearly
    // darkest.
    QRadialGradient shading(QPointF(0.38 * s, 0.32 * s), 0.7 * s);
    shading.setColorAt(0.0, QColor(250, 214, 165));
    shading.setColorAt(0.55, QColor(204, 120, 62));
    shading.setColorAt(1.0, QColor(74, 36, 22));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shading);
    painter.drawEllipse(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s));

    QPainterPath letter;
    // Seven corners; the third is the notch between the arms.
    letter.moveTo(0.24 * s, 0.28 * s);
    letter.lineTo(0.38 * s, 0.28 * s);
    letter.lineTo(0.50 * s, 0.60 * s);
    letter.lineTo(0.62 * s, 0.28 * s);
    letter.lineTo(0.76 * s, 0.28 * s);
    letter.lineTo(0.56 * s, 0.76 * s);
    letter.lineTo(0.44 * s, 0.76 * s);
    letter.closeSubpath();
    painter.setBrush(QColor(255, 248, 236));
    painter.drawPath(letter);
    return image;
}
