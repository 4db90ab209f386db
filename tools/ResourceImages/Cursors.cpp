/*
 * Makes an image and clears it, as new QImage pixels are uninitialised.
 */
#include "Cursors.h"

QImage paintBlankCursor(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}
