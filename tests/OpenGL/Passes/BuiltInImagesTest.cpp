// The built-in images exist at the paths the program reads them from, and a person can look at them:
// the test lays them side by side in built-in-images.png next to the test executable, with the
// default environment as its tone-mapped map and the faces of its first and last prefiltered level.

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/RadianceInput.h"
#include "OpenGL/Passes/Environment.h"
#include "OpenGL/Passes/Rendering.h"
#include "Support/GLTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tav {
namespace {

constexpr int TILE = 160;
constexpr int LABEL = 18;

struct BuiltIn {
    const char* path;
    int width, height;
};

const BuiltIn IMAGES[] = {
    {":/Materials/MatCaps/RedClay.png", 256, 256},
    {":/PBR/ibl_brdf_lut.png", 128, 128},
    {":/Images/light_hues.png", 256, 1},
    {":/scenes/Textures/Spectrum.png", 256, 16},
    {":/scenes/Textures/dark-wood-tile.jpg", 512, 512},
    {":/scenes/Textures/BlueNoise.png", 64, 64},
    {":/scenes/Textures/MissingTexture.png", 64, 64},
    {":/Fonts/fonts.png", 224, 42},
    {":/Icons/folder.png", 64, 64},
    {":/Icons/folder-up.png", 64, 64},
    {":/Icons/Loading.png", 64, 64},
};

uchar toneMapped(float linear) { return uchar(std::lround(std::pow(linear / (1.0f + linear), 1.0f / 2.2f) * 255.0f)); }

// Linear RGB floats as an 8-bit image; `bottomFirst` when the first row is the image's bottom.
QImage displayImage(const std::vector<float>& rgb, int width, int height, bool bottomFirst)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int row = bottomFirst ? height - 1 - y : y;
            const float* t = &rgb[(size_t(row) * size_t(width) + size_t(x)) * 3];
            image.setPixel(x, y, qRgb(toneMapped(t[0]), toneMapped(t[1]), toneMapped(t[2])));
        }
    return image;
}

// The six faces of one level of the cube, side by side, face 0 first, each as a camera inside the
// cube looking at it sees it (cube faces keep their first row at the top).
QImage faceStrip(GLuint cube, int level, int size)
{
    QImage strip(6 * size, size, QImage::Format_RGB32);
    QPainter painter(&strip);
    std::vector<float> texels(size_t(size * size * 3));
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    for (int f = 0; f < 6; ++f) {
        glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), level, GL_RGB, GL_FLOAT, texels.data());
        painter.drawImage(f * size, 0, displayImage(texels, size, size, false));
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return strip;
}

class BuiltInImagesTest : public test::GLTest {};

TEST_F(BuiltInImagesTest, AllExistAndAreLaidSideBySide)
{
    std::vector<std::pair<QString, QImage>> tiles;
    for (const BuiltIn& builtIn : IMAGES) {
        const QImage image(builtIn.path);
        ASSERT_FALSE(image.isNull()) << builtIn.path;
        EXPECT_EQ(image.size(), QSize(builtIn.width, builtIn.height)) << builtIn.path;
        tiles.emplace_back(QString(builtIn.path).section('/', -1), image);
    }

    QFile sky(Rendering::DEFAULT_ENVIRONMENT);
    ASSERT_TRUE(sky.open(QIODevice::ReadOnly));
    RadianceImage map;
    ASSERT_TRUE(readRadianceImage(sky.readAll(), map));
    EXPECT_EQ(map.width, 2 * map.height);

    Environment environment(sky.fileName().toStdString(), 64, 6);
    ASSERT_TRUE(environment.compile());
    FBO::unbind(2);

    const int columns = 6;
    const int rows = int(tiles.size() + columns - 1) / columns;
    QImage sheet(columns * TILE, rows * (TILE + LABEL) + 2 * (TILE / 2 + LABEL) + TILE + LABEL, QImage::Format_RGB32);
    sheet.fill(QColor(48, 48, 48));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int x = int(i % columns) * TILE, y = int(i / columns) * (TILE + LABEL);
        const QImage& image = tiles[i].second;
        // Tables one texel high are shown as a band.
        const QImage scaled = image.height() * 8 < image.width()
            ? image.scaled(TILE - 8, TILE / 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            : image.scaled(TILE - 8, TILE - 8, Qt::KeepAspectRatio, Qt::FastTransformation);
        painter.drawImage(x + 4 + (TILE - 8 - scaled.width()) / 2, y + LABEL, scaled);
        painter.drawText(x + 4, y + 13, tiles[i].first);
    }
    int y = rows * (TILE + LABEL);
    painter.drawText(4, y + 13, "Newport_Loft_Ref.hdr, tone-mapped");
    painter.drawImage(4, y + LABEL, displayImage(map.rgb, map.width, map.height, true).scaled(2 * TILE, TILE));
    y += TILE + LABEL;
    for (int level : {0, 5}) {
        painter.drawText(4, y + 13, QString("prefiltered level %1, faces +X -X +Y -Y +Z -Z").arg(level));
        painter.drawImage(4, y + LABEL, faceStrip(environment.ID, level, 64 >> level).scaled(6 * TILE / 2, TILE / 2));
        y += TILE / 2 + LABEL;
    }
    painter.end();
    const QString output = QCoreApplication::applicationDirPath() + "/built-in-images.png";
    EXPECT_TRUE(sheet.save(output)) << output.toStdString();
}

} // namespace
} // namespace tav
