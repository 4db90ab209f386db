// Writes the generated resource images into the folder given as the first argument; the second
// names the monospaced font file the letter atlas and the labelled icons are drawn with; further
// ones are the resource paths of the tool palette's icons, each painted from its path, and after
// "--labels" those of the buttons' icons: a pictogram where one is drawn for the file's name, else a
// label of the name.

#include "ActionIcons.h"
#include "BlueNoise.h"
#include "BrdfTable.h"
#include "ColourTables.h"
#include "Cursors.h"
#include "FileIcons.h"
#include "FontAtlas.h"
#include "LabelIcons.h"
#include "LogoPainter.h"
#include "MatCapPainter.h"
#include "PaletteIcons.h"
#include "RadianceFile.h"
#include "SkyEnvironment.h"
#include "ToolbarIcons.h"
#include "WoodTexture.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// The sky map is half as high as it is wide, here 512 x 256, so keep this even.
constexpr int SKY_WIDTH = 512;
constexpr int BRDF_SIZE = 128;
constexpr int BRDF_SAMPLES = 256;
constexpr int MATCAP_SIZE = 256;
constexpr int LIGHT_HUES = 256;
constexpr int ICON_SIZE = 64;
constexpr int CURSOR_SIZE = 32;
constexpr int ATLAS_CELL_WIDTH = 7;
constexpr int ATLAS_CELL_HEIGHT = 14;

// One image of the resource tree: its path there and how it is made.
struct GeneratedImage {
    // Relative to the output folder; writeImage creates the folders in between.
    const char* path;
    // Handed to the image writer as the encoding to use, so it has to agree with the extension in
    // path.
    const char* format;
    // Every painter receives the font file so that all rows share one signature; only the letter
    // atlas uses it.
    std::function<QImage(const QString& fontFile)> paint;
};

// One row per fixed image, and main runs through them all. The sky is not among them, because it
// is written from floats by writeRadiance and not as a QImage.
const GeneratedImage IMAGES[] = {
    {"Icons/logo.ico", "ico", [](const QString&) { return paintLogo(256); }},
    {"Icons/folder.png", "png", [](const QString&) { return paintFolderIcon(ICON_SIZE); }},
    {"Icons/folder-up.png", "png", [](const QString&) { return paintFolderUpIcon(ICON_SIZE); }},
    {"Icons/Loading.png", "png", [](const QString&) { return paintLoadingIcon(ICON_SIZE); }},
    {"Icons/Undo.png", "png", [](const QString&) { return paintToolbarIcon(ToolbarGlyph::Undo, ICON_SIZE); }},
    {"Icons/Redo.png", "png", [](const QString&) { return paintToolbarIcon(ToolbarGlyph::Redo, ICON_SIZE); }},
    {"Icons/ico_insert.png", "png", [](const QString&) { return paintToolbarIcon(ToolbarGlyph::Insert, ICON_SIZE); }},
    {"Icons/PlaceEndToEnd.png", "png",
     [](const QString&) { return paintToolbarIcon(ToolbarGlyph::PlaceEndToEnd, ICON_SIZE); }},
    {"Icons/ico_place.png", "png", [](const QString&) { return paintToolbarIcon(ToolbarGlyph::Place, ICON_SIZE); }},
    {"Icons/ico_addToScene.png", "png",
     [](const QString&) { return paintToolbarIcon(ToolbarGlyph::AddToScene, ICON_SIZE); }},
    {"Icons/ico_ToolSelect.png", "png",
     [](const QString&) { return paintToolbarIcon(ToolbarGlyph::ToolSelect, ICON_SIZE); }},
    {"Mouse/Mouse/cursor_none.png", "png", [](const QString&) { return paintBlankCursor(CURSOR_SIZE); }},
    {"Fonts/fonts.png", "png",
     [](const QString& fontFile) { return paintFontAtlas(fontFile, ATLAS_CELL_WIDTH, ATLAS_CELL_HEIGHT); }},
    {"PBR/ibl_brdf_lut.png", "png", [](const QString&) { return computeBrdfTable(BRDF_SIZE, BRDF_SAMPLES); }},
    {"Materials/MatCaps/RedClay.png", "png",
     [](const QString&) { return renderMatCap(MATCAP_SIZE, 0.55, 0.16, 0.09, 24.0); }},
    {"Images/light_hues.png", "png", [](const QString&) { return paintLightHues(LIGHT_HUES); }},
    {"scenes/Textures/Spectrum.png", "png", [](const QString&) { return paintSpectrum(256, 16); }},
    {"scenes/Textures/dark-wood-tile.jpg", "jpg", [](const QString&) { return paintWoodTile(512); }},
    {"scenes/Textures/BlueNoise.png", "png", [](const QString&) { return computeBlueNoise(64); }},
    {"scenes/Textures/MissingTexture.png", "png", [](const QString&) { return paintMissingTexture(64, 8); }},
};

