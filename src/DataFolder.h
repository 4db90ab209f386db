#pragma once

#include <string>

// The per-user folder of every program file (settings, GUI layout and log), set once by main.
extern std::string dataFolder;
// dataFolder + "vandrelis.xml".
extern std::string settingsFilePath;

// The data folder for an application-data location: the location with a trailing "/" unless it has one.
std::string dataFolderFromLocation(const std::string& location);

// Sets dataFolder and settingsFilePath from Qt's writable per-user application-data location.
void initDataFolder();
