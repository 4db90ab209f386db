/*
 * Calls each family's recipe function in turn and appends what it returns, so families and their
 * recipes keep their order.
 */
#include "DemoSceneRecipe.h"

std::vector<DemoSceneRecipe> allDemoSceneRecipes()
{
    std::vector<DemoSceneRecipe> all;
    for (auto family : {mannequinRecipes, physicsRecipes, shaderLayerRecipes, sdfRecipes, objectShaderRecipes}) {
        const std::vector<DemoSceneRecipe> recipes = family();
        all.insert(all.end(), recipes.begin(), recipes.end());
    }
    return all;
}
