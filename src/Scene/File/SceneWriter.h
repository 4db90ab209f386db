#pragma once

// The native scene writer. It numbers the tools of the toolbox entries and of the scene tree in
// one flat list (their stream indices), numbers the elements they carry, and writes the header,
// one group chunk per top tool, the elements chunk and the option chunks (SceneChunkTag.h). GUI
// thread only; the scene, the toolbox entries and the option singletons must not change meanwhile.
// It changes no scene state but the tools' stream indices.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace tav {

class Scene;

// Lets a caller interpose on the temporary file's stream; the save writes into what it returns.
using StreamWrapper = std::function<std::unique_ptr<std::ostream>(std::ostream& file)>;

// Writes the scene file through a temporary file beside the target, renamed over it only when
// every chunk was written. On failure logs "Cannot save " + path (level 2), leaves an existing
// file byte for byte as it was and answers false.
bool writeSceneFile(const Scene& scene, const std::string& path, const StreamWrapper& wrap = {});

// The whole file into any stream. False as soon as the stream fails, or when a chunk would not
// fit the format's 32-bit size field; the stream then holds an unusable prefix.
bool writeSceneStream(const Scene& scene, std::ostream& out);

} // namespace tav
