// The include chunk's common includes taken into the include manager after a load, and the
// include entries of the code read with them renamed to the places the commons took.
//
// The chunk is outside input: its count is bounded by its bytes, and an entry that names a
// position the chunk does not hold is left alone rather than pointed past the list.

#include "Scene/File/OptionChunks.h"

#include "Communicate.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"

#include <deque>
#include <sstream>

namespace tav {

namespace {

// A text field's length word.
constexpr int64_t MIN_COMMON_BYTES = 4;

void readCommons(std::deque<ShaderInclude>& commons)
{
    const std::stringstream* kept = PendingPayloads::instance().stream(PayloadKind::Includes);
    if (!kept)
        return;
    FileInput in(QByteArray::fromStdString(kept->str()));
    const int32_t count = readCount(in, MIN_COMMON_BYTES);
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        std::string text;
        in >> text;
        if (!in.failed()) {
            const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
            commons.emplace_back(std::move(text));
        }
    }
    if (in.failed())
        Communicate::instance().log("The scene's common includes are cut short", Communicate::Warning);
}

// Entry k of each recorded list names common N of the file, which is now common N + shift.
void renameRecorded(IncludeRefTable& table, bool vertexList, std::deque<ShaderInclude>& commons, int32_t shift)
{
    for (auto& [code, positions] : table) {
        std::deque<std::string>& entries = vertexList ? code->vertexIncludes : code->includes;
        for (int32_t k : positions) {
            if (size_t(k) >= entries.size())
                continue;
            const int64_t common = int64_t(ShaderIncludeManager::indexOf(entries[size_t(k)])) + shift;
            if (common < 0 || size_t(common) >= commons.size()) {
                Communicate::instance().log(
                    QString::fromStdString("The include \"" + entries[size_t(k)]
                                           + "\" names a common include the scene does not hold"),
                    Communicate::Warning);
                continue;
            }
            entries[size_t(k)] = ShaderIncludeManager::userIncludeKey(int32_t(common));
            const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
            commons[size_t(common)].users.insert(code);
        }
    }
    table.clear();
}

} // namespace

void restoreCommonIncludes(bool append)
{
    std::deque<ShaderInclude>& commons = ShaderIncludeManager::instance().includes;
    if (!append) {
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        commons.clear();
    }
    const int32_t shift = int32_t(commons.size());
    readCommons(commons);
    renameRecorded(pendingLayerIncludeRefs, false, commons, shift);
    renameRecorded(pendingObjectShaderVertexIncludeRefs, true, commons, shift);
    renameRecorded(pendingObjectShaderFragmentIncludeRefs, false, commons, shift);
}

} // namespace tav
