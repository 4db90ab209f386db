// The object-shader editor: the compile message a tab shows, the height of an open code section,
// the interface variable removed by its "x##Clear" after the list, and the toolbar's Default,
// ApplyLinked and RandomizeDynamicsLinked.

#include "OpenGL/Editors/ObjectShaderEditors.h"

#include "OpenGL/Editors/CodeWindowFixture.h"
#include "OpenGL/Editors/ObjectShaderEdits.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tav::test {
namespace {

// The caller owns the returned tool; here it goes either to an UnrecordedRing or to a unique_ptr.
Tool* plainLinkedTool() { return new Tool(Shared<Element>(), mat34(), mat34(), Material()); }

// Link rings of tools outside the scene, made and taken apart with the history off, so that no
// entry outlives its tools.
class UnrecordedRing {
public:
    // Takes ownership of the tools. The guard lives until the end of the constructor, so the
    // history gets its earlier setting back before the test body uses the ring.
    explicit UnrecordedRing(std::vector<Tool*> tools)
    {
        Unrecorded off;
        for (Tool* tool : tools)
            members.emplace_back(tool);
        // Links every other member to the first, so index 0 is already in place when the loop
        // starts at 1. With five tools this makes four link calls and a linkCount of 5.
        for (size_t i = 1; i < members.size(); ++i)
            members[0]->link(members[i].get());
    }
    // The body runs before the members vector is destroyed, so every tool is unlinked while all
    // the others still exist.
    ~UnrecordedRing()
    {
        Unrecorded off;
        for (auto& tool : members)
            tool->unlink(false);
    }
    Tool& operator[](size_t i) { return *members[i]; }
    size_t size() const { return members.size(); }

private:
    // Switches the history off for a scope. The initializer of wasEnabled runs before the
    // constructor's body, so it saves the old setting before the body overwrites it; the
    // destructor restores that value, which may itself be false.
    struct Unrecorded {
        Unrecorded() { History::instance().enabled = false; }
        ~Unrecorded() { History::instance().enabled = wasEnabled; }
        bool wasEnabled = History::instance().enabled;
    };
    std::vector<std::unique_ptr<Tool>> members;
};

TEST(ObjectShaderCompileStateTest, EachTabShowsItsStagesLogOrNamesTheStageThatFailed)
{
    struct Case {
        const char* name;
        int compileResult;
        Shader::ErrorMap logs; // under MATCAP
        // The tab being shown: 0 is the vertex stage and 1 the fragment stage, the same numbers
        // that key the logs.
        int stage;
        int status;
        std::string message;
    };
    const std::string fragmentLog = "0:3(1): error: bad\nmore\n";
    const Case cases[] = {
        {"a fragment failure in the vertex tab",
         0,
         {{0, ""}, {1, fragmentLog}},
         0,
         0,
         "RENDER MATCAP - fragment shader error"},
        {"a fragment failure in the fragment tab",
         0,
         {{0, ""}, {1, fragmentLog}},
         1,
         0,
         "RENDER MATCAP " + fragmentLog},
        {"a vertex failure in the fragment tab",
         0,
         {{0, "0:1(1): error: v"}, {1, ""}},
         1,
         0,
         "RENDER MATCAP - vertex shader error"},
        {"compiled", 1, {{1, fragmentLog}}, 1, 1, ""},
        {"never compiled, no logs", -1, {}, 1, -1, ""},
    };
    for (const Case& c : cases) {
        ObjectShader shader;
        shader.compileResult = c.compileResult;
        // The table is keyed by the shader's address together with the pass, so the logs must be
        // filed under the very object that is queried below. A case without logs adds no entry.
        if (!c.logs.empty())
            compileErrorTable()[{&shader, Rendering::MATCAP}] = c.logs;
        const ObjectShaderCompileState state = objectShaderCompileState(shader, c.stage);
        EXPECT_EQ(state.status, c.status) << c.name;
        EXPECT_EQ(state.message, c.message) << c.name;
    }
}

// With one of three sections open, the open section's child and the two closed headers with their
// gaps fill the space below the first header's top exactly.
TEST(ObjectShaderSectionsTest, TheOpenSectionsShareTheWindowDownToItsBottom)
{
    // The space below the first header's top is 800 - 200 = 600. With one section open, 20 + h + 2
    // * 23 = 600 gives h = 534; with all three open, 3 * (20 + h) = 600 gives h = 180.
    const float window = 800, top = 200, header = 20;
    const float oneOpen = openSectionHeight(window, top, 3, 1, header);
    EXPECT_FLOAT_EQ(header + oneOpen + 2 * (header + 3), window - top);
    const float allOpen = openSectionHeight(window, top, 3, 3, header);
    EXPECT_FLOAT_EQ(3 * (header + allOpen), window - top);
    // Zero open sections must give the same 534 as one, so a window with everything closed still
    // gets a usable height.
    EXPECT_FLOAT_EQ(openSectionHeight(window, top, 3, 0, header), oneOpen) << "none open counts as one";
}

TEST(ObjectShaderToolbarTest, DefaultLeavesSectionsWithoutADefaultAlone)
{
    ObjectShader shader;
    // A distinct text for each section, so one that was left alone can be told from one that was
    // overwritten or swapped.
    shader.sections = {"mine 0", "mine 1", "mine 2", "mine 3", "mine 4"};
    // Cleared first, so that the true value at the end can only come from the call.
    shader.recompileRequested = false;
    setDefaultObjectShaderCode(shader);
    for (size_t i = 0; i < shader.sections.size(); ++i) {
        // An empty string in the default table means that the section has no default; testing its
        // first character is enough.
        const bool hasDefault = *objectShaderDefaultCode[i] != '\0';
        EXPECT_EQ(shader.sections[i], hasDefault ? objectShaderDefaultCode[i] : "mine " + std::to_string(i)) << i;
    }
    EXPECT_TRUE(shader.recompileRequested);
}

TEST(ObjectShaderToolbarTest, ApplyLinkedCopiesToOrdinaryMembersOnly)
{
    // Indices 0 and 1 are plain tools; from index 2 on come the SDF tool, the bone and the rigid
    // body, which must be skipped although they are in the same ring.
    UnrecordedRing ring({plainLinkedTool(), plainLinkedTool(), newSDFTool(), new Bone(mat34(), mat34(), Material()),
                         new RigidBody(ShapeBox, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material())});
    // Shows that the special tools really joined the ring; otherwise their empty sections below
    // would prove nothing.
    ASSERT_EQ(ring[0].linkCount(), int(ring.size()));
    ring[0].objectShader.sections[4] = "oColor = vec4(1);";
    applyObjectShaderToLinked(ring[0]);
    EXPECT_EQ(ring[1].objectShader.sections[4], "oColor = vec4(1);");
    for (size_t i = 2; i < ring.size(); ++i)
        EXPECT_TRUE(ring[i].objectShader.sections[4].empty()) << ring[i].typeName();
}

TEST(ObjectShaderToolbarTest, RandomizeDynamicsVariesTheOthersByAFifthAtMostAndRecordsNothing)
{
    UnrecordedRing ring({plainLinkedTool(), plainLinkedTool(), plainLinkedTool(), plainLinkedTool(), plainLinkedTool(),
                         plainLinkedTool()});
    ring[0].speed = 2.0;
    ring[0].delay = 0.5;
    // Switched on explicitly, because an unchanged count would mean nothing if the history were
    // off.
    History::instance().enabled = true;
    const int32_t recorded = History::instance().count();
    // A fixed seed gives the same generator sequence in every run.
    std::mt19937 generator(7);
    randomizeDynamicsLinked(ring[0], generator);
    // The source tool keeps its own values; the others are spread around them, speed within 1.6 to
    // 2.4 and delay within 0.4 to 0.6, the upper ends excluded.
    EXPECT_EQ(ring[0].speed, 2.0);
    EXPECT_EQ(ring[0].delay, 0.5);
    bool varied = false;
    for (size_t i = 1; i < ring.size(); ++i) {
        EXPECT_GE(ring[i].speed, 2.0 * 0.8);
        EXPECT_LT(ring[i].speed, 2.0 * 1.2);
        EXPECT_GE(ring[i].delay, 0.5 * 0.8);
        EXPECT_LT(ring[i].delay, 0.5 * 1.2);
        // One changed speed is enough, since a single draw may happen to land on 2.0. Without this
        // check, plain copies of the source would pass the range tests.
        varied = varied || ring[i].speed != 2.0;
    }
    EXPECT_TRUE(varied);
    EXPECT_EQ(History::instance().count(), recorded);

    std::unique_ptr<Tool> alone(plainLinkedTool());
    alone->speed = 3.0;
    randomizeDynamicsLinked(*alone, generator);
    EXPECT_EQ(alone->speed, 3.0) << "a ring of one";
}

class ObjectShaderWindowTest : public CodeWindowTest {
protected:
    // Draws the window for the fixture's target; the flags are members so that they carry over
    // from one frame to the next.
    void draw() { drawObjectShaderWindow(target.get(), open, compileRequested); }

