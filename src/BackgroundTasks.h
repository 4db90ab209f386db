#pragma once

// The loads that run on Qt's global thread pool while the interface is blocked: a scene, a tool
// for a tool box, a set of custom tool files, an asset of the asset library, a shader layer's or an
// object shader's file. A task builds new objects only; it hands them to the
// GUI thread through Communicate::DoneThread, whose receiver (MainWindow::FinalizeThread) moves
// them into the scene, the tool boxes or the tool panel and lifts the block.

#include "Math/Matrix3.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Scene/File/Records/ShaderCodeXML.h"
#include "Scene/File/SceneReader.h"

#include <QFileInfo>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class uiToolBox;
namespace tav {
class Scene;
class ShaderLayer;
class Tool;
} // namespace tav

// The int argument of Communicate::DoneThread, telling the type of its payload.
enum ThreadCommand : int {
    SceneLoaded = 0,      // SceneLoadResult
    ToolLoaded = 1,       // ToolLoadResult
    ToolCaptured = 2,     // CaptureResult (MeshCapture.h)
    CustomToolLoaded = 3, // one tav::Tool*, never null
    AssetLoaded = 4,      // AssetLoadResult
    ShaderCodeRead = 5,   // ShaderCodeFileResult
};

// A scene load's outcome. Without a scene nothing of the file was kept: the load failed (the reader
// has told why) and the finishing step only restores the state before it.
struct SceneLoadResult {
    QFileInfo file;
    std::unique_ptr<tav::Scene> scene;
    bool fromObj = false;
    bool append = false;
    // Incomplete: what was read before the damage is kept, but the file is not made the current one.
    tav::LoadResult result = tav::LoadResult::Failed;
};

struct ToolLoadResult {
    uiToolBox* toolbox = nullptr;
    tav::Tool* tool = nullptr; // null when the import gave nothing
};

struct AssetLoadResult {
    tav::Tool* tool = nullptr;
    std::string name; // the asset file's absolute path
    uiToolBox* toolbox = nullptr;
};

// A file of shader code read for the layer or the object shader that the user loads it into. The
// worker reads only the path and fills the file's part; the target is touched on the GUI thread
// alone, the layer found again in its group by its address.
struct ShaderCodeFileResult {
    enum Kind { LayerXML, LayerGLSL, ObjectShaderXML };
    Kind kind = LayerXML;
    std::string path;
    int group = 0;
    const tav::ShaderLayer* layer = nullptr;
    tav::Tool* tool = nullptr;
    // The XML kinds; not valid when the file was refused, which the reader has told.
    std::unique_ptr<tav::ShaderCodeXMLReader> xml;
    // LayerGLSL: the code, when the file could be opened.
    bool glslOpened = false;
    QString glslCode;
    // The include files the code names, for its first build.
    tav::IncludeTexts includes;
};

// Empties what a scene read leaves for its finishing step: the kept chunks, the tool-box entries
// and the reference tables of shader layers and object shaders. Before every read and once the
// load has finished or failed, so nothing of one file reaches the next.
void closeLoadLeftovers();

// Task bodies; each runs once on a pool thread and reports through DoneThread. A task that throws
// reports as one that loaded nothing.
// Reads the scene file (an ".obj" through the importer) into a new scene, once more in the older
// element layout when the first read met an element it did not know.
void loadSceneTask(const QFileInfo& file, const QString& name, bool append);
void loadToolTask(const QString& file, uiToolBox* toolbox);
// One CustomToolLoaded per file that gives a tool; then calls done, which must reach the GUI thread
// after those reports.
void loadCustomToolsTask(const std::deque<std::string>& filenames, const std::function<void()>& done);

// Imports the asset file (its absolute path, read from the asset library under its mutex when the
// user chose it, since a scan may be growing the list) and reports a tool it gives as an
// AssetLoadResult; then, in every case, lifts the block the caller raised.
void loadAssetTask(const std::string& path, uiToolBox* toolbox);

// Reads the record's file with its progress shown, and reports the record.
void readShaderCodeFileTask(std::unique_ptr<ShaderCodeFileResult> record);

// Runs the body on the global thread pool; nobody waits for it.
void startTask(std::function<void()> body);
