#include "Scene/File/SceneReader.h"

#include "Assert.h"
#include "Communicate.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/File/LoadedToolRepair.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/LoadProgress.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneFraming.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Scene/Tools/ToolFactory.h"

#include <QString>

#include <algorithm>
#include <unordered_set>

namespace tav {

namespace {

// From this version toolbox transforms are mat34 doubles; before it they are float 4x4 rows, and
// the tools that top a group in the scene have their pivot mirrored in Y after loading.
constexpr int32_t DOUBLE_TRANSFORM_VERSION = 20181221;
constexpr int64_t FLOAT_TRANSFORM_BYTES = 64;
constexpr int64_t DOUBLE_TRANSFORM_BYTES = 96;
// Before this version swept elements store no normalisation: they take their axis curve's.
constexpr int32_t SWEPT_NORMALISATION_VERSION = 20190731;
// Files from this version on store the SDF tools' priorities and brackets.
constexpr int32_t SDF_PRIORITIES_VERSION = 20230711;
const char* const WEB_ADDRESS = "https://www.vandrelis.org";

void report(const QString& text, int level) { Communicate::instance().log(text, level); }

// How reading the chunks ended.
enum class Outcome {
    Complete,
    Truncated,    // the data ends inside a chunk or record
    Damaged,      // a size no well-formed file holds
    Refused,      // newer than this reader
    ElementError, // an element record of unknown kind
    NotAScene,    // empty, cut inside its header, or no chunk of tools or elements where one must be
};

bool readToolBoxTransform(FileInput& in, mat34& transform)
{
    if (sceneFileVersion < DOUBLE_TRANSFORM_VERSION)
        return readFloatTransform(in, transform, FloatMatrixOrder::Rows);
    in >> transform;
    return !in.failed();
}

mat34 halfScale()
{
    mat34 transform;
    for (int axis = 0; axis < 3; ++axis)
        transform.m[4 * axis] = 0.5;
    return transform;
}

// Row 1 of the pivot negated: the Y mirror older files need.
void mirrorPivotInY(Tool& tool)
{
    for (int k = 0; k < 4; ++k)
        tool.pivot.m[3 * k + 1] = -tool.pivot.m[3 * k + 1];
}

// A revolution keeps only the axial part of the curve's offset, so it stays centred on its axis.
void takeNormalisationFromAxis(Element& element)
{
    const int kind = element.Type();
    if (kind != ElementKindRevoluton && kind != ElementKindTube && kind != ElementKindSolidTube)
        return;
    const Curve* axis = static_cast<AxisSection&>(element).axis.object;
    if (!axis)
        return;
    element.normOffset = kind == ElementKindRevoluton ? vec3(0.0f, 0.0f, axis->normOffset.z) : axis->normOffset;
    element.normScale = axis->normScale;
}

class SceneReader {
public:
    SceneReader(Scene& target, FileInput& in) : target(target), in(in) {}

    LoadResult read();

private:
    Outcome readChunks();
    Outcome readChunk(const ChunkHeader& header);
    Outcome readGroup(const SceneChunk& chunk, int64_t payload);
    Outcome readToolRecord(uint32_t groupTag, const mat34& transform, bool groupTop);
    Outcome readElements(int64_t payload);
    Outcome keepPayload(PayloadKind kind, int64_t payload, bool cut);
    void placeGroupTop(Tool* tool, uint32_t groupTag, const mat34& transform);
    void reportProgress() const;
    void discardAll();
    void finish();
    void registerTools();
    // Destroys the elements no kept tool uses and counts them in deleted; answers those in use.
    std::unordered_set<Element*> sweepElements(int& deleted);

