#include "DemoSceneRecipe.h"

std::vector<DemoSceneRecipe> sdfRecipes()
{
    return {};
}
