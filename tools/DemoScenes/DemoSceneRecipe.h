#pragma once

// The demo scenes the start window offers are not stored as bytes: each is built here through the
// scene model's own API and written with the scene writer during the build. A recipe names the
// file under the resource tree's "scenes/" folder (spaces included, as the start window asks for
// it) and builds its content into an empty scene.

#include <vector>

namespace tav {
class Scene;
}

struct DemoSceneRecipe {
    const char* path; // relative to ":/scenes/", e.g. "Physics/Pong.tvs"
    void (*build)(tav::Scene& scene);
};

std::vector<DemoSceneRecipe> mannequinRecipes();
std::vector<DemoSceneRecipe> physicsRecipes();
std::vector<DemoSceneRecipe> shaderLayerRecipes();
std::vector<DemoSceneRecipe> sdfRecipes();
std::vector<DemoSceneRecipe> objectShaderRecipes();
// Every family's recipes, in the order above.
std::vector<DemoSceneRecipe> allDemoSceneRecipes();
