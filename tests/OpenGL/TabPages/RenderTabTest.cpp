// The Render page on a headless GUI, used with the pointer: every numeric field resets on a right
// click and keeps a typed value within its range, the rays are stored truncated, the GUI scale is
// typed as a magnification, the background's alpha alone announces the trace mode, "Orbit" switches
// the camera once, the channel combos preview their source on its tint, and combos over values past
// their items preview nothing and keep them. Each display toggle of "Show" and "Categories" sets its
// option after the frame.

#include "OpenGL/TabPages/RenderTabPage.h"

#include "Communicate.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/TabPagesFixture.h"
#include "OpenGL/Widget/GLWidget.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The whole page fits: nothing has to be scrolled to.
constexpr float RENDER_PAGE_HEIGHT = 1800.0f;
// Columns of the page: the buttons at the left, the values at the right.
constexpr float BUTTON_COLUMN = 12.0f;
constexpr float VALUE_COLUMN = 170.0f;
constexpr float SWATCH_COLUMN = 95.0f;

class RenderTabTest : public TabPagesTest {
protected:
    void SetUp() override
    {
        TabPagesTest::SetUp();
        widget = std::make_unique<GLWidget>(nullptr);
        // The page edits the view of the test, not the widget's own.
        mainView = &view;
        ImGui::GetIO().DisplaySize = ImVec2(1000, RENDER_PAGE_HEIGHT);
        pageSize = ImVec2(180, RENDER_PAGE_HEIGHT);
        shownPage = "tTabRender";
        saved.keep(FPS_MAX);
        saved.keep(UI::instance().TraceMode->checked);
        saveRendering();
        showOnly(UI::instance().RenderTab);
        pageFrame();
        pageFrame();
    }
    void TearDown() override
    {
        restoreRendering();
        widget.reset();
        TabPagesTest::TearDown();
    }

    // The render settings the tests change, put back afterwards.
    void saveRendering() { savedRendering = renderingValues(); }
    void restoreRendering()
    {
        Rendering& r = Rendering::instance();
        const RenderingValues& s = savedRendering;
        r.LensChromaChannels = s.channels;
        r.Ids0 = s.ids[0];
        r.Ids1 = s.ids[1];
        r.SSRRays = s.rays;
        r.LensChromaSamples = s.samples;
        r.RenderStyle = s.style;
        r.BackgroundColor = s.background;
        size_t i = 0;
        for (float* value : renderingFloats())
            *value = s.floats[i++];
        i = 0;
        for (const DisplayToggle& toggle : displayToggles()) {
            *toggle.option = s.options[i];
            toggle.button->checked = s.checks[i++];
        }
    }
    struct RenderingValues {
        uint32_t channels;
        std::array<int32_t, 2> ids;
        int32_t rays, samples, style;
        vec4 background;
        std::vector<float> floats;
        std::vector<bool> options, checks;
    };
    RenderingValues renderingValues()
    {
        const Rendering& r = Rendering::instance();
        RenderingValues values{r.LensChromaChannels,
                               {r.Ids0, r.Ids1},
                               r.SSRRays,
                               r.LensChromaSamples,
                               r.RenderStyle,
                               r.BackgroundColor,
                               {},
                               {},
                               {}};
        for (float* value : renderingFloats())
            values.floats.push_back(*value);
        for (const DisplayToggle& toggle : displayToggles()) {
            values.options.push_back(*toggle.option);
            values.checks.push_back(toggle.button->checked);
        }
        return values;
    }
    static std::vector<float*> renderingFloats()
    {
        Rendering& r = Rendering::instance();
        return {&r.LensChromaStrength, &r.SSAOStrength, &r.SSSSStrength,  &r.SSRStrength,
                &r.NoiseStrength,      &r.ShadowBias,   &r.ShadowNear,    &r.ShadowFar,
                &r.GlowValue,          &r.BloomValue,   &r.ExposureValue, &r.Gamma};
    }

    struct DisplayToggle {
        uiTextButton* button;
        bool* option;
        float column;
    };
    static std::vector<DisplayToggle> displayToggles()
    {
        const UI& ui = UI::instance();
        Rendering& r = Rendering::instance();
        // The right group of "Show" starts after the widest button of the left one.
        const float right = 110;
        return {
            {ui.ShowPivots, &r.ShowPivots, BUTTON_COLUMN},   {ui.ShowHandles, &r.ShowHandles, BUTTON_COLUMN},
            {ui.ShowCurves, &r.ShowCurves, BUTTON_COLUMN},   {ui.ShowOBB, &r.ShowOBB, BUTTON_COLUMN},
            {ui.ShowHidden, &r.ShowHidden, BUTTON_COLUMN},   {ui.ShowTwoSided, &r.ShowTwoSided, right},
            {ui.ShowBackface, &r.ShowBackface, right},       {ui.ShowTransparent, &r.ShowTransparent, right},
            {ui.ShowHighlight, &r.ShowHighlight, right},     {ui.ShowSDFShape, &r.ShowSDFShape, right},
            {ui.ShowPhysics, &r.ShowPhysics, BUTTON_COLUMN},
        };
    }

