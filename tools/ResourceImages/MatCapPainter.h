#pragma once

#include <QImage>

// A material capture: a sphere of the given base colour (linear RGB) lit by a warm key light, a
// cool fill and a rim, seen straight on. Pixels outside the sphere repeat its rim, so filtering at
// the edge of the circle finds no background.
QImage renderMatCap(int size, double red, double green, double blue, double shininess);
