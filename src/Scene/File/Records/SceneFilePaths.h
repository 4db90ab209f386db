#pragma once

// The scene files that stored paths are relative to, and the resolution of such paths.
//
// Paths stored in a scene file are outside input: a stored path only ever names a file inside the
// folder of the scene file (or below it) or an embedded resource, whatever "../" steps or absolute
// prefixes it carries.

#include <string>

namespace tav {

// The current scene file: set by the main window when a scene is opened or saved, empty for a new
// scene. Texture records are written relative to its folder.
extern std::string gSceneFilePath;
// The absolute path of the scene file being loaded, set before the load task starts; stored paths
// are resolved against it.
extern std::string gLoadingScenePath;

// The file a stored path names, relative to the folder of `baseFile`: an empty path or an embedded
// resource (":...") unchanged; else the path taken against that folder, or failing that the path's
// file name alone in that folder, each in canonical form and only when it is an existing file inside
// the folder. Empty when neither is.
std::string resolveRelativeFilePath(const std::string& path, const std::string& baseFile);

// `path` as the scene file `sceneFile` stores it: relative to the scene file's folder, unless it is
// empty or an embedded resource.
std::string storedFilePath(const std::string& path, const std::string& sceneFile);

// Where a requested save goes: a file name ending in ".tvs" or ".obj" (in any case) keeps its name
// and an ".obj" one is exported; any other extension of the file name is replaced by ".tvs", and a
// file name without one gets ".tvs" appended. Dots in folder names are no extension.
struct SaveTarget {
    std::string path;
    bool isObj = false;
};
SaveTarget saveTargetForPath(const std::string& requested);

} // namespace tav