    // The middle of an item found in a sweep of its column.
    ImVec2 find(ImGuiID id, float column)
    {
        const auto found = sweeps.find(column);
        if (found == sweeps.end())
            sweeps[column] = sweepColumn(column);
        return itemBelow(sweeps[column], id);
    }

    // The open popup's items from its top, as the pointer moves down it at `inset` from its left.
    std::vector<HoveredItem> sweepPopup(float inset)
    {
        const ImGuiContext& gui = *ImGui::GetCurrentContext();
        std::vector<HoveredItem> items;
        if (gui.OpenPopupStack.empty())
            return items;
        const ImGuiWindow* popup = gui.OpenPopupStack.back().Window;
        const float x = popup->Pos.x + inset;
        for (float y = popup->Pos.y + 1; y < popup->Pos.y + popup->Size.y; y += 2) {
            pointer = ImVec2(x, y);
            pageFrame();
            if (gui.HoveredId && (items.empty() || items.back().id != gui.HoveredId))
                items.push_back({gui.HoveredId, ImVec2(x, y + 2)});
        }
        return items;
    }
    // Opens a combo at its place and clicks its entry `entry`, counting from 0.
    void chooseInCombo(ImVec2 combo, size_t entry)
    {
        clickAt(combo);
        const std::vector<HoveredItem> entries = sweepPopup(5);
        ASSERT_LT(entry, entries.size());
        clickAt(entries[entry].centre);
    }

    std::unique_ptr<GLWidget> widget;
    std::map<float, std::vector<HoveredItem>> sweeps;
    RenderingValues savedRendering;
};

// Each field at a value inside its range but not its default: a right click writes the default
// (the count fields have none and keep theirs), a typed value past either end stores that end.
TEST_F(RenderTabTest, EveryFieldResetsOnARightClickAndKeepsATypedValueInItsRange)
{
    Rendering& r = Rendering::instance();
    // A float field, or an integer one: the rays are edited as a float, the two counts are integer
    // fields without a default.
    struct Field {
        const char* label;
        float* floatValue;
        int32_t* intValue;
        float defaultValue, min, max;
        bool count;
        float column;
        float get() const { return floatValue ? *floatValue : float(*intValue); }
        void set(float v) const
        {
            if (floatValue)
                *floatValue = v;
            else
                *intValue = int32_t(v);
        }
    };
    const auto value = [](const char* label, float& setting, float defaultValue, float min, float max) {
        const float column = std::string(label).rfind("##", 0) == 0 ? VALUE_COLUMN : BUTTON_COLUMN;
        return Field{label, &setting, nullptr, defaultValue, min, max, false, column};
    };
    const std::vector<Field> fields = {
        value("##LensChromaStrength", r.LensChromaStrength, 0.5f, 0, 1),
        value("##SSAOStrength", r.SSAOStrength, 1, 0, 10),
        value("##SSSSStrength", r.SSSSStrength, 0.5f, 0, 1),
        value("##SSRStrength", r.SSRStrength, 1, 0, 10),
        {"##SSRRays", nullptr, &r.SSRRays, 16, 1, 128, false, VALUE_COLUMN},
        value("##NoiseStrength", r.NoiseStrength, 0.05f, 0, 1),
        value("##DOFStrength", view.dofSize, 0.5f, 0, 1),
        value("##ShadowStrength", view.shadowStrength, 0.5f, 0, 1),
        value("##LightRadius", view.lightRadius, 0.01f, 0, 10),
        value("##LightRotateSpeed", view.lightRotateSpeed, 0.01f, 0, 10),
        value("Bias", r.ShadowBias, 0.005f, 0, 1),
        value("Near", r.ShadowNear, 0.1f, 0.001f, 2),
        value("Far", r.ShadowFar, 100, 1, 10000),
        value("##GlowValue", r.GlowValue, 128, 0, 1000),
        value("##BloomValue", r.BloomValue, 0.01f, 0, 1000),
        value("##ExposureValue", r.ExposureValue, 1, 0, 100),
        value("##GammaValue", r.Gamma, 2.2f, 0, 100),
        value("##FOV", view.fieldOfView, 75, 30, 140),
        value("##LimitFps", FPS_MAX, 200, 30, 1000),
        {"##LensChromaSamples", nullptr, &r.LensChromaSamples, 0, 8, 64, true, VALUE_COLUMN},
        {"Samples", nullptr, &view.renderFileFrames, 0, 1, 1000, true, BUTTON_COLUMN},
    };
    for (const Field& field : fields) {
        const ImVec2 at = find(field.count ? itemId(field.label) : dragId(field.label), field.column);
        const float inside =
            field.count ? std::floor((field.min + field.max) / 2) : (field.defaultValue + field.max) / 2;
        field.set(inside);
        rightClickAt(at);
        EXPECT_FLOAT_EQ(field.get(), field.count ? inside : field.defaultValue) << field.label;
        typeInto(at, std::to_string(int(field.max) * 2));
        EXPECT_FLOAT_EQ(field.get(), field.max) << field.label;
        typeInto(at, "-5");
        EXPECT_FLOAT_EQ(field.get(), field.min) << field.label;
    }
}

