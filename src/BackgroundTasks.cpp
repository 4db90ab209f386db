/*
 * Reads scenes, tools and shader code on pool threads and sends what they give to the GUI thread
 * as untyped payloads, each with the command that tells its type. A record is released or created
 * raw at the emission, so from then on it belongs to the receiver. The import and read steps run
 * inside catch-all handlers, and the closing report or unblocking comes after them, so a failure
 * still reaches the interface. Scene reads also fill program-wide tables, which closeLoadLeftovers
 * empties before each attempt.
 */
#include "BackgroundTasks.h"

#include "Communicate.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "RegularFile.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/File/ImportFile.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/LoadProgress.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>

namespace {

std::unique_ptr<tav::Scene> newLoadTarget()
{
    auto scene = std::make_unique<tav::Scene>();
    scene->clearScene(false);
    return scene;
}

// The mesh keeps its size and place: the tool takes the element's denormalisation.
bool importObjScene(const std::string& path, tav::Scene& scene)
{
    // A null tool means that the import gave nothing, and the scene is left without a child.
    tav::Tool* tool = tav::importFile(path);
    if (!tool)
        return false;
    tool->setSelected(true);
    if (tav::Element* element = tool->element())
        tool->transform = element->denormalizationMatrix();
    scene.root->addChild(tool);
    return true;
}

// The pointer is taken by reference because a second attempt replaces the scene.
tav::LoadResult readSceneFile(const std::string& path, std::unique_ptr<tav::Scene>& scene)
{
    closeLoadLeftovers();
    tav::LoadResult result = tav::loadScene(*scene, path);
    if (!tav::elementErrorFlag)
        return result;
    // The retry starts from a new scene, so nothing half read in the first attempt is mixed into
    // the second.
    scene = newLoadTarget();
    // Both flags are set before the second read: the switch selects the other layout, and the
    // error flag must not carry over from the first attempt.
    tav::headerlessLayoutSwitch = false;
    tav::elementErrorFlag = false;
    Communicate::instance().log("Try to load using different format...", Communicate::Warning);
    // The first attempt may have left chunks and references that belong to the discarded scene.
    closeLoadLeftovers();
    // This result is final; there is no third attempt.
    return tav::loadScene(*scene, path);
}

// A damaged file of which nothing could be read counts as one that could not be read.
tav::LoadResult keptSomething(tav::LoadResult result, const tav::Scene& scene)
{
    // Tool-box entries count as content too, so a damaged file with an empty tree but some entries
    // stays Incomplete.
    const bool empty = scene.root->children.empty() && tav::toolBoxEntries.empty();
    return result == tav::LoadResult::Incomplete && empty ? tav::LoadResult::Failed : result;
}

void showReadProgress(int64_t read, int64_t size)
{
    // The lower bound of 1 avoids dividing by zero for an empty file, and the cap holds if more is
    // read than the stated size. Reading 512 of 2048 bytes shows 25.
    tav::fileLoadPercent.store(int(std::min<int64_t>(100, read * 100 / std::max<int64_t>(1, size))));
}

// A layer's code file is held to the bound of a layer file's XML.
constexpr int64_t MAX_GLSL_FILE_BYTES = int64_t(64) << 20;

// Read whole as a layer's code, line ends as "\n"; false, with the reason logged, when it is no
// regular file of at most MAX_GLSL_FILE_BYTES or cannot be read.
bool readGLSLFile(const QString& path, QString& code)
{
    QByteArray bytes;
    // On a refusal the caller's text is left untouched, so a fresh record keeps its empty code.
    const tav::FileRefusal refusal = tav::readRegularFile(path, MAX_GLSL_FILE_BYTES, bytes, showReadProgress);
    if (refusal != tav::FileRefusal::None) {
        Communicate::instance().log(path + " " + tav::refusalText(refusal, MAX_GLSL_FILE_BYTES)
                                        + ": the shader layer stays as it was.",
                                    Communicate::Warning);
        return false;
    }
    code = QString::fromUtf8(bytes.replace("\r\n", "\n"));
    return true;
}

void readShaderCodeFile(ShaderCodeFileResult& record)
{
    // Each kind gathers its code texts here, so the include files they name can be read in one
    // place below.
    std::vector<std::string> codes;
    switch (record.kind) {
    case ShaderCodeFileResult::LayerXML:
        record.xml = tav::ShaderLayer::readXML(record.path, showReadProgress);
        codes = record.xml->codeTexts();
        break;
    case ShaderCodeFileResult::ObjectShaderXML:
        record.xml = tav::ObjectShader::readXML(record.path, showReadProgress);
        codes = record.xml->codeTexts();
        break;
    case ShaderCodeFileResult::LayerGLSL:
        record.glslOpened = readGLSLFile(QString::fromStdString(record.path), record.glslCode);
        codes.push_back(record.glslCode.toStdString());
        break;
    }
    // Done while still on the worker, so the first build on the GUI thread finds the include texts
    // already read.
    record.includes = tav::readNamedIncludeFiles(codes);
}

void reportScene(std::unique_ptr<SceneLoadResult> record)
{
    // Delivery is queued, so the record must outlive this function; release gives it up to the
    // receiver.
    emit Communicate::instance().DoneThread(record.release(), SceneLoaded);
}

} // namespace