    std::unique_ptr<Tool> target{plainLinkedTool()};
    bool open = true;
    bool compileRequested = false;
};

TEST_F(ObjectShaderWindowTest, ClearOnTheSecondOfThreeVariablesRemovesThatOneAfterTheList)
{
    ObjectShader& shader = target->objectShader;
    // Passing -1 appends, so the variables stand in the order of this list, and the returned
    // reference names the new one.
    for (const char* name : {"first", "second", "third"})
        shader.insertIOVariable(-1).name = name;
    const auto body = [&] { draw(); };
    // The window must be drawn once before it can be looked up by name and its position read.
    windowFrame(body);
    const ImGuiWindow* shown = window("Object Shader");
    ASSERT_NE(shown, nullptr);
    // Limits the search to a strip 60 pixels wide and 300 high at the window's left edge, where
    // both the header and the clear buttons are expected.
    const ImRect area(shown->Pos, ImVec2(shown->Pos.x + 60, shown->Pos.y + 300));
    const ImVec2 header = findItem("I/O *##ObjShader", shown->ID, area, body);
    // A negative x means that findItem did not find the item.
    ASSERT_GE(header.x, 0) << "the interface header";
    // Opens the section. The clear buttons are drawn only inside it, so their search has to come
    // after this click.
    clickAt(header, body);
    // The number counts from zero, so Clear1 belongs to the second variable. ImGui displays only
    // the part before the ## marks.
    const ImVec2 clear = findItem("x##Clear1", shown->ID, area, body);
    ASSERT_GE(clear.x, 0) << "the second variable's clear button";
    clickAt(clear, body);
    ASSERT_EQ(shader.ioVariables.size(), 2u);
    EXPECT_EQ(shader.ioVariables[0].name, "first");
    EXPECT_EQ(shader.ioVariables[1].name, "third");
}

TEST_F(ObjectShaderWindowTest, WithoutATargetTheWindowCloses)
{
    // The window reports its closing by setting the caller's open flag to false.
    windowFrame([&] { drawObjectShaderWindow(nullptr, open, compileRequested); });
    EXPECT_FALSE(open);
}

} // namespace
} // namespace tav::test
