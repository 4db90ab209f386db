/*
 * Defines the preference globals, which start empty, and the move-to-front update of the recent
 * files.
 */
#include "Scene/Base/Settings.h"

#include <algorithm>

std::string scenesPath;
std::string objectsPath;
std::string texturesPath;
std::string soundsPath;
std::string glslIncludePath;
std::string alphasPath;
std::string preShadersPath;
std::string postShadersPath;
std::string finalShadersPath;
std::string objectShadersPath;
std::string renderImagesPath;
std::string instantMeshesPath;

std::deque<std::string> recentFiles;
std::deque<std::string> assetFolders;
std::string fileDialogBookmarks;

void addRecentFile(const std::string& name)
{
    const auto known = std::find(recentFiles.begin(), recentFiles.end(), name);
    if (known != recentFiles.end())
        recentFiles.erase(known);
    // The size is tested after the erase: re-adding one of eight names leaves seven, so the oldest
    // entry stays.
    if (recentFiles.size() == RECENT_FILES_MAX)
        recentFiles.pop_back();
    recentFiles.push_front(name);
}
