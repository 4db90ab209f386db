// The settings file.
//
// Contents
//   1. The layout: the version, the tables of paths and lists
//   2. Reading (each element applied by its own function)
//   3. Writing
//   4. Asking for the remesher
//
// Attribute numbers are read as TinyXML2 reads them (the leading number of the text, the default
// when there is none), except the version, SDF iterations and reflection rays, which must be whole
// decimal numbers (0 otherwise).

#include "SettingsFile.h"

#include "Communicate.h"
#include "DataFolder.h"
#include "Math/Matrix3.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/FrameCap.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Settings.h"
#include "Scene/File/Records/ReplacingFileStream.h"

#include <QFile>
#include <QFileDialog>
#include <QString>

#include <tinyxml2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// ---- 1. The layout ------------------------------------------------------------------------------

// The version the writer writes, and the one whose files keep the three shader folders in one.
constexpr int32_t SETTINGS_VERSION = 20250326;
// Compared with == and > in readPaths: a file with a lower version, or without a readable one
// (taken as 0), has its three shader folder entries ignored, and those paths keep their values.
constexpr int32_t SHARED_SHADER_FOLDER_VERSION = 20191111;
// A settings file holds a few kilobytes; anything far larger is not one.
constexpr qint64 MAX_SETTINGS_BYTES = qint64(16) << 20;
constexpr double HALF_PI = 1.5707963267948966;
// The GUI zoom (1 / uiScale) stays within these.
constexpr float MIN_UI_ZOOM = 1.0f;
// The largest zoom gives the smallest uiScale, 1 / 4 = 0.25.
constexpr float MAX_UI_ZOOM = 4.0f;

// Ties an element name under "Paths" to the global string it fills. readPaths and writeDocument
// walk the same table, so a new row is both loaded and saved. The pointer refers to a global and
// owns nothing.
struct PathEntry {
    const char* element;
    std::string* path;
    // Stored apart from files after SHARED_SHADER_FOLDER_VERSION, in one "Shaders" entry by it.
    bool shaderFolder;
};

// In the writer's order.
const PathEntry PATHS[] = {
    {"Scenes", &scenesPath, false},
    {"Objects", &objectsPath, false},
    {"Textures", &texturesPath, false},
    {"Sounds", &soundsPath, false},
    {"GlslInclude", &glslIncludePath, false},
    {"Alphas", &alphasPath, false},
    {"PreShaders", &preShadersPath, true},
    {"PostShaders", &postShadersPath, true},
    {"FinalShaders", &finalShadersPath, true},
    {"ObjectShaders", &objectShadersPath, false},
    {"RenderImages", &renderImagesPath, false},
    {"InstantMeshes", &instantMeshesPath, false},
};

// Ties a list element to its global deque, for readList and writeList alike. Renaming a prefix
// here makes the entries of existing files unreachable.
struct ListEntry {
    const char* element;
    // Entry i is the child named prefix + i.
    const char* prefix;
    std::deque<std::string>* list;
};

const ListEntry LISTS[] = {
    {"RecentFiles", "File", &recentFiles},
    {"AssetFolders", "Folder", &assetFolders},
};

Communicate& bus() { return Communicate::instance(); }

// ---- 2. Reading ---------------------------------------------------------------------------------

// Qt's whole-text decimal conversion: 0 unless the text is a number.
int32_t wholeNumber(const XMLElement& element, const char* attribute)
{
    // A missing attribute gives a null pointer and so 0. Text with trailing characters also gives
    // 0: "12abc" is 0 here, where leadingInt gives 12.
    const char* text = element.Attribute(attribute);
    return text ? QString::fromUtf8(text).toInt() : 0;
}

int leadingInt(const XMLElement& element, const char* attribute, int fallback)
{
    // The query writes to value only when it succeeds, so both a missing attribute and text
    // without a leading number return the fallback.
    int value = fallback;
    element.QueryIntAttribute(attribute, &value);
    return value;
}