TEST_F(RenderTabTest, RaysTypedAsAFractionAreStoredTruncated)
{
    const ImVec2 at = find(dragId("##SSRRays"), VALUE_COLUMN);
    typeInto(at, "7.9");
    EXPECT_EQ(Rendering::instance().SSRRays, 7);
}

// The field shows the magnification; a typed one is held within 1 to 4.
TEST_F(RenderTabTest, TheGuiScaleIsTypedAsAMagnificationFromOneToFour)
{
    clickAt(find(itemId("UI##RenderTab"), VALUE_COLUMN));
    sweeps.clear();
    const ImVec2 at = find(itemId("##UI Scale"), VALUE_COLUMN);
    struct Case {
        const char* typed;
        float uiScale;
    };
    for (const Case& c : {Case{"0.5", 1.0f}, Case{"10", 0.25f}, Case{"2", 0.5f}}) {
        typeInto(at, c.typed, false);
        EXPECT_FLOAT_EQ(widget->uiScale, c.uiScale) << c.typed;
    }
}

// In the background's picker the square changes the colour, the bar at the right its alpha: only the
// alpha announces the trace mode, and only while it is on.
TEST_F(RenderTabTest, TheTraceModeIsAnnouncedOnlyWhenTheBackgroundsAlphaChanges)
{
    UI::instance().TraceMode->checked = true;
    QSignalSpy announced(&Communicate::instance(), &Communicate::trace_mode);
    clickAt(find(itemId("Background##Color"), SWATCH_COLUMN));
    const ImGuiContext& gui = *ImGui::GetCurrentContext();
    ASSERT_FALSE(gui.OpenPopupStack.empty());
    const ImGuiWindow* picker = gui.OpenPopupStack.back().Window;
    // Across the picker's top: the square, the hue bar, the alpha bar.
    std::vector<std::pair<ImGuiID, float>> parts;
    const float y = picker->Pos.y + 30;
    for (float x = picker->Pos.x + 1; x < picker->Pos.x + picker->Size.x; x += 2) {
        pointer = ImVec2(x, y);
        pageFrame();
        const ImGuiID hovered = gui.HoveredId;
        if (hovered && (parts.empty() || parts.back().first != hovered))
            parts.push_back({hovered, x});
    }
    ASSERT_EQ(parts.size(), 3u);
    const vec4 before = Rendering::instance().BackgroundColor;
    clickAt(ImVec2(parts[0].second + 20, y));
    EXPECT_NE(Rendering::instance().BackgroundColor.x, before.x) << "the colour changed";
    EXPECT_EQ(Rendering::instance().BackgroundColor.w, before.w);
    EXPECT_EQ(announced.count(), 0);

    clickAt(ImVec2(parts[2].second + 2, y));
    EXPECT_NE(Rendering::instance().BackgroundColor.w, before.w);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toBool(), true);

    UI::instance().TraceMode->checked = false;
    clickAt(ImVec2(parts[2].second + 2, y + 40));
    EXPECT_EQ(announced.count(), 1) << "trace mode off";
}