const char* const SKY_PATH = "PBR/Newport_Loft_Ref.hdr";
const char* const LABELS_FLAG = "--labels";

// Returns false on any failure instead of stopping the program, so the caller can go on with the
// remaining images.
bool writeImage(const QImage& image, const QString& path, const char* format)
{
    // Painters report failure through a null image, for instance a palette path of no known shape.
    // Checking first means that no folder or file is created for it.
    if (image.isNull()) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
        return false;
    }
    // The writer does not create missing folders, so the file's parent path must exist before it
    // opens the file. An existing folder counts as success.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QImageWriter writer(path, format);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

// The family of the font in the file; empty when it cannot be read.
QString fontFamily(const QString& fontFile)
{
    // A font that cannot be loaded gets the id -1, for which Qt returns an empty family list;
    // calling front on that list would be invalid, hence the check below.
    const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(fontFile));
    return families.isEmpty() ? QString() : families.front();
}

bool writeSky(const QDir& output)
{
    const QString path = output.filePath(SKY_PATH);
    // The order matters: the folder must exist before the file is opened, and the sky is computed
    // only once that has succeeded. Both failures share the message below.
    if (QDir().mkpath(QFileInfo(path).path())
        && writeRadiance(path, SKY_WIDTH, SKY_WIDTH / 2, paintSkyEnvironment(SKY_WIDTH)))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

// Exit codes: 0 when every image was written, 1 when at least one failed, 2 for too few arguments.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER FONT_FILE [PALETTE_ICON...] [--labels LABELLED_ICON...]\n",
                     argv[0]);
        return 2;
    }
    // Painting needs no display; the offscreen platform keeps the build independent of one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this object is constructed, so the variable must be set before
    // it, and fonts can be loaded only after it. Qt may also take arguments it recognises out of
    // argc and argv, which are read further down.
    QGuiApplication application(argc, argv);

    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString fontFile = QString::fromLocal8Bit(argv[2]);
    bool written = writeSky(output);
    // The call stands left of && on purpose: with written first, one failure would short-circuit
    // and skip all later images. The loops below follow the same pattern.
    for (const GeneratedImage& image : IMAGES)
        written = writeImage(image.paint(fontFile), output.filePath(image.path), image.format) && written;
    int i = 3;
    // Stops at the flag or at the end of the arguments, leaving i on the flag if there is one. No
    // palette icons at all is valid.
    for (; i < argc && std::strcmp(argv[i], LABELS_FLAG) != 0; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        // The argument comes without the ":/" prefix: Primitives/Primitives/Box.png is painted as
        // :/Primitives/Primitives/Box.png and saved under the same relative path in the output
        // folder.
        written = writeImage(paintPaletteIcon(":/" + path, ICON_SIZE), output.filePath(path), "png") && written;
    }
    QStringList labelled;
    // The first ++i steps over the flag: with the flag at index 4 of 6 arguments, only index 5 is
    // collected. Without a flag i already equals argc, and the loop does not run.
    for (++i; i < argc; ++i)
        labelled.append(QString::fromLocal8Bit(argv[i]));
    // The names are passed together in one call, and the result is indexed by k below, so it must
    // hold one image per name in the same order.
    const std::vector<QImage> labels = paintLabelIcons(labelled, ICON_SIZE, fontFile);
    const QString family = fontFamily(fontFile);
    for (int k = 0; k < labelled.size(); ++k) {
        // A null pictogram means that none is drawn for this name, and the label of the same index
        // takes its place.
        const QImage pictogram = paintActionIcon(labelled[k], ICON_SIZE, family);
        written = writeImage(pictogram.isNull() ? labels[size_t(k)] : pictogram, output.filePath(labelled[k]), "png")
            && written;
    }
    // A failure shows only here, after all images have been tried, so one run reports every
    // problem and still leaves the other files written.
    return written ? 0 : 1;
}