void readFrameCap(const XMLElement& fps)
{
    // An FPS element without a readable "cap" switches the cap off, while a missing FPS element
    // leaves it alone.
    CAP_FPS = leadingInt(fps, "cap", 0) != 0;
    // A missing rate leaves the one in force; a given one is held to a rate with a redraw interval.
    double max = 0.0;
    // Text that is not a number reports a different error from a missing attribute, so it passes
    // this test and reaches boundedFrameRate as 0, with the rate in force as the second argument.
    if (fps.QueryDoubleAttribute("max", &max) != tinyxml2::XML_NO_ATTRIBUTE)
        FPS_MAX = boundedFrameRate(float(max), FPS_MAX);
}

// The turntable camera keeps only the heading and the tilt of the orientation it finds.
void readCamera(const XMLElement& cameraElement)
{
    // The mode belongs to the view's camera, so the main view must exist before the settings are
    // loaded; without it the entry is ignored.
    if (!tav::mainView)
        return;
    tav::ViewCamera& camera = tav::mainView->camera;
    const int type = leadingInt(cameraElement, "type", 0);
    // Modes other than 1 are stored as they come and leave yaw, pitch and orientation untouched.
    if (type != 1) {
        camera.mode = type;
        return;
    }
    // o points into the camera's own matrix, so both angles have to be taken from it before the
    // orientation is assigned below. The indices match the matrices built there: elements 6 and 0
    // of heading are the sine and cosine of yaw, elements 5 and 4 of tilt those of pitch.
    const double* o = camera.orientation.m;
    camera.yaw = std::atan2(o[6], o[0]);
    // The clamp stops the tilt at straight up or down: an angle of 2.0 becomes about 1.571.
    camera.pitch = std::clamp(std::atan2(o[5], o[4]), -HALF_PI, HALF_PI);
    camera.mode = 1;
    const double cy = std::cos(camera.yaw), sy = std::sin(camera.yaw);
    const double cp = std::cos(camera.pitch), sp = std::sin(camera.pitch);
    dmat3 heading{{cy, 0, -sy, 0, 1, 0, sy, 0, cy}};
    const dmat3 tilt{{1, 0, 0, 0, cp, sp, 0, -sp, cp}};
    // Rebuilding the matrix from the two angles keeps it in agreement with yaw and pitch; any roll
    // in the old orientation is lost here.
    camera.orientation = dmat3MulAssign(heading, tilt);
}

void readUiScale(const XMLElement& scale)
{
    if (!mainWidget)
        return;
    // Without a readable "auto", automatic scaling is on.
    mainWidget->autoScaleUI = leadingInt(scale, "auto", 1) != 0;
    // A missing or unreadable value stays 0, which the clamp raises to a zoom of 1.
    float zoom = 0.0f;
    scale.QueryFloatAttribute("value", &zoom);
    // The file holds the zoom and the widget its inverse: "2.5" gives a uiScale of 0.4, and "10"
    // is held to 4 and gives 0.25. The finite test comes first because std::clamp would let a NaN
    // through. The lower limit also rules out a division by zero.
    mainWidget->uiScale = 1.0f / (std::isfinite(zoom) ? std::clamp(zoom, MIN_UI_ZOOM, MAX_UI_ZOOM) : MIN_UI_ZOOM);
}

// A missing element or attribute keeps the current path, but an attribute that is present and
// empty clears it.
void readPath(const XMLElement& paths, const char* element, std::string& path)
{
    const XMLElement* entry = paths.FirstChildElement(element);
    if (const char* text = entry ? entry->Attribute("path") : nullptr)
        path = text;
}

void readPaths(const XMLElement& paths, int32_t version)
{
    for (const PathEntry& entry : PATHS)
        if (!entry.shaderFolder || version > SHARED_SHADER_FOLDER_VERSION)
            readPath(paths, entry.element, *entry.path);
    // Files of this version have one folder for three settings, so the same "Shaders" entry is
    // read into each of the shader paths. The loop above has skipped them for this version.
    if (version == SHARED_SHADER_FOLDER_VERSION)
        for (const PathEntry& entry : PATHS)
            if (entry.shaderFolder)
                readPath(paths, "Shaders", *entry.path);
}

