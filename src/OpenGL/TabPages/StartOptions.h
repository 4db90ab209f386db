#pragma once

// The codes of the start scenes the main window builds or loads, as the start window's buttons send
// them. The other codes below the recent files open demo files (StartDemoScenes.h).

enum StartOption : int {
    StartNew = 0,
    StartOpen = 1,
    StartSculptSphere = 3,
    StartSculptPlane = 4,
    StartSculptCube = 5,
    StartMaterialGrid = 6,
    StartFallingBoxes = 7,
    StartGrid = 21,
    // Recent file k is option FirstRecentFile + k.
    FirstRecentFile = 38,
};
