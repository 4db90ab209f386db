#include "DemoSceneRecipe.h"

std::vector<DemoSceneRecipe> objectShaderRecipes()
{
    return {};
}