// Children prefix + 0, 1, ... up to the first missing one; a child without a path is passed over.
void readList(const XMLElement& element, const ListEntry& entry)
{
    // Numbering has to be without gaps: with File0, File1 and File3, reading ends at the missing
    // File2 and File3 is not loaded.
    for (int i = 0;; ++i) {
        const std::string name = entry.prefix + std::to_string(i);
        const XMLElement* child = element.FirstChildElement(name.c_str());
        if (!child)
            return;
        // Entries are appended in file order behind whatever the list already holds, so loading
        // twice in one run would add them twice.
        if (const char* path = child->Attribute("path"))
            entry.list->push_back(path);
    }
}

void readRoot(const XMLElement& root)
{
    const XMLElement* versionElement = root.FirstChildElement("Version");
    // The version is settled first because readPaths depends on it. Elements are looked up by
    // name, so their order in the file does not matter.
    const int32_t version = versionElement ? wholeNumber(*versionElement, "value") : 0;
    tav::Rendering& rendering = tav::Rendering::instance();
    if (const XMLElement* e = root.FirstChildElement("FPS"))
        readFrameCap(*e);
    if (const XMLElement* e = root.FirstChildElement("Camera"))
        readCamera(*e);
    // An element that is present without a whole number sets 0; a missing element keeps the
    // current value. The reflection rays below follow the same rule.
    if (const XMLElement* e = root.FirstChildElement("SDFIterations"))
        rendering.SDFIterations = wholeNumber(*e, "value");
    if (const XMLElement* e = root.FirstChildElement("SSRRays"))
        rendering.SSRRays = wholeNumber(*e, "value");
    if (const XMLElement* e = root.FirstChildElement("UIScale"))
        readUiScale(*e);
    // An element without a readable value turns the handles on.
    if (const XMLElement* e = root.FirstChildElement("ShowHandles"))
        rendering.ShowHandles = leadingInt(*e, "value", 1) != 0;
    if (const XMLElement* e = root.FirstChildElement("Paths"))
        readPaths(*e, version);
    for (const ListEntry& entry : LISTS)
        if (const XMLElement* e = root.FirstChildElement(entry.element))
            readList(*e, entry);
    if (const XMLElement* e = root.FirstChildElement("Bookmarks"))
        if (const char* paths = e->Attribute("paths"))
            fileDialogBookmarks = paths;
}

// ---- 3. Writing ---------------------------------------------------------------------------------

class SettingsWriter {
public:
    // The document owns the elements it creates, root included, so the pointers are valid as long
    // as the writer lives.
    SettingsWriter() : root(document.NewElement("Vandrelis")) { document.InsertEndChild(root); }

    // Appends a new, empty element under the given parent, or under root without one, and returns
    // it so that the caller can set attributes or add children. The order of calls is the order in
    // the file.
    XMLElement* add(const char* name, XMLElement* parent = nullptr)
    {
        XMLElement* element = document.NewElement(name);
        (parent ? parent : root)->InsertEndChild(element);
        return element;
    }

    void addValue(const char* name, int32_t value) { add(name)->SetAttribute("value", value); }

    // Qt's general format with six significant digits.
    static std::string number(double value) { return QString::number(value, 'g', 6).toStdString(); }

    // Must stay declared before root: members are initialized in declaration order, and root's
    // initializer already calls document.NewElement.
    XMLDocument document;
    XMLElement* root;
};

void writeList(SettingsWriter& writer, const ListEntry& entry)
{
    // An empty list leaves no element in the file.
    if (entry.list->empty())
        return;
    XMLElement* element = writer.add(entry.element);
    // Counting from 0 without gaps is what readList relies on to find the end.
    for (size_t i = 0; i < entry.list->size(); ++i) {
        const std::string name = entry.prefix + std::to_string(i);
        writer.add(name.c_str(), element)->SetAttribute("path", (*entry.list)[i].c_str());
    }
}

