// The icons of the toolbar tree and the tool boxes as the buttons hold them, at the size each is
// shown: every one was drawn, is not blank, and no two files look alike, so each action reads apart
// from the others. toolbar-icons.png beside the test executable lays them side by side, each with
// its file name, for a person to look at.

#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// A texel stands apart from another when its channels differ by more than this in sum.
constexpr int CLEAR_DIFFERENCE = 96;
// Not blank: at least this share of the texels stands apart from the most common colour.
constexpr double DRAWN_SHARE = 0.06;
// Two files look alike when fewer than this share of their texels stand apart, compared at the
// smaller button size.
constexpr double DISTINCT_SHARE = 0.04;
constexpr int COMPARE_SIZE = 28;

struct ShownIcon {
    QImage image;
    std::vector<std::string> buttons;
};

QImage imageOf(const tav::Texture2D& icon)
{
    QImage image(icon.width(), icon.height(), QImage::Format_RGBA8888);
    const size_t rowBytes = size_t(icon.width()) * 4;
    if (icon.data.size() < rowBytes * size_t(icon.height()))
        return QImage();
    for (int y = 0; y < icon.height(); ++y)
        std::copy_n(icon.data.data() + rowBytes * size_t(y), rowBytes, image.scanLine(y));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The icons by file, with the ids of the buttons that show them.
std::map<std::string, ShownIcon> shownIcons()
{
    std::map<std::string, ShownIcon> icons;
    const auto add = [&](const uiImageButton& button) {
        if (!button.icon)
            return;
        ShownIcon& shown = icons[button.icon->path];
        shown.buttons.push_back(button.id);
        EXPECT_FALSE(button.icon->loadFailed) << button.icon->path;
        const QImage image = imageOf(*button.icon);
        // A file shown at two sizes is compared at the smaller.
        if (shown.image.isNull() || image.width() < shown.image.width())
            shown.image = image;
    };
    UI& ui = UI::instance();
    for (uiButton* button : ui.allButtons())
        if (const auto* image = dynamic_cast<const uiImageButton*>(button))
            add(*image);
    for (uiImageButton* button : ui.toolBoxes.front()->buttons)
        add(*button);
    return icons;
}

bool standsApart(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
        + std::abs(qAlpha(a) - qAlpha(b))
        > CLEAR_DIFFERENCE;
}

double drawnShare(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb common =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int apart = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            apart += standsApart(image.pixel(x, y), common);
    return double(apart) / double(image.width() * image.height());
}

double differingShare(const QImage& a, const QImage& b)
{
    const QImage sa = a.scaled(COMPARE_SIZE, COMPARE_SIZE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(COMPARE_SIZE, COMPARE_SIZE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int apart = 0;
    for (int y = 0; y < COMPARE_SIZE; ++y)
        for (int x = 0; x < COMPARE_SIZE; ++x)
            apart += standsApart(sa.pixel(x, y), sb.pixel(x, y));
    return double(apart) / double(COMPARE_SIZE * COMPARE_SIZE);
}

void writeContactSheet(const std::map<std::string, ShownIcon>& icons)
{
    constexpr int SHEET_LARGEST = 64, TILE_WIDTH = 150, TILE_HEIGHT = 92, COLUMNS = 10;
    const int rows = (int(icons.size()) + COLUMNS - 1) / COLUMNS;
    QImage sheet(TILE_WIDTH * COLUMNS, TILE_HEIGHT * rows, QImage::Format_RGB32);
    sheet.fill(QColor(34, 34, 34));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(220, 220, 220));
    int i = 0;
    for (const auto& [path, shown] : icons) {
        const QPoint corner(TILE_WIDTH * (i % COLUMNS), TILE_HEIGHT * (i / COLUMNS));
        // At its size, and twice as large beside it; one shown at its own size fits the tile.
        const QSize size = shown.image.size().boundedTo(QSize(SHEET_LARGEST, SHEET_LARGEST));
        painter.drawImage(QRect(corner + QPoint(6, 6), size), shown.image);
        painter.drawImage(
            QRect(corner + QPoint(6 + size.width() + 6, 6), (size * 2).boundedTo(QSize(SHEET_LARGEST, SHEET_LARGEST))),
            shown.image);
        painter.drawText(QRect(corner + QPoint(4, 74), QSize(TILE_WIDTH - 8, 16)), Qt::AlignLeft,
                         QFileInfo(QString::fromStdString(path)).completeBaseName());
        ++i;
    }
    painter.end();
    sheet.save(QCoreApplication::applicationDirPath() + "/toolbar-icons.png");
}

TEST(ToolbarIconsGLTest, EveryIconIsDrawnNotBlankAndUnlikeTheOthers)
{
    const std::map<std::string, ShownIcon> icons = shownIcons();
    ASSERT_GT(icons.size(), 100u);
    writeContactSheet(icons);
    for (const auto& [path, shown] : icons) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(shown.image.isNull());
        EXPECT_GE(drawnShare(shown.image), DRAWN_SHARE);
    }
    for (auto a = icons.begin(); a != icons.end(); ++a)
        for (auto b = std::next(a); b != icons.end(); ++b)
            EXPECT_GE(differingShare(a->second.image, b->second.image), DISTINCT_SHARE)
                << a->first << " (" << a->second.buttons.front() << ") looks like " << b->first << " ("
                << b->second.buttons.front() << ")";
}

} // namespace
