// The creation-mode predicates and the frame new axis tools start with.

#include "OpenGL/ToolViews/ToolView.h"

#include <gtest/gtest.h>

#include <set>

namespace tav {
namespace {

// Each predicate is asked about every mode from -1 to 50, so a mode left out of its set must be
// refused as well. Mode 24, for example, is in the drawn set alone, while 23 is drawn, previewed
// as a stroke and a section, but not an item.
TEST(ToolViewTest, CreationModePredicatesHoldForTheirModesAlone)
{
    struct Case {
        const char* name;
        bool (*predicate)(int32_t);
        std::set<int32_t> modes;
    };
    const Case cases[] = {
        {"drawn", isDrawCreationMode, {13, 22, 23, 24, 26, 28, 32, 33, 34, 35, 37, 38, 42, 43, 44, 45}},
        {"stroke preview", isStrokePreviewCreationMode, {13, 22, 23, 26, 28, 32, 33, 34, 35, 42, 43, 44, 45}},
        {"item", isItemCreationMode, {29, 30, 31, 32, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45}},
        {"section", isSectionCreationMode, {10, 11, 12, 23, 25, 26, 27, 28}},
    };
    for (const Case& c : cases)
        for (int32_t mode = -1; mode <= 50; ++mode)
            EXPECT_EQ(c.predicate(mode), c.modes.count(mode) == 1) << c.name << ", mode " << mode;
}

TEST(ToolViewTest, NewAxisToolsStartAQuarterTurnAboutYAtTheOrigin)
{
    const mat34 frame = defaultCreationFrame();
    // The sign fixes the sense of the turn: X goes to +Z, where a turn the other way would give
    // -Z. Y is the axis and stays.
    EXPECT_EQ(transformDirection(frame, dvec3(1, 0, 0)), dvec3(0, 0, 1));
    EXPECT_EQ(transformDirection(frame, dvec3(0, 1, 0)), dvec3(0, 1, 0));
    EXPECT_EQ(frame.translation(), dvec3());
}

} // namespace
} // namespace tav