    Scene& target;
    FileInput& in;
    // One entry per tool record, null for a record skipped; positions are stream indices.
    std::vector<Tool*> tools;
    // One handle per element record, empty when nothing was built; positions are element indices.
    std::vector<Shared<Element>> elements;
    std::vector<Tool*> oldPivots;
    bool readGroups = false;
    bool readElementChunk = false;
};

LoadResult SceneReader::read()
{
    const Outcome outcome = readChunks();
    if (outcome == Outcome::NotAScene)
        report(in.limit() == 0 ? "File is empty - nothing loaded" : "File is not a scene - nothing loaded",
               Communicate::Error);
    if (outcome == Outcome::Refused || outcome == Outcome::ElementError || outcome == Outcome::NotAScene) {
        discardAll();
        return LoadResult::Failed;
    }
    finish();
    if (outcome == Outcome::Complete)
        return LoadResult::Loaded;
    report(outcome == Outcome::Truncated ? "File is truncated - scene incomplete"
                                         : "File is damaged - scene incomplete",
           1);
    return LoadResult::Incomplete;
}

// Every file the program wrote opens with its header or, before headers, with a tool group or the
// elements chunk, and holds at least one of those: without them the bytes are no scene, and the
// scene in hand must stay. Option chunks alone make no scene either.
Outcome SceneReader::readChunks()
{
    ChunkHeader header;
    for (bool first = true, firstContent = true;; first = false) {
        const HeaderRead headerRead = readChunkHeader(in, header);
        if (headerRead == HeaderRead::Cut && firstContent)
            return Outcome::NotAScene;
        if (headerRead == HeaderRead::Cut)
            return Outcome::Truncated;
        if (headerRead == HeaderRead::End && !readGroups && !readElementChunk)
            return Outcome::NotAScene;
        // Every writer ends the tools with the elements chunk: without it the file was cut.
        if (headerRead == HeaderRead::End)
            return readGroups && !readElementChunk ? Outcome::Truncated : Outcome::Complete;
        // Every header sets the version of what follows, also one that repeats.
        const bool isHeader = header.tag == HEADER_TAG;
        if (isHeader)
            sceneFileVersion = header.size;
        if (first) {
            report("File Version " + QString::number(sceneFileVersion), Communicate::Information);
            if (sceneFileVersion > CURRENT_SCENE_FILE_VERSION) {
                report(QString("Version not supported! Update to latest Vandrelis : ") + WEB_ADDRESS,
                       Communicate::Information);
                return Outcome::Refused;
            }
        }
        if (isHeader)
            continue;
        if (firstContent && !findSceneChunk(header.tag))
            return Outcome::NotAScene;
        firstContent = false;
        const Outcome outcome = readChunk(header);
        if (outcome != Outcome::Complete)
            return outcome;
        reportProgress();
    }
}

void SceneReader::reportProgress() const
{
    fileLoadPercent.store(int(in.position() * 100 / std::max<int64_t>(1, in.limit())));
}

// A chunk of a tag no writer emits consumes only its header; the next chunk header follows at once.
// A header no writer can emit (a zero tag, or a size below the header's own bytes) is no chunk:
// the rest is damage, such as the zeros a crash leaves at a file's end, and is not walked through.
Outcome SceneReader::readChunk(const ChunkHeader& header)
{
    int64_t payload = declaredPayload(header.size);
    if (header.tag == 0 || payload < 0)
        return Outcome::Damaged;
    const SceneChunk* chunk = findSceneChunk(header.tag);
    if (!chunk)
        return Outcome::Complete;
    const bool cut = payload > in.bytesLeft();
    if (cut)
        payload = in.bytesLeft();

    Outcome outcome = Outcome::Complete;
    switch (chunk->role) {
    case ChunkRole::ToolBoxGroup:
    case ChunkRole::SceneGroup:
        readGroups = true;
        outcome = readGroup(*chunk, payload);
        break;
    case ChunkRole::Elements:
        readElementChunk = true;
        outcome = readElements(payload);
        break;
    case ChunkRole::Option: outcome = keepPayload(chunk->payload, payload, cut); break;
    }
    return outcome == Outcome::Complete && cut ? Outcome::Truncated : outcome;
}

// Tool records are read by their content, which may run a few bytes past the group's declared
// size (older files); the size only bounds the loop.
Outcome SceneReader::readGroup(const SceneChunk& chunk, int64_t payload)
{
    mat34 transform = halfScale();
    if (chunk.role == ChunkRole::ToolBoxGroup) {
        if (!readToolBoxTransform(in, transform))
            return Outcome::Truncated;
        payload -= sceneFileVersion >= DOUBLE_TRANSFORM_VERSION ? DOUBLE_TRANSFORM_BYTES : FLOAT_TRANSFORM_BYTES;
    }
    const int64_t start = in.position();
    for (bool groupTop = true; !in.atEnd() && in.position() - start < payload; groupTop = false) {
        const Outcome outcome = readToolRecord(chunk.tag, transform, groupTop);
        if (outcome != Outcome::Complete)
            return outcome;
        reportProgress();
    }
    return Outcome::Complete;
}

Outcome SceneReader::readToolRecord(uint32_t groupTag, const mat34& transform, bool groupTop)
{
    ChunkHeader header;
    if (readChunkHeader(in, header) != HeaderRead::Read)
        return Outcome::Truncated;
    const int64_t payload = declaredPayload(header.size);
    if (payload < 0)
        return Outcome::Damaged;
    const bool cut = payload > in.bytesLeft();
    Tool* tool = tav::readToolRecord(in, header.tag, int32_t(payload));
    if (cut || in.failed()) {
        delete tool; // its links are unresolved: nothing else refers to it
        return Outcome::Truncated;
    }
    tools.push_back(tool);
    if (tool && groupTop)
        placeGroupTop(tool, groupTag, transform);
    return Outcome::Complete;
}

void SceneReader::placeGroupTop(Tool* tool, uint32_t groupTag, const mat34& transform)
{
    if (!tool->isSelected()) {
        toolBoxEntries.push_back(ToolBoxEntry{transform, int32_t(groupTag), tool});
        return;
    }
    if (sceneFileVersion < DOUBLE_TRANSFORM_VERSION)
        oldPivots.push_back(tool);
    target.root->addChild(tool);
}

Outcome SceneReader::readElements(int64_t payload)
{
    const int64_t start = in.position();
    while (!in.atEnd() && in.position() - start < payload) {
        Element* element = readElement(in);
        if (elementErrorFlag || in.failed()) {
            delete element;
            return elementErrorFlag ? Outcome::ElementError : Outcome::Truncated;
        }
        elements.emplace_back(element);
        reportProgress();
    }
    return Outcome::Complete;
}

// A payload the file cuts short is not kept: its reader would take the missing bytes for data.
Outcome SceneReader::keepPayload(PayloadKind kind, int64_t payload, bool cut)
{
    std::string bytes(size_t(payload), '\0');
    if (!in.readRaw(bytes.data(), payload))
        return Outcome::Truncated;
    if (!cut)
        PendingPayloads::instance().keep(kind, std::move(bytes));
    return Outcome::Complete;
}

// Nothing of the file is kept. The links are still unresolved, so every tool stands alone.
void SceneReader::discardAll()
{
    toolBoxEntries.clear();
    for (Tool* tool : tools) {
        if (!tool)
            continue;
        tool->detachFromParent();
        delete tool;
    }
    tools.clear();
    elements.clear();
}

void SceneReader::finish()
{
    for (Tool* tool : oldPivots)
        mirrorPivotInY(*tool);
    resolveLoadedTools(tools, elements);
    releaseToolBoxTools(toolBoxEntries);

    registerTools();
    destroyUnmarkedTools(tools);
    // Older groups are numbered in walk order, without brackets.
    if (sceneFileVersion < SDF_PRIORITIES_VERSION)
        for (const auto& registered : target.toolMap)
            if (registered.second->isSDFTool())
                static_cast<SDFTool*>(registered.second)->assignPriority();
    int deletedElements = 0;
    const std::unordered_set<Element*> elementsInUse = sweepElements(deletedElements);
    if (sceneFileVersion < SWEPT_NORMALISATION_VERSION)
        for (Element* element : elementsInUse)
            takeNormalisationFromAxis(*element);

    const size_t objects = target.toolMap.size();
    if (objects < tools.size())
        report("Deleted " + QString::number(tools.size() - objects) + " incompatible objects!", Communicate::Warning);
    if (deletedElements > 0)
        report("Deleted " + QString::number(deletedElements) + " incompatible elements!", Communicate::Warning);
    report("Loaded " + QString::number(objects) + " objects and " + QString::number(elementsInUse.size()) + " elements",
           0);
    target.changed = true;
}

// The tools under the root and those of the toolbox entries make the scene; they carry the active
// mark until the unreachable tools are swept.
void SceneReader::registerTools()
{
    target.toolMap.clear();
    target.root->registerIds(target.toolMap);
    for (const ToolBoxEntry& entry : toolBoxEntries)
        entry.tool->registerIds(target.toolMap);
    for (const auto& registered : target.toolMap)
        registered.second->flags = uint16_t(registered.second->flags | Tool::FlagActiveMark);
}

std::unordered_set<Element*> SceneReader::sweepElements(int& deleted)
{
    std::unordered_set<Element*> inUse;
    for (const auto& registered : target.toolMap) {
        if (Element* element = registered.second->element()) {
            std::vector<Element*> carried;
            element->collectElements(carried);
            inUse.insert(carried.begin(), carried.end());
        }
    }
    deleted = discardedElementCount;
    for (Shared<Element>& handle : elements) {
        if (!handle)
            continue;
        if (inUse.count(handle.object)) {
            handle->changed(0);
        } else {
            handle.reset();
            ++deleted;
        }
    }
    elements.clear();
    return inUse;
}

} // namespace

LoadResult loadScene(Scene& target, const std::string& path)
{
    TAV_ASSERT(target.root);
    TAV_ASSERT(!History::instance().isRecording());
    toolBoxEntries.clear();
    PendingPayloads& payloads = PendingPayloads::instance();
    payloads.drop(PayloadKind::Options);
    payloads.drop(PayloadKind::RenderSettings);
    payloads.drop(PayloadKind::Includes);
    discardedElementCount = 0;
    convertedProfileCurves.clear();

    report(QString::fromStdString("Loading '" + path + "' ..."), Communicate::Information);
    FileInput in(QString::fromStdString(path));
    sceneFileVersion = 0;
    if (!in.isOpen()) {
        report(QString("'%1' %2 - nothing loaded").arg(QString::fromStdString(path), refusalText(in.openRefusal())),
               Communicate::Error);
        return LoadResult::Failed;
    }
    fileLoadPercent.store(0);
    const LoadResult result = SceneReader(target, in).read();
    fileLoadPercent.store(-1);
    return result;
}

std::vector<Tool*> toolsInFileOrder(Scene& loaded)
{
    std::vector<Tool*> tools;
    const auto place = [&tools](Tool* tool) {
        const int32_t index = tool->streamIndex;
        if (index < 0)
            return;
        if (size_t(index) >= tools.size())
            tools.resize(size_t(index) + 1, nullptr);
        tools[size_t(index)] = tool;
    };
    if (loaded.root)
        for (Tool* top : loaded.root->children)
            Scene::forEachTool(top, place);
    for (const ToolBoxEntry& entry : toolBoxEntries)
        Scene::forEachTool(entry.tool, place);
    return tools;
}

} // namespace tav