void closeLoadLeftovers()
{
    // Not to be called between a successful read and its finishing step, which still needs the
    // chunks and tables. That is why loadSceneTask does not end with it.
    tav::PendingPayloads::instance().closeChunkStreams();
    tav::toolBoxEntries.clear();
    tav::pendingLayerChannelRefs.clear();
    tav::pendingObjectShaderChannelRefs.clear();
    tav::pendingLayerIncludeRefs.clear();
    tav::pendingObjectShaderVertexIncludeRefs.clear();
    tav::pendingObjectShaderFragmentIncludeRefs.clear();
}

void loadSceneTask(const QFileInfo& file, const QString& name, bool append)
{
    // Created outside the try block so that the handler can still fill it in and report it.
    auto record = std::make_unique<SceneLoadResult>();
    record->file = file;
    record->append = append;
    // The suffix is compared in lower case, so ".OBJ" goes through the importer too.
    record->fromObj = file.suffix().toLower() == "obj";
    const std::string path = name.toStdString();
    try {
        std::unique_ptr<tav::Scene> scene = newLoadTarget();
        if (record->fromObj)
            record->result = importObjScene(path, *scene) ? tav::LoadResult::Loaded : tav::LoadResult::Failed;
        else
            record->result = keptSomething(readSceneFile(path, scene), *scene);
        // An Incomplete scene is handed over as well; a failed one is destroyed here with the
        // local pointer.
        if (record->result != tav::LoadResult::Failed)
            record->scene = std::move(scene);
    } catch (...) {
        record->scene.reset();
        record->result = tav::LoadResult::Failed;
        Communicate::instance().log(QString("Cannot load '%1'").arg(name), Communicate::Error);
    }
    // Reached after success and failure alike, so each load that gets this far sends one report.
    reportScene(std::move(record));
}

void loadToolTask(const QString& file, uiToolBox* toolbox)
{
    // The record is sent even when its tool stays null, so the receiver learns that the load has
    // ended.
    auto* record = new ToolLoadResult{toolbox, nullptr};
    try {
        tav::Scene::instance();
        record->tool = tav::importFile(file.toStdString());
    } catch (...) {
        record->tool = nullptr;
    }
    emit Communicate::instance().DoneThread(record, ToolLoaded);
}

void loadCustomToolsTask(const std::deque<std::string>& filenames, const std::function<void()>& done)
{
    // The handler sits inside the loop, so one unreadable file is skipped and the rest still load.
    for (const std::string& name : filenames) {
        try {
            if (tav::Tool* tool = tav::importFile(name))
                emit Communicate::instance().DoneThread(tool, CustomToolLoaded);
        } catch (...) {
            continue;
        }
    }
    // Runs on the pool thread, after the last tool has been emitted.
    done();
}

void loadAssetTask(const std::string& path, uiToolBox* toolbox)
{
    try {
        // A null tool sends no report; the caller then sees only the block being lifted.
        if (tav::Tool* tool = tav::importFile(path))
            emit Communicate::instance().DoneThread(new AssetLoadResult{tool, path, toolbox}, AssetLoaded);
    } catch (...) {
        Communicate::instance().log(QString("Cannot load '%1'").arg(QString::fromStdString(path)), Communicate::Error);
    }
    // Emitted after AssetLoaded, so queued delivery hands over the tool before the interface is
    // free again.
    emit Communicate::instance().BlockAllActions(false, "");
}

void readShaderCodeFileTask(std::unique_ptr<ShaderCodeFileResult> record)
{
    tav::fileLoadPercent.store(0);
    try {
        readShaderCodeFile(*record);
    } catch (...) {
        // Partial results are dropped, but the path and target stay in the record, so the receiver
        // can still tell which request failed.
        record->xml.reset();
        record->glslOpened = false;
        Communicate::instance().log(QString::fromStdString("Cannot load '" + record->path + "'"), Communicate::Error);
    }
    // Reset on both paths and before the report, so no stale percentage remains once the receiver
    // runs.
    tav::fileLoadPercent.store(-1);
    emit Communicate::instance().DoneThread(record.release(), ShaderCodeRead);
}

// A runnable from QRunnable::create deletes itself after running, so the pool needs no cleanup
// here.
void startTask(std::function<void()> body) { QThreadPool::globalInstance()->start(QRunnable::create(std::move(body))); }
