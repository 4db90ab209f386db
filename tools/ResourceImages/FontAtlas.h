#pragma once

#include <QImage>
#include <QString>

// The letter atlas of the 3D view: the characters 32 to 127 in 3 rows of 32 cells of
// cellWidth x cellHeight, row 0 (characters 32 to 63) at the top, white coverage on black, each
// glyph on the cell's baseline. Drawn with the monospaced font in `fontFile`; a null image when
// the font cannot be loaded.
QImage paintFontAtlas(const QString& fontFile, int cellWidth, int cellHeight);
