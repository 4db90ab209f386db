/*
 * Registers a font file with Qt and draws a run of characters into a fixed grid, one per cell. A
 * glyph's place follows from its code alone: 'A' is 65, so k is 33, which is row 1, column 1.
 */
#include "FontAtlas.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int COLUMNS = 32;
constexpr int ROWS = 3;
constexpr int FIRST = 32;

} // namespace

QImage paintFontAtlas(const QString& fontFile, int cellWidth, int cellHeight)
{
    // The id is -1 when the font cannot be loaded.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return QImage();
    QFont font(families.front());
    font.setPixelSize(cellHeight * 11 / 14);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    // Centres the font's ascent plus descent in the cell, so the glyphs share one baseline.
    const int baseline = (cellHeight + metrics.ascent() - metrics.descent()) / 2;

    QImage atlas(COLUMNS * cellWidth, ROWS * cellHeight, QImage::Format_RGB32);
    atlas.fill(Qt::black);
    QPainter painter(&atlas);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int k = 0; k < COLUMNS * ROWS; ++k) {
        const QChar character(FIRST + k);
        // Character 127 is a control character, so the last cell stays black.
        if (!character.isPrint())
            continue;
        const int x = (k % COLUMNS) * cellWidth + (cellWidth - metrics.horizontalAdvance(character)) / 2;
        painter.drawText(x, (k / COLUMNS) * cellHeight + baseline, QString(character));
    }
    return atlas;
}
