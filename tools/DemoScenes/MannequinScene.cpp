#include "DemoSceneRecipe.h"

std::vector<DemoSceneRecipe> mannequinRecipes()
{
    return {};
}
