#pragma once

// The demo scenes the start window offers: each option's scene file in the resources and the
// toolbar buttons clicked after it loads.

#include <array>
#include <vector>

struct DemoScene {
    int option;
    const char* path;
    std::array<const char*, 3> buttons;
    // The buttons are clicked when the scene is appended too, not only into a new scene.
    bool clickWhenAppending;
};

// Every demo option, in option order.
const std::vector<DemoScene>& demoScenes();
// The demo scene of a start option, or null when the option loads no demo file.
const DemoScene* demoScene(int option);
