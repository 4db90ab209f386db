#pragma once

// The GL surface the program's windows ask for, set as the default before the application starts.

#include <QSurfaceFormat>

// OpenGL 4.0 core with a 24-bit depth buffer, swapped without waiting for the vertical blank.
QSurfaceFormat programSurfaceFormat();
