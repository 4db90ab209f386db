#include "DemoSceneRecipe.h"

std::vector<DemoSceneRecipe> physicsRecipes()
{
    return {};
}
