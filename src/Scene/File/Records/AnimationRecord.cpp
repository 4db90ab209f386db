// The camera animation's record, the payload of the scene file's animation chunk: current key,
// time in it, the playing and looping flags, then the keys, each its camera position, orientation
// and scale, duration, transition and mouse vectors. Files of one version carry an extra word
// before every key.

#include "Animation/Animation.h"

#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>

namespace tav {

namespace {

constexpr int32_t EXTRA_KEY_WORD_VERSION = 20230528;
constexpr int64_t MOUSE_VECTOR_BYTES = 16;

bool readKey(FileInput& in, AnimationKey& key)
{
    if (sceneFileVersion == EXTRA_KEY_WORD_VERSION)
        in.skip(4);
    ViewCamera& camera = key.camera;
    in >> camera.position.x >> camera.position.y >> camera.position.z;
    for (double& value : camera.orientation.m)
        in >> value;
    in >> camera.scale >> key.duration >> key.transition;
    key.mouseVectors.assign(size_t(readCount(in, MOUSE_VECTOR_BYTES)), vec4());
    for (vec4& v : key.mouseVectors)
        in >> v.x >> v.y >> v.z >> v.w;
    return !in.failed();
}

void warnDamaged(int32_t read, int32_t stored)
{
    Communicate::instance().log(
        QString("The camera animation is damaged: %1 of %2 keys were read.").arg(read).arg(stored),
        Communicate::Warning);
}

} // namespace

void Animation::write(std::ostream& out) const
{
    writeInt32(out, current);
    writeDouble(out, timeInKey);
    writeBool(out, playing);
    writeBool(out, looping);
    writeInt32(out, int32_t(keys.size()));
    for (const AnimationKey& key : keys) {
        writeDvec3(out, key.camera.position);
        for (double value : key.camera.orientation.m)
            writeDouble(out, value);
        writeDouble(out, key.camera.scale);
        writeDouble(out, key.duration);
        writeInt32(out, key.transition);
        writeInt32(out, int32_t(key.mouseVectors.size()));
        for (const vec4& v : key.mouseVectors)
            writeVec4(out, v);
    }
}

void Animation::read(FileInput& in, bool append)
{
    if (!append)
        keys.clear();
    in >> current >> timeInKey >> playing >> looping;
    int32_t stored = 0;
    in >> stored;
    // A count the bytes cannot hold is read as far as the bytes go.
    int32_t read = 0;
    for (; read < stored && !in.failed(); ++read) {
        AnimationKey key;
        if (!readKey(in, key))
            break;
        keys.push_back(std::move(key));
    }
    if (in.failed() || stored < 0)
        warnDamaged(read, stored);
    current = std::clamp(current, int32_t(-1), int32_t(keys.size()) - 1);
    if (keys.empty())
        playing = false;
}

} // namespace tav
