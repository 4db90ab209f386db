// The physics chunk of the scene file: the exclusion pairs as pairs of stream indices, then the
// simulation speed, gravity, the ground switch and the ground height (read from files of 20240704
// on). The chunk is outside input: its counts and indices are checked before use.

#include "Scene/ScenePhysics.h"

#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/ToolTree/Tool.h"

#include <QString>

#include <algorithm>

namespace tav {

namespace {

constexpr int32_t PHYSICS_OPTIONS_FROM = 20240704;
constexpr int64_t EXCLUSION_PAIR_BYTES = 8;
// Speed, gravity, the ground switch and its height.
constexpr int64_t OPTION_BYTES = 4 + 12 + 1 + 4;

bool isWritten(const Tool* tool, const std::vector<Tool*>& writtenTools)
{
    const int32_t index = tool->streamIndex;
    return index >= 0 && size_t(index) < writtenTools.size() && writtenTools[size_t(index)] == tool;
}

// The loaded tool at a stored index; null outside the list.
Tool* loadedTool(int32_t index, const std::vector<Tool*>& loadedTools)
{
    return index >= 0 && size_t(index) < loadedTools.size() ? loadedTools[size_t(index)] : nullptr;
}

} // namespace

void ScenePhysics::save(std::ostream& out, const std::vector<Tool*>& writtenTools) const
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const auto& [a, b] : exclusions)
        if (isWritten(a, writtenTools) && isWritten(b, writtenTools))
            pairs.emplace_back(std::min(a->streamIndex, b->streamIndex), std::max(a->streamIndex, b->streamIndex));
    // Sorted, so that the same scene saves to the same bytes.
    std::sort(pairs.begin(), pairs.end());
    writeInt32(out, int32_t(pairs.size()));
    for (const auto& [first, second] : pairs) {
        writeInt32(out, first);
        writeInt32(out, second);
    }
    writeFloat(out, speed);
    writeVec3(out, gravity);
    writeBool(out, groundEnabled);
    writeFloat(out, groundHeight);
}

void ScenePhysics::load(FileInput& in, const std::vector<Tool*>& loadedTools)
{
    const bool withOptions = sceneFileVersion >= PHYSICS_OPTIONS_FROM;
    int32_t count = 0;
    in >> count;
    if (in.failed())
        return;
    const int64_t needed = int64_t(count) * EXCLUSION_PAIR_BYTES + (withOptions ? OPTION_BYTES : 0);
    if (count < 0 || needed > in.bytesLeft()) {
        Communicate::instance().log("Physics chunk damaged: collision exclusions skipped", Communicate::Warning);
        return;
    }
    int skipped = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t first = -1, second = -1;
        in >> first >> second;
        Tool* a = loadedTool(first, loadedTools);
        Tool* b = loadedTool(second, loadedTools);
        if (!a || !b)
            continue;
        if (!a->isRigidBody() || !b->isRigidBody()) {
            ++skipped;
            continue;
        }
        addExclusion(a, b, false);
    }
    if (skipped > 0)
        Communicate::instance().log(
            "Skipped " + QString::number(skipped) + " collision exclusions that name no rigid body",
            Communicate::Warning);
    if (!withOptions)
        return;
    float loadedSpeed = 0.0f, loadedHeight = 0.0f;
    vec3 loadedGravity;
    bool loadedGround = false;
    in >> loadedSpeed >> loadedGravity >> loadedGround >> loadedHeight;
    if (in.failed())
        return;
    speed = loadedSpeed;
    gravity = loadedGravity;
    groundEnabled = loadedGround;
    groundHeight = loadedHeight;
}

} // namespace tav
