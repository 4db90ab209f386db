// NaN, the infinities, 0 and 1e38 fed into the curves and gears: through their constructors and
// their records. Whatever comes in, no position of a curve, of the tube swept along it or of a
// gear's mesh is non-finite; every refused or repaired input is named in one warning, and a sound
// one in none.

#include "Scene/RecordFixtures.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ToolRecordFixtures.h"

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Tube.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/Tools/Gear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tav::test {
namespace {

const float UNSOUND_VALUES[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), 0.0f, 1e38f};

std::string valueText(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

int linesStartingWith(const LogLines& log, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : log.texts())
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

bool finitePosition(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

int nonFiniteVertices(const Mesh& mesh)
{
    int n = 0;
    for (size_t i = 0; i < mesh.verts.size(); ++i)
        n += finitePosition(mesh.verts[i].pos) ? 0 : 1;
    return n;
}

// A value the curve cannot hold as a coordinate.
bool unsoundCoordinate(float value) { return !(std::fabs(value) <= Curve::LARGEST_COORDINATE); }

// Twelve points along x with one coordinate of point 6 replaced.
std::vector<vec3> chainWith(int axis, float value)
{
    std::vector<vec3> positions;
    for (int i = 0; i < 12; ++i)
        positions.emplace_back(0.1f * float(i), 0.05f * float(i % 2), 0.0f);
    positions[6][axis] = value;
    return positions;
}

// The curve holds finite positions and passes its check, a tube along it is finite and closed
// where it should be, and the point was named once when it was unsound.
void expectSoundCurve(Curve& curve, const LogLines& log, float value)
{
    EXPECT_EQ(curve.check(), "");
    for (const CurvePoint& point : curve.points)
        EXPECT_TRUE(finitePosition(point.position));
    EXPECT_EQ(linesStartingWith(log, "Curve point 6 "), unsoundCoordinate(value) ? 1 : 0);
    EXPECT_EQ(int(log.texts().size()), unsoundCoordinate(value) ? 1 : 0);

    Tube tube(Shared<Curve>(static_cast<Curve*>(curve.clone())),
              Shared<Curve>(makeRegularPolygonCurve(4, false, 0.0f, 6.2831855f)), mat34());
    std::unique_ptr<Mesh> swept(tube.toMesh());
    ASSERT_TRUE(swept);
    EXPECT_EQ(nonFiniteVertices(*swept), 0);
    EXPECT_EQ(swept->check(), "");
}

class UnsoundCurveInputsTest : public SceneTest {};

TEST_F(UnsoundCurveInputsTest, APointThatIsNotFiniteOrOutOfReachMovesOntoItsNeighbour)
{
    for (int axis = 0; axis < 3; ++axis)
        for (const float value : UNSOUND_VALUES) {
            SCOPED_TRACE("axis " + std::to_string(axis) + " " + valueText(value));
            LogLines log;
            Curve curve(chainWith(axis, value), std::vector<float>(12, 1.0f), {}, false);
            expectSoundCurve(curve, log, value);
            if (unsoundCoordinate(value))
                EXPECT_EQ(curve.points[6].position, curve.points[5].position) << "onto the point before";
        }
}

TEST_F(UnsoundCurveInputsTest, RecordsWithAPointThatIsNotFiniteReadAsSoundCurves)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    for (const float value : UNSOUND_VALUES) {
        SCOPED_TRACE(valueText(value));
        Curve written(chainWith(0, 0.6f), std::vector<float>(12, 1.0f), {}, false);
        written.points[6].position.x = value;
        const std::string record = savedRecord(written);
        LogLines log;
        RecordFile file(record);
        std::unique_ptr<Element> read(readElement(file.input()));
        ASSERT_TRUE(read);
        expectSoundCurve(*static_cast<Curve*>(read.get()), log, value);
    }
}

// The check names a position that is not finite, of a mesh or a curve, wherever it came from.
TEST_F(UnsoundCurveInputsTest, ChecksReportAPositionThatIsNotFinite)
{
    Curve curve(chainWith(0, 0.6f), std::vector<float>(12, 1.0f), {}, false);
    curve.points[3].position.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(curve.check(), "point 3: position finite");
    Tube tube(Shared<Curve>(new Curve(chainWith(0, 0.6f), std::vector<float>(12, 1.0f), {}, false)),
              Shared<Curve>(makeRegularPolygonCurve(4, false, 0.0f, 6.2831855f)), mat34());
    std::unique_ptr<Mesh> mesh(tube.toMesh());
    ASSERT_TRUE(mesh);
    mesh->verts[5].pos.z = std::numeric_limits<float>::infinity();
    EXPECT_EQ(mesh->check(), "vertex 5: verts[i].pos finite");
}

// ---- gears ----------------------------------------------------------------------------------------

struct GearSize {
    const char* name;
    float Gear::*value;
};
const GearSize GEAR_SIZES[] = {{"Ri", &Gear::innerRadius},
                               {"Rm", &Gear::middleRadius},
                               {"Re", &Gear::outerRadius},
                               {"H", &Gear::height},
                               {"A", &Gear::angle}};

// A size the gear refuses: no finite number, or beyond its largest.
bool unsoundGearValue(float value) { return !(std::fabs(value) <= Gear::LARGEST_SIZE); }

void expectSoundGear(Gear& gear, const LogLines& log, const GearSize& size, float value)
{
    ASSERT_TRUE(gear.element());
    const Mesh* mesh = meshOfElement(gear.element());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(nonFiniteVertices(*mesh), 0);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_TRUE(std::isfinite(gear.*size.value));
    EXPECT_EQ(linesStartingWith(log, std::string("Gear: ") + size.name + " "), unsoundGearValue(value) ? 1 : 0);
    EXPECT_EQ(int(log.texts().size()), unsoundGearValue(value) ? 1 : 0);
}

class UnsoundGearInputsTest : public SceneTest {};

TEST_F(UnsoundGearInputsTest, AGearBuiltWithAnUnsoundSizeGetsASoundOneWithAWarning)
{
    for (const GearSize& size : GEAR_SIZES)
        for (const float value : UNSOUND_VALUES) {
            SCOPED_TRACE(std::string(size.name) + " " + valueText(value));
            float values[] = {0.8f, 0.95f, 1.05f, 0.2f, 0.0f};
            values[&size - GEAR_SIZES] = value;
            LogLines log;
            Gear gear(24, values[0], values[1], values[2], values[3], values[4], mat34(), mat34(), Material());
            expectSoundGear(gear, log, size, value);
        }
}

TEST_F(UnsoundGearInputsTest, GearRecordsWithAnUnsoundSizeLoadAsSoundGears)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    history.recording = false;
    for (const GearSize& size : GEAR_SIZES)
        for (const float value : UNSOUND_VALUES) {
            SCOPED_TRACE(std::string(size.name) + " " + valueText(value));
            Gear written(24, 0.8f, 0.95f, 1.05f, 0.2f, 0.0f, mat34(), mat34(), Material());
            written.*size.value = value;
            std::ostringstream record;
            written.writeChunk(record, ElementIndexMap());
            LogLines log;
            LoadedTools loaded(record.str());
            ASSERT_EQ(loaded.size(), 1u);
            auto* read = dynamic_cast<Gear*>(loaded[0]);
            ASSERT_TRUE(read);
            expectSoundGear(*read, log, size, value);
        }
}

} // namespace
} // namespace tav::test
