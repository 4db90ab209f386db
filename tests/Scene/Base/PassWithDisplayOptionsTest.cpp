// The pass of a render kind built from the render settings' two-sided and back-face options.

#include "Scene/Base/PassWithDisplayOptions.h"

#include "OpenGL/Passes/Rendering.h"

#include <gtest/gtest.h>

namespace {

using namespace tav;

struct DisplayOptionsCase {
    const char* name;
    int kind;
    bool showTwoSided, showBackface, flipped;
};

// Each option on its own tells the two flags apart: a swap of them fails one row.
const DisplayOptionsCase DISPLAY_OPTIONS_CASES[] = {
    {"options off", rtOPAQUE, false, false, false},
    {"two-sided only", rtTRANSPARENT, true, false, false},
    {"back faces only, flipped", rtOVERLAY, false, true, true},
    {"both options", rtSIMPLE, true, true, false},
};

TEST(PassWithDisplayOptionsTest, TakesTheKindTheOptionsAndTheFlippedFlag)
{
    Rendering& rendering = Rendering::instance();
    const bool savedTwoSided = rendering.ShowTwoSided, savedBackface = rendering.ShowBackface;
    for (const DisplayOptionsCase& c : DISPLAY_OPTIONS_CASES) {
        rendering.ShowTwoSided = c.showTwoSided;
        rendering.ShowBackface = c.showBackface;
        const TRenderState pass = passWithDisplayOptions(c.kind, c.flipped);
        EXPECT_EQ(pass.kind, c.kind) << c.name;
        EXPECT_EQ(pass.twoSided, c.showTwoSided) << c.name;
        EXPECT_EQ(pass.markBackFaces, c.showBackface) << c.name;
        EXPECT_EQ(pass.flipped, c.flipped) << c.name;
    }
    rendering.ShowTwoSided = savedTwoSided;
    rendering.ShowBackface = savedBackface;
    EXPECT_FALSE(passWithDisplayOptions(rtOPAQUE).flipped) << "the instance lists' passes are never flipped";
}

} // namespace
