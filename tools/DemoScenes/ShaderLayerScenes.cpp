#include "DemoSceneRecipe.h"

std::vector<DemoSceneRecipe> shaderLayerRecipes()
{
    return {};
}
