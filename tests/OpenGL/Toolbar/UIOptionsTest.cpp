// The view and render options record: where each setting lands, from tav::Rendering and from the
// main view.

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Toolbar/ToolbarSnapshot.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/File/Records/SceneFileVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Copies the bytes out because the record's fields are packed without alignment: the light's first
// double starts at 75. The caller must keep offset + sizeof(T) within the string, and T must be
// trivially copyable.
template <class T>
T valueAt(const std::string& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Writes into a binary stream so that no byte is translated and string positions equal record
// offsets. The light position and field of view come from whatever mainView points to at the call.
std::string writtenOptions()
{
    std::ostringstream out(std::ios::binary);
    UI::instance().writeOptions(&out);
    return out.str();
}

// The offsets follow from packed fields: the colour's four floats start at 10, so its last is at
// 10 + 12 = 22, and the light's three doubles start at 75, so z is at 75 + 16 = 91. The last float
// starts at 214 and ends the record at 218. Inserting or resizing a field moves every offset after
// it.
TEST(UIOptionsTest, TheRecordCarriesTheMainViewsAndTheRenderSettings)
{
    UI::instance(); // its start-up snapshot holds the settings as they start, whichever test is first
    Rendering& rendering = Rendering::instance();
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
    // Both globals are put back before the first check, because a failing ASSERT returns at once
    // and would leave mainView pointing at a destroyed local.
    mainView = nullptr;
    rendering = saved;

    // Has to be an ASSERT: the reads below go as far as byte 217 and would run past a shorter
    // string.
    ASSERT_EQ(record.size(), 218u);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(valueAt<float>(record, 10), 0.25f);
    EXPECT_EQ(valueAt<float>(record, 22), 1.0f);
    EXPECT_EQ(valueAt<double>(record, 75), 1.5);
    EXPECT_EQ(valueAt<double>(record, 91), 3.25);
    EXPECT_EQ(valueAt<int32_t>(record, 187), int32_t(Rendering::PBR));
    EXPECT_EQ(record[200], 1);
    EXPECT_EQ(valueAt<float>(record, 201), 42.0f);
    EXPECT_EQ(valueAt<float>(record, 214), 0.125f);
}

// Byte 200 is a yes/no switch, not the mode itself: mode 1 writes 1, while 0 and 2 both write 0.
// Mode 2 therefore can't be told from mode 0 in the record.
TEST(UIOptionsTest, OnlyCameraModeOneCountsAsFieldOfViewInUse)
{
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

// Has no expectations, so it passes when both calls return without crashing.
TEST(UIOptionsTest, ANullStreamIsLeftAlone)
{
    UI::instance().writeOptions(nullptr);
    UI::instance().readOptions(nullptr, true);
}

// The render settings and a main view, put back afterwards.
class UIOptionsReadTest : public ::testing::Test {
protected:
    // The copy is taken before a test changes anything, and mainView is aimed at the fixture's own
    // view, so writeOptions and readOptions both work on that object.
    void SetUp() override
    {
        saved = new Rendering(Rendering::instance());
        mainView = &view;
    }
    // Clears mainView while the view still exists, since the fixture's members are destroyed after
    // this. The scene file version is a global too, and a value left behind would change how a
    // later test's record is read.
    void TearDown() override
    {
        mainView = nullptr;
        Rendering::instance() = *saved;
        delete saved;
        sceneFileVersion = 0;
        toolbar.restore();
    }

    // The record written from the current settings, cut to `size` bytes.
    std::stringstream record(size_t size = 218)
    {
        // A size beyond the record's length is harmless, as substr stops at the end. The returned
        // stream is a new one, positioned at the first byte.
        std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
        UI::instance().writeOptions(&out);
        return std::stringstream(out.str().substr(0, size), std::ios::in | std::ios::out | std::ios::binary);
    }

    // Owned by the fixture from SetUp to TearDown; tests also assign from it to return to the
    // settings they started with.
    Rendering* saved = nullptr;
    GLView view;
    // The checks the read options set and the handlers a test notes in place of the real ones.
    ToolbarSnapshot toolbar;
};

TEST_F(UIOptionsReadTest, ARecordWrittenReadsBackIntoEverySetting)
{
    Rendering& r = Rendering::instance();
    r.ShowPivots = true;
    r.ContoursColor = vec4(0.25f, 0.5f, 0.75f, 1.0f);
    r.SSRRays = 7;
    r.SSSSStrength = 0.125f;
    view.lightBasePosition = dvec3(1.5, -2.0, 3.25);
    view.cameraMode = 1;
    view.fieldOfView = 42.0f;
    std::stringstream stored = record();
    // Moves every checked setting away from the written values, so the expectations can only be
    // met from the stream.
    r = *saved;
    view.lightBasePosition = dvec3();
    view.cameraMode = 0;
    view.fieldOfView = 75.0f;
    // The same stream reads twice, also after a failed read.
    stored.setstate(std::ios::failbit);
    // The first pass starts with the fail bit set, the second from wherever the first stopped
    // reading, so readOptions has to clear the state and rewind by itself.
    for (int pass = 0; pass < 2; ++pass) {
        UI::instance().readOptions(&stored, false);
        EXPECT_TRUE(r.ShowPivots);
        EXPECT_EQ(r.ContoursColor.z, 0.75f);
        EXPECT_EQ(r.SSRRays, 7);
        EXPECT_EQ(r.SSSSStrength, 0.125f);
        EXPECT_EQ(view.lightBasePosition.z, 3.25);
        EXPECT_EQ(view.cameraMode, 1);
        EXPECT_EQ(view.fieldOfView, 42.0f);
    }
}

// The cuts fall between groups of fields. 192 ends before the field of view switch at 200, 205
// ends right after the field of view (201 to 204), 213 after the two loop counts (205 to 212), and
// 218 is the whole record.
TEST_F(UIOptionsReadTest, AShortRecordKeepsWhatItDoesNotHold)
{
    struct Case {
        size_t size;
        bool fieldOfViewRead;
        bool raysRead;
        bool subsurfaceRead;
    };
    for (const Case& c : {Case{192, false, false, false}, Case{205, true, false, false}, Case{213, true, true, false},
                          Case{218, true, true, true}}) {
        SCOPED_TRACE(c.size);
        Rendering& r = Rendering::instance();
        // This first set of values goes into the record and the second set, below, is what the
        // read finds in place. They differ, so a read value can be told from a kept one; only the
        // camera mode is 1 in both, which shows that a missing switch resets it instead of keeping
        // it.
        view.cameraMode = 1;
        view.fieldOfView = 60.0f;
        r.ShowPhysics = false;
        r.SSRRays = 3;
        r.ScreenSpaceSubsurfaceScattering = true;
        std::stringstream stored = record(c.size);
        view.cameraMode = 1;
        view.fieldOfView = 75.0f;
        r.ShowPhysics = true;
        r.SSRRays = 16;
        r.ScreenSpaceSubsurfaceScattering = false;
        UI::instance().readOptions(&stored, false);
        EXPECT_EQ(view.cameraMode, c.fieldOfViewRead ? 1 : 0) << "a record without the switch leaves mode 0";
        EXPECT_EQ(view.fieldOfView, c.fieldOfViewRead ? 60.0f : 75.0f);
        // The record holds false and the current value is true, so the flag stays true only for
        // the 192 byte cut, which ends before it.
        EXPECT_EQ(r.ShowPhysics, !c.fieldOfViewRead);
        EXPECT_EQ(r.SSRRays, c.raysRead ? 3 : 16);
        EXPECT_EQ(r.ScreenSpaceSubsurfaceScattering, c.subsurfaceRead);
    }
}

// Conversion needs both a scene file and a version below 20211202. The last case has the old
// version but isn't from a scene file, so its bytes are taken as floats.
TEST_F(UIOptionsReadTest, ScenesOlderThanFloatColoursStoreSixteenBitChannels)
{
    // The old form: ten flags, then the contours colour as four 16-bit channels.
    std::string old(10, '\0');
    for (uint16_t channel : {uint16_t(65535), uint16_t(0), uint16_t(32768), uint16_t(65535)}) {
        // Low byte first: 32768 is stored as 00 80.
        old += char(channel & 0xff);
        old += char(channel >> 8);
    }
    struct Case {
        int32_t version;
        bool fromSceneFile;
        bool converted;
    };
    for (const Case& c : {Case{20211201, true, true}, Case{20211202, true, false}, Case{20211201, false, false}}) {
        SCOPED_TRACE(c.version);
        sceneFileVersion = c.version;
        // Nine is a value neither reading can produce, so a component still at 9 was not touched.
        Rendering::instance().ContoursColor = vec4(9, 9, 9, 9);
        std::stringstream stored(old, std::ios::in | std::ios::binary);
        UI::instance().readOptions(&stored, c.fromSceneFile);
        const vec4 colour = Rendering::instance().ContoursColor;
        if (c.converted) {
            EXPECT_EQ(colour.x, 1.0f);
            EXPECT_EQ(colour.y, 0.0f);
            // A channel is divided by 65535, not 65536: 32768 / 65535 = 0.50000763, and 65535
            // gives exactly 1.
            EXPECT_FLOAT_EQ(colour.z, 0.50000763f);
            EXPECT_EQ(colour.w, 1.0f);
        } else {
            // On a little-endian machine x gets the bytes ff ff 00 00, a tiny denormal number, and
            // y gets 00 80 ff ff, which is a NaN.
            EXPECT_NE(colour.x, 1.0f) << "the eight bytes are read as two floats";
            EXPECT_EQ(colour.z, 9.0f) << "the rest of the colour is not in the record";
        }
    }
}

TEST_F(UIOptionsReadTest, AResetRestoresTheStartUpOptions)
{
    UI& ui = UI::instance(); // takes its snapshot when first made
    Rendering& r = Rendering::instance();
    // Stands for the start-up value only if no earlier test left the settings changed, which is
    // why TearDown puts them back.
    const float startGlow = r.GlowValue;
    const int32_t startStyle = r.RenderStyle;
    r.GlowValue = startGlow + 5.0f;
    r.RenderStyle = Rendering::PBR;
    view.fieldOfView = 33.0f;
    ui.resetOptions();
    EXPECT_EQ(r.GlowValue, startGlow);
    EXPECT_EQ(r.RenderStyle, startStyle);
    // The reset reaches the main view as well as Rendering: 33 goes back to 75.
    EXPECT_EQ(view.fieldOfView, 75.0f);
}

// A scene file's record reaches the renderers only within what they can draw: a style or IDs mode
// out of its list and a float that is not finite keep the current value, and the loop counts are
// brought into their range.
TEST_F(UIOptionsReadTest, ValuesOutOfRangeFromAFileNeverReachTheRenderers)
{
    // One damaged field: the bytes laid over the record at the offset, and the condition the
    // settings must meet after reading it.
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        std::function<bool(const Rendering&)> holds;
    };
    const auto int32Bytes = [](int32_t value) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<uint8_t> nanBytes(4);
    std::memcpy(nanBytes.data(), &nan, 4);
    // Refused values show what was set just before the read: SHADED, 4 and 1.8. Counts are clamped
    // instead, rays to 1 to 128 and iterations to 2 to 300, so 0 rays becomes 1 and 10^9 becomes
    // 128, while 40 passes unchanged. Any nonzero flag byte counts as true.
    const std::vector<Case> cases = {
        {"style 200", 187, int32Bytes(200), [](const Rendering& r) { return r.RenderStyle == Rendering::SHADED; }},
        {"style -1", 187, int32Bytes(-1), [](const Rendering& r) { return r.RenderStyle == Rendering::SHADED; }},
        {"style 7", 187, int32Bytes(7), [](const Rendering& r) { return r.RenderStyle == Rendering::PBR; }},
        {"IDs 9", 179, int32Bytes(9), [](const Rendering& r) { return r.Ids0 == 4; }},
        {"IDs 6", 183, int32Bytes(6), [](const Rendering& r) { return r.Ids1 == 6; }},
        {"rays 0", 205, int32Bytes(0), [](const Rendering& r) { return r.SSRRays == 1; }},
        {"rays 10^9", 205, int32Bytes(1000000000), [](const Rendering& r) { return r.SSRRays == 128; }},
        {"rays 40", 205, int32Bytes(40), [](const Rendering& r) { return r.SSRRays == 40; }},
        {"iterations -5", 209, int32Bytes(-5), [](const Rendering& r) { return r.SDFIterations == 2; }},
        {"iterations 10^9", 209, int32Bytes(1000000000), [](const Rendering& r) { return r.SDFIterations == 300; }},
        {"NaN gamma", 127, nanBytes, [](const Rendering& r) { return r.Gamma == 1.8f; }},
        {"bool byte 7", 0, {7}, [](const Rendering& r) { return r.ShowPivots; }},
    };
    Rendering& r = Rendering::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the saved settings, as the previous read has altered them; the
        // record written next is then valid except for the bytes patched in.
        r = *saved;
        std::string bytes = record().str();
        std::memcpy(bytes.data() + c.offset, c.bytes.data(), c.bytes.size());
        std::stringstream stored(bytes, std::ios::in | std::ios::out | std::ios::binary);
        // Set after the record is written, so these are the current values a refused field has to
        // keep.
        r.RenderStyle = Rendering::SHADED;
        r.Ids0 = 4;
        r.Gamma = 1.8f;
        r.ShowPivots = false;
        // With the scene file flag on, an older version would take the colour as 16-bit channels,
        // although this record was written with floats.
        sceneFileVersion = 20211202;
        UI::instance().readOptions(&stored, true);
        EXPECT_TRUE(c.holds(r));
    }
}

