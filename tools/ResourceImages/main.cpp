// Writes the generated resource images into the folder given as the only argument.

#include "LogoPainter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

bool writeImage(const QImage& image, const QString& path, const char* format)
{
    QImageWriter writer(path, format);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Painting needs no display; the offscreen platform keeps the build independent of one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.mkpath("Icons"))
        return 1;
    return writeImage(paintLogo(256), output.filePath("Icons/logo.ico"), "ico") ? 0 : 1;
}
