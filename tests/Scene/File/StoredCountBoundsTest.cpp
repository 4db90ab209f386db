// A file may state any count that sizes what its load builds: each beyond its bound loads quickly,
// in bounded memory, with one warning naming it.

#include "Communicate.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/File/SceneSamples.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Gear.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace tav::test {
namespace {

// Bounds only a hang or a build from the unbounded count reaches.
constexpr double MAX_LOAD_SECONDS = 2.0;
// 100 << 10 is 102400 KiB, which is 100 MiB. The unit has to match what countBoundsPeakKiB
// returns, since the two are compared directly.
constexpr long MAX_PEAK_GROWTH_KIB = 100 << 10;

// Returns the highest resident size the process has reached so far, which Linux reports in KiB.
// The figure never falls when memory is freed, so only the growth between two readings says
// something about the work in between.
long countBoundsPeakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A full turn, 2 pi, in radians.
constexpr float RING_SWEEP = 6.2831855f;

// An open axis of `segments` segments along z.
Shared<Curve> oversizeAxis(int segments)
{
    std::vector<vec3> positions;
    // The bound is inclusive because n segments need n + 1 points: 1024 segments give 1025
    // positions with z from 0 to 1. Both casts are needed, as an integer division would put every
    // point but the last at 0.
    for (int i = 0; i <= segments; ++i)
        positions.push_back(vec3(0, 0, float(i) / float(segments)));
    return Shared<Curve>(new Curve(positions, std::vector<float>(), std::vector<bool>(), false));
}

// Just past the most faces a swept shape is built with: 1024 by 1024.
constexpr int OVERSIZE_SIDE = 1024;
// 1024 * 1024 is 1048576 faces. If the limit is ever raised to that or above, the build stops here
// instead of the swept cases failing for lack of a warning. The cast makes the product a size_t,
// the type used for the comparison.
static_assert(size_t(OVERSIZE_SIDE) * OVERSIZE_SIDE > AxisSection::MAX_SWEPT_FACES);

Shared<Curve> oversizeRing() { return Shared<Curve>(makeRegularPolygonCurve(OVERSIZE_SIDE, false, 0.0f, RING_SWEEP)); }

class StoredCountBoundsTest : public SceneFileTest {};

TEST_F(StoredCountBoundsTest, EachCountBeyondItsBoundLoadsQuicklyWithOneWarningNamingIt)
{
    // The element and the tool are given as functions so that each case is built only when its
    // turn comes, inside a scene of its own. The warning is the start of the expected text, not
    // the whole of it.
    struct Case {
        const char* name;
        std::function<Element*()> element;
        std::function<Tool*(const Shared<Element>&)> tool;
        const char* warning;
    };
    const auto plainTool = [](const Shared<Element>& element) { return distinctTool(1, element); };
    const Case cases[] = {
        {"tube", [] { return new Tube(oversizeAxis(OVERSIZE_SIDE), oversizeRing(), mat34()); }, plainTool,
         "A swept shape of 1024 by 1024 segments"},
        {"solid tube",
         [] { return new SolidTube(oversizeAxis(OVERSIZE_SIDE), oversizeRing(), mat34(), Shared<Mesh>()); }, plainTool,
         "A swept shape of 1024 by 1024 segments"},
        {"revolution",
         [] {
             std::vector<vec3> profile;
             for (int i = 0; i <= OVERSIZE_SIDE; ++i)
                 profile.push_back(vec3(1, 0, float(i) / float(OVERSIZE_SIDE)));
             return new Revoluton(Shared<Curve>(new Curve(profile, false, 1)), oversizeRing(), mat34());
         },
         plainTool, "A swept shape of 1024 by 1024 segments"},
        {"gear teeth", [] { return nullptr; },
         [](const Shared<Element>&) {
             // The gear is constructed with 24 teeth and the count is raised afterwards through
             // the field, so the saved scene states 100000.
             auto* gear = new Gear(24, 0.8f, 0.95f, 1.05f, 0.2f, 0.0f, mat34(), mat34(), Material());
             gear->teeth = 100000;
             return gear;
         },
         "Gear with 100000 teeth - set to 1000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Building and writing the scene stay in this block, ahead of the first peak reading
            // and the clock start, so their cost is not charged to the load.
            auto scene = newScene();
            Element* element = c.element();
            // The gear case returns a null element and gets an empty Shared, which its tool
            // function ignores.
            scene->root->addChild(c.tool(element ? Shared<Element>(element) : Shared<Element>()));
            ASSERT_TRUE(writeSceneFile(*scene, path("counts.tvs")));
        }
        const long peakBefore = countBoundsPeakKiB();
        const auto start = std::chrono::steady_clock::now();
        // The capture has to exist before the load, or the warning under test would be missed.
        LogCapture log;
        LoadedScene loaded = loadFile(path("counts.tvs"));
        ASSERT_EQ(loaded.result, LoadResult::Loaded);
        ASSERT_EQ(loaded.scene->root->children.size(), 1u);
        Element* element = loaded.scene->root->children[0]->element();
        ASSERT_TRUE(element);
        // A conversion of the loaded swept shape builds nothing and warns no more.
        if (dynamic_cast<AxisSection*>(element)) {
            // This runs inside the timed span and under the same log capture. A conversion that
            // built the shape would show in the time or the peak, and a repeated warning would
            // make the count below 2.
            std::unique_ptr<Mesh> mesh(element->toMesh());
            EXPECT_FALSE(mesh);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, MAX_LOAD_SECONDS);
        EXPECT_LT(countBoundsPeakKiB() - peakBefore, MAX_PEAK_GROWTH_KIB);

        // Counts warnings of whatever text, so an unrelated one fails the case too. The loop after
        // it checks that the expected one is among them.
        int warnings = 0;
        for (const auto& [text, level] : log.lines)
            warnings += level == Communicate::Warning ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        bool named = false;
        // rfind with position 0 can match only at the start of the line, which makes this a test
        // for a prefix.
        for (const auto& line : log.lines)
            named = named || (line.second == Communicate::Warning && line.first.rfind(c.warning, 0) == 0);
        EXPECT_TRUE(named) << "no warning starting \"" << c.warning << "\"";
    }
}

} // namespace
} // namespace tav::test