// The render-style buttons' handlers, as noted in queue order.
std::vector<std::string> styleHandlers;
// The style is a template argument because the callback takes no parameters, so each button needs
// a function of its own. Style must be 0 to 7 and follows the order of the names below.
template <int Style>
void noteStyle()
{
    static const char* const ids[] = {"RenderFlat",   "RenderDepth",  "RenderIds",   "RenderNormals",
                                      "RenderShaded", "RenderMatCap", "RenderColor", "RenderPbr"};
    styleHandlers.push_back(ids[Style]);
}

// A loaded style of PBR while MatCap is the checked style: the resynchronisation clicks the PBR
// button, so the MatCap button's handler is notified first and the PBR one's last.
TEST_F(UIOptionsReadTest, ALoadedStyleIsClickedOnItsButtonAfterTheOldOne)
{
    UI& ui = UI::instance();
    const uiCallback noted[] = {noteStyle<0>, noteStyle<1>, noteStyle<2>, noteStyle<3>,
                                noteStyle<4>, noteStyle<5>, noteStyle<6>, noteStyle<7>};
    const char* const ids[] = {"RenderFlat",   "RenderDepth",  "RenderIds",   "RenderNormals",
                               "RenderShaded", "RenderMatCap", "RenderColor", "RenderPbr"};
    // Index i has to mean the same style in the names, the callbacks and noteStyle's own list, or
    // the noted order would name the wrong buttons.
    for (int i = 0; i < 8; ++i)
        ui.button(ids[i])->callback = noted[i];
    Rendering& r = Rendering::instance();
    r.RenderStyle = Rendering::MATCAP;
    ui.button("RenderMatCap")->setChecked(true, false);
    ASSERT_EQ(ui.renderStyleMenu->current, ui.button("RenderMatCap"));
    // Drops anything noted while MatCap was being checked, so only the read and the
    // synchronisation count.
    styleHandlers.clear();

    r.RenderStyle = Rendering::PBR;
    std::stringstream stored = record();
    // PBR was set just long enough to be written; back at MatCap, the new style can only come from
    // the stream.
    r.RenderStyle = Rendering::MATCAP;
    ui.readOptions(&stored, false);
    ui.syncCheckStates();
    // The order matters: with PBR's handler last, its effect is the one that stands.
    EXPECT_EQ(styleHandlers, (std::vector<std::string>{"RenderMatCap", "RenderPbr"}));
    EXPECT_TRUE(ui.button("RenderPbr")->checked);
    EXPECT_FALSE(ui.button("RenderMatCap")->checked);
    EXPECT_EQ(ui.renderStyleMenu->current, ui.button("RenderPbr"));

    styleHandlers.clear();
    // With PBR already checked there is no old button to notify, but its own handler still runs
    // once more.
    ui.syncCheckStates();
    EXPECT_EQ(styleHandlers, (std::vector<std::string>{"RenderPbr"})) << "already the checked style";
}

} // namespace
} // namespace tav::test
