/*
 * Turns each path into a label, a tile colour and an image, in list order. The set of labels
 * already given out is carried from path to path, so a label can depend on the paths before it,
 * while a colour depends on its own path alone. Reordering the list may therefore change labels
 * but not colours.
 */
#include "LabelIcons.h"

#include <QColor>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>

namespace {

const QColor LABEL_GLYPH(244, 240, 230);
// Words that say only which family a file belongs to.
const QStringList FAMILY_WORDS = {"ico", "sdf"};

// The words of a file's base name: split at underscores and where a capital starts a word.
QStringList nameWords(const QString& resourcePath)
{
    const QString stem = QFileInfo(resourcePath).completeBaseName();
    QStringList words;
    for (const QString& part : stem.split('_', Qt::SkipEmptyParts)) {
        // The first alternative takes a run of capitals but leaves the one that begins a
        // lower-case word: "SDFBox" splits into "SDF" and "Box".
        QRegularExpressionMatchIterator it = QRegularExpression("[A-Z]+(?![a-z])|[A-Z]?[a-z0-9]+").globalMatch(part);
        while (it.hasNext())
            words.append(it.next().captured());
    }
    QStringList kept;
    for (const QString& word : words)
        if (!FAMILY_WORDS.contains(word.toLower()))
            kept.append(word);
    // A name made of family words alone keeps them, so that it still gets a label.
    return kept.isEmpty() ? words : kept;
}

// The initials, two letters of a single word; while taken, the letters after them join one by one.
QString uniqueLabel(const QStringList& words, QSet<QString>& taken)
{
    QString label;
    for (const QString& word : words)
        label += word.front().toUpper();
    if (words.size() == 1 && words.front().size() > 1)
        label += words.front().at(1).toLower();
    // The letters that may be added. A single word starts at its third letter, as two are in the
    // label already: "Cut" goes from "Cu" to "Cut", and "csg_union" from "CU" to "CUs".
    const QString rest = words.join("").mid(1).toLower();
    for (int next = words.size() == 1 ? 1 : 0; taken.contains(label) && next < rest.size(); ++next)
        label += rest.at(next);
    // Numbers take over when the letters run out. With three or more letters the cut drops the
    // last number: "Cut2" is followed by "Cut3".
    for (int suffix = 2; taken.contains(label); ++suffix)
        label = label.left(3) + QString::number(suffix);
    taken.insert(label);
    return label;
}

QColor tileColour(const QString& resourcePath)
{
    // A digest gives the same bytes for a path on each run, so its colour is stable.
    const QByteArray hash = QCryptographicHash::hash(resourcePath.toUtf8(), QCryptographicHash::Md5);
    // The casts matter where char is signed. Bytes 1 and 4 make 260.
    const int hue = (uint8_t(hash[0]) << 8 | uint8_t(hash[1])) % 360;
    // Saturation stays within 150 to 209 and value within 110 to 149, dark enough for the light
    // letters.
    return QColor::fromHsv(hue, 150 + uint8_t(hash[2]) % 60, 110 + uint8_t(hash[3]) % 40);
}

QImage paintLabel(const QString& label, const QColor& tile, int size, const QString& family)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s), 0.16 * s, 0.16 * s);
    painter.fillPath(rounded, tile);
    QFont font(family);
    font.setBold(true);
    // Two letters fill the tile's width; longer labels shrink to fit it.
    font.setPixelSize(int(s * (label.size() <= 2 ? 0.46 : 0.92 / label.size())));
    painter.setFont(font);
    painter.setPen(LABEL_GLYPH);
    painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, label);
    return image;
}

} // namespace

std::vector<QImage> paintLabelIcons(const QStringList& resourcePaths, int size, const QString& fontFile)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    std::vector<QImage> images;
    QSet<QString> taken;
    // Without a font, a null image is still added for each path, so indices keep matching.
    for (const QString& path : resourcePaths)
        images.push_back(families.isEmpty() ? QImage()
                                            : paintLabel(uniqueLabel(nameWords(path), taken), tileColour(path), size,
                                                         families.front()));
    return images;
}
