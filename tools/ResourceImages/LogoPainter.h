#pragma once

#include <QImage>

// The program's logo, a shaded sphere carrying the "V" of the name, painted at any square size.
QImage paintLogo(int size);
