#pragma once

#include <QImage>

// Dark wood planks, size x size, tiling seamlessly in both directions: growth rings bent by
// periodic noise, fine grain along the planks, and dark seams between them.
QImage paintWoodTile(int size);
