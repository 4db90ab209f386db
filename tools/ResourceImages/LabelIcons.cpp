#include "LabelIcons.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>

namespace {

const QColor LABEL_COLOUR(240, 236, 226);
constexpr int MAX_LABEL_LETTERS = 3;

// "ico_ToolSelect" is "ToolSelect"; the prefix names no word of the button.
QString baseName(const QString& resourcePath)
{
    QString name = QFileInfo(resourcePath).completeBaseName();
    if (name.startsWith("ico_"))
        name.remove(0, 4);
    return name;
}

// The capitals and digits of the name, or, for a name in lower case, the first letter of each of
// its words.
QString initials(const QString& name)
{
    QString letters;
    bool wordStart = true;
    const bool lowerCase = name.toLower() == name;
    for (const QChar c : name) {
        if (c == '_') {
            wordStart = true;
            continue;
        }
        if (lowerCase ? wordStart : (c.isUpper() || c.isDigit()))
            letters += c.toUpper();
        wordStart = false;
    }
    if (letters.isEmpty() && !name.isEmpty())
        letters = name.left(1).toUpper();
    return letters.left(MAX_LABEL_LETTERS);
}

QColor backgroundOf(const QString& name)
{
    return QColor::fromHsv(int(qHash(name) % 360u), 120, 120);
}

QString fontFamily(const QString& fontFile)
{
    static const QString family = [&fontFile] {
        const int id = QFontDatabase::addApplicationFont(fontFile);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    return family;
}

} // namespace

QImage paintLabelIcon(const QString& resourcePath, const QString& fontFile, int size)
{
    const QString name = baseName(resourcePath);
    const QString label = initials(name);
    const QString family = fontFamily(fontFile);
    if (label.isEmpty() || family.isEmpty())
        return QImage();
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(backgroundOf(name));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(LABEL_COLOUR);
    QFont font(family);
    font.setBold(true);
    font.setPixelSize(size * (label.size() > 2 ? 3 : 4) / 10);
    painter.setFont(font);
    const QRect area(0, 0, size, size);
    painter.drawText(area, Qt::AlignCenter, label);
    // Words in capitals joined by an underscore: the alternate of a button of the same initials.
    if (name.toLower() != name && name.contains('_'))
        painter.fillRect(QRectF(0.25 * size, 0.2 * size, 0.5 * size, 0.06 * size), LABEL_COLOUR);
    return image;
}
