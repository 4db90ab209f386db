// The view and render options record: where each setting lands, from tav::Rendering and from the
// main view.

#include "OpenGL/GLView.h"
#include "OpenGL/Gui/UI.h"
#include "OpenGL/Rendering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace tav::test {
namespace {

// Copies the bytes out because the record is packed: offsets such as 75 and 201 are not aligned
// for their types.
template <class T>
T valueAt(const std::string& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

std::string writtenOptions()
{
    std::ostringstream out(std::ios::binary);
    UI::instance().writeOptions(&out);
    return out.str();
}

TEST(UIOptionsTest, TheRecordCarriesTheMainViewsAndTheRenderSettings)
{
    Rendering& rendering = Rendering::instance();
    // Rendering is shared by the whole program, so its settings are copied here and put back
    // before the first assertion that can end the test.
    const Rendering saved = rendering;
    rendering.ShowPivots = true;
    rendering.ContoursColor = vec4(0.25f, 0.5f, 0.75f, 1.0f);
    rendering.RenderStyle = Rendering::PBR;
    rendering.SSSSStrength = 0.125f;
    GLView view;
    view.lightBasePosition = dvec3(1.5, -2.0, 3.25);
    view.cameraMode = 1;
    view.fieldOfView = 42.0f;
    mainView = &view;
    const std::string record = writtenOptions();
    // The view lives on the stack, so the global pointer is cleared as soon as the record is
    // written.
    mainView = nullptr;
    rendering = saved;

    // The last value checked is a float at 214, which fills the bytes up to 217 and so ends the
    // record.
    ASSERT_EQ(record.size(), 218u);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(valueAt<float>(record, 10), 0.25f);
    // The colour's four floats start at 10, so the fourth is at 10 + 3 * 4 = 22. The position's
    // doubles likewise lie at 75, 83 and 91.
    EXPECT_EQ(valueAt<float>(record, 22), 1.0f);
    EXPECT_EQ(valueAt<double>(record, 75), 1.5);
    EXPECT_EQ(valueAt<double>(record, 91), 3.25);
    EXPECT_EQ(valueAt<int32_t>(record, 187), int32_t(Rendering::PBR));
    EXPECT_EQ(record[200], 1);
    EXPECT_EQ(valueAt<float>(record, 201), 42.0f);
    EXPECT_EQ(valueAt<float>(record, 214), 0.125f);
}

TEST(UIOptionsTest, OnlyCameraModeOneCountsAsFieldOfViewInUse)
{
    // Mode 2 tells a comparison with 1 from a mere test for nonzero.
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        GLView view;
        view.cameraMode = mode;
        mainView = &view;
        const std::string record = writtenOptions();
        mainView = nullptr;
        EXPECT_EQ(record[200], mode == 1 ? 1 : 0);
    }
}

TEST(UIOptionsTest, ANullStreamIsLeftAlone) { UI::instance().writeOptions(nullptr); }

} // namespace
} // namespace tav::test
