#pragma once

#include <QImage>

// The cursor shown while brushing or idle over the view: size x size and fully transparent, so the
// pointer disappears while the brush outline marks its place.
QImage paintBlankCursor(int size);
