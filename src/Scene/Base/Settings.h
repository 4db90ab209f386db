#pragma once

// The preferences of the settings file that no other part of the program owns: the folders the
// file dialogs start in, the path of the external remesher, the recent files, the asset folders
// and the file dialog's bookmarks. SettingsFile.h reads and writes them with the values that other
// owners keep (the frame-rate cap, the camera mode, the UI scale, the render quality numbers).
// GUI thread only.

#include <cstddef>
#include <deque>
#include <string>

// The folder each file dialog starts in, as UTF-8 paths.
extern std::string scenesPath;
extern std::string objectsPath;
extern std::string texturesPath;
extern std::string soundsPath;
extern std::string glslIncludePath;
extern std::string alphasPath;
extern std::string preShadersPath;
extern std::string postShadersPath;
extern std::string finalShadersPath;
extern std::string objectShadersPath;
extern std::string renderImagesPath;
// The external remesher's executable (Remesher.h).
extern std::string instantMeshesPath;

// Recently loaded or saved files, most recent first.
extern std::deque<std::string> recentFiles;
// The folders the asset browser offers meshes from.
extern std::deque<std::string> assetFolders;
// The file dialog's bookmarks as one text, in the form its serialiser makes and its deserialiser
// reads.
extern std::string fileDialogBookmarks;

// addRecentFile never lets the list grow past this (a settings file may hold more).
constexpr size_t RECENT_FILES_MAX = 8;

// Moves name to the front of recentFiles: an equal entry is removed first, then a list of exactly
// RECENT_FILES_MAX entries loses its last one.
void addRecentFile(const std::string& name);