void writeDocument(SettingsWriter& writer)
{
    const tav::Rendering& rendering = tav::Rendering::instance();
    // Being above SHARED_SHADER_FOLDER_VERSION, this number makes readPaths expect the separate
    // shader folders written below.
    writer.addValue("Version", SETTINGS_VERSION);
    XMLElement* fps = writer.add("FPS");
    fps->SetAttribute("cap", CAP_FPS ? 1 : 0);
    fps->SetAttribute("max", SettingsWriter::number(FPS_MAX).c_str());
    // Without a main view the mode is written as 0.
    writer.add("Camera")->SetAttribute("type", tav::mainView ? tav::mainView->camera.mode : 0);
    XMLElement* scale = writer.add("UIScale");
    scale->SetAttribute("auto", mainWidget && !mainWidget->autoScaleUI ? 0 : 1);
    // Writes the zoom, the inverse of uiScale, as readUiScale expects. Six digits hide the float's
    // rounding: a uiScale of 0.4f gives 2.49999996, written as "2.5".
    scale->SetAttribute("value", SettingsWriter::number(1.0 / (mainWidget ? mainWidget->uiScale : 1.0f)).c_str());
    writer.addValue("SDFIterations", rendering.SDFIterations);
    writer.addValue("SSRRays", rendering.SSRRays);
    writer.addValue("ShowHandles", rendering.ShowHandles ? 1 : 0);
    XMLElement* paths = writer.add("Paths");
    for (const PathEntry& entry : PATHS)
        writer.add(entry.element, paths)->SetAttribute("path", entry.path->c_str());
    for (const ListEntry& entry : LISTS)
        writeList(writer, entry);
    writer.add("Bookmarks")->SetAttribute("paths", fileDialogBookmarks.c_str());
}

} // namespace

void loadSettings()
{
    QFile file(QString::fromStdString(settingsFilePath));
    if (!file.exists()) {
        bus().log("No settings file yet: the settings keep their defaults.", Communicate::Information);
        return;
    }
    // The size is checked before opening, so an oversized file is not read into memory; exactly 16
    // MiB still passes.
    if (file.size() > MAX_SETTINGS_BYTES || !file.open(QIODevice::ReadOnly)) {
        bus().log("Cannot read the settings file " + file.fileName() + ": the settings keep their defaults.",
                  Communicate::Warning);
        return;
    }
    const QByteArray bytes = file.readAll();
    XMLDocument document;
    // An empty file fails here too, since TinyXML2 reports an empty document as an error.
    if (document.Parse(bytes.constData(), size_t(bytes.size())) != tinyxml2::XML_SUCCESS) {
        bus().log("The settings file " + file.fileName() + " is not readable XML (" + document.ErrorStr()
                      + "): the settings keep their defaults.",
                  Communicate::Warning);
        return;
    }
    // The next save writes the other root, because saveSettings builds its document from scratch;
    // elements that readRoot does not know are not carried over.
    const XMLElement* root = document.FirstChildElement("Tarvisel");
    if (!root)
        root = document.FirstChildElement("Vandrelis");
    if (!root) {
        bus().log("The settings file " + file.fileName() + " holds no settings: the settings keep their defaults.",
                  Communicate::Warning);
        return;
    }
    readRoot(*root);
}

bool saveSettings()
{
    // The whole document is built and printed in memory before the file stream is created.
    SettingsWriter writer;
    writeDocument(writer);
    tinyxml2::XMLPrinter printer;
    writer.document.Print(&printer);
    tav::ReplacingFileStream file(settingsFilePath);
    // CStrSize counts the terminating zero, which must not end up in the file.
    file.stream().write(printer.CStr(), std::streamsize(printer.CStrSize() - 1));
    if (file.commit())
        return true;
    bus().log(QString::fromStdString("Cannot save " + settingsFilePath), Communicate::Error);
    return false;
}

// ---- 4. Asking for the remesher -----------------------------------------------------------------

bool chooseInstantMeshesPath()
{
    QFile known(QString::fromStdString(instantMeshesPath));
    // An empty path is ruled out before trying to open it. Opening serves just as a test; the
    // QFile closes itself on return.
    if (!instantMeshesPath.empty() && known.open(QIODevice::ReadOnly))
        return true;
    const QString chosen =
        QFileDialog::getOpenFileName(mainWindowWidget, "Open Instant Meshes", "", "Instant Meshes(Instant*Meshes*)");
    // A cancelled dialog returns an empty string; the old path is kept and nothing is saved.
    if (chosen.isEmpty()) {
        bus().log("Instant Meshes does not exist!", Communicate::Error);
        return false;
    }
    // Set before saving, because writeDocument takes the path from this global. The choice holds
    // for the running program whatever the save returns.
    instantMeshesPath = chosen.toStdString();
    saveSettings();
    return true;
}
