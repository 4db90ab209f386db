#pragma once

// The settings file (settingsFilePath, DataFolder.h): an XML document with the root "Vandrelis"
// (files of the program's earlier name have the root "Tarvisel", which is preferred when both are
// there). It holds the frame-rate cap (GLWidget.h), the camera mode of the main view, the viewport's
// UI scale, the render settings' SDF iterations, reflection rays and handle switch, and the
// preferences of Scene/Base/Settings.h. GUI thread only.

#include <string>

// Reads the settings file into the settings. A missing file, one that is not XML, or one without
// either root changes nothing, with a message in the log; missing entries leave their settings as
// they are.
void loadSettings();

// Writes every setting to the settings file, replacing it only once it is complete. False, with an
// error in the log and an existing file left as it was, when it cannot be written.
bool saveSettings();

// True when the remesher path names a file that can be read; otherwise asks for the program with
// a file dialog over the main window, stores the choice and saves the settings. False, with an
// error in the log, when the user gives none.
bool chooseInstantMeshesPath();