// The switch to orbit takes the yaw and pitch of the orientation once; the frames after it call the
// setter with the same mode, which leaves a yaw set since then alone.
TEST_F(RenderTabTest, ChoosingOrbitSwitchesTheCameraOnce)
{
    view.camera.mode = 0;
    view.camera.orientation = rotationY(0.5);
    chooseInCombo(find(itemId("##CameraType"), VALUE_COLUMN), 1);
    EXPECT_EQ(view.camera.mode, 1);
    ViewCamera orbit;
    orbit.orientation = rotationY(0.5);
    orbit.setMode(1, true);
    EXPECT_NE(orbit.yaw, 0.0);
    EXPECT_DOUBLE_EQ(view.camera.yaw, orbit.yaw);
    view.camera.yaw = 0.25;
    pageFrame();
    pageFrame();
    EXPECT_EQ(view.camera.yaw, 0.25);
    EXPECT_NE(pageText().find("Orbit"), std::string::npos);
}

// The red output read from blue shows "B" on a blue frame; the green one, at the 2-bit field's
// fourth value, shows nothing on an untinted frame and keeps its value. A choice stores its index.
TEST_F(RenderTabTest, TheChannelCombosPreviewTheirSourceOnItsTint)
{
    Rendering& r = Rendering::instance();
    const uint32_t red = 2, green = 3, blue = 2;
    r.LensChromaChannels = red | green << 2 | blue << 4;
    const ImU32 blueTint = IM_COL32(0, 0, 255, 96);
    const ImU32 greenTint = IM_COL32(0, 255, 0, 96);
    pageFrame();
    EXPECT_TRUE(drewColour(blueTint));
    EXPECT_FALSE(drewColour(greenTint));
    EXPECT_NE(pageText().find("\n{ B } { B }\n"), std::string::npos);
    EXPECT_EQ(r.LensChromaChannels, red | green << 2 | blue << 4);

    chooseInCombo(find(itemId("##LensChromaGreen"), 32), 1);
    EXPECT_EQ(r.LensChromaChannels, red | 1u << 2 | blue << 4);
    pageFrame();
    EXPECT_TRUE(drewColour(greenTint));
}

// A stored value past the items previews an empty combo and stays as it is.
TEST_F(RenderTabTest, CombosOverValuesPastTheirItemsPreviewNothingAndKeepThem)
{
    Rendering& r = Rendering::instance();
    view.jitterMode = 3;
    view.camera.mode = 2;
    r.Ids0 = 7;
    r.Ids1 = -1;
    const std::string text = pageText();
    for (const char* item :
         {"None", "Anti-Aliasing", "Depth Of Field", "Free", "Orbit", "Objects  Objects", "Faces", "Items"})
        EXPECT_EQ(text.find(item), std::string::npos) << item;
    pageFrame();
    EXPECT_EQ(view.jitterMode, 3);
    EXPECT_EQ(view.camera.mode, 2);
    EXPECT_EQ(r.Ids0, 7);
    EXPECT_EQ(r.Ids1, -1);

    view.jitterMode = 2;
    r.Ids1 = 6;
    const std::string shown = pageText();
    EXPECT_NE(shown.find("Depth Of Field"), std::string::npos);
    EXPECT_NE(shown.find("Faces"), std::string::npos);
}

// Each toggle clicked where it is drawn flips its check; its action, after the frame, stores the
// check into its option.
TEST_F(RenderTabTest, EachDisplayToggleSetsItsOptionAfterTheFrame)
{
    Rendering::instance().RenderStyle = Rendering::MATCAP;
    for (const DisplayToggle& toggle : displayToggles()) {
        const bool before = *toggle.option;
        toggle.button->checked = before;
        clickAt(find(buttonId(toggle.button), toggle.column));
        EXPECT_EQ(toggle.button->checked, !before) << toggle.button->id;
        EXPECT_EQ(*toggle.option, before) << toggle.button->id << " waits for the frame's end";
        runDeferredActions();
        EXPECT_EQ(*toggle.option, !before) << toggle.button->id;
    }
    EXPECT_EQ(Rendering::instance().RenderStyle, Rendering::MATCAP);
}

TEST_F(RenderTabTest, BackfaceTurnedOnInPbrSwitchesTheStyleToShaded)
{
    Rendering& r = Rendering::instance();
    UI& ui = UI::instance();
    r.RenderStyle = Rendering::PBR;
    r.ShowBackface = false;
    ui.ShowBackface->checked = false;
    QSignalSpy redraws(&Communicate::instance(), &Communicate::signalUpdateViews);
    clickAt(find(buttonId(ui.ShowBackface), 110));
    runDeferredActions();
    EXPECT_TRUE(r.ShowBackface);
    EXPECT_EQ(r.RenderStyle, Rendering::SHADED);
    EXPECT_EQ(redraws.count(), 2);
}

} // namespace
} // namespace tav::test
