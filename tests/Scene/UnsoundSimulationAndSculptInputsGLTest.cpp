// NaN, the infinities, 0 and 1e38 fed into every input of the rigid bodies, bones, simulated cloth
// and Clay brushes: through their constructors and fields, their records and the brush's samples.
// Whatever comes in, no position, texel or engine body turns non-finite; every input refused or
// repaired is named in one warning, and a sound one in none.

#include "Scene/PhysicsFixtures.h"
#include "Scene/ToolRecordFixtures.h"

#include "OpenGL/Input/Gesture.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tav::test {
namespace {

constexpr float UNSOUND_NAN = std::numeric_limits<float>::quiet_NaN();
constexpr float UNSOUND_INFINITY = std::numeric_limits<float>::infinity();
constexpr float UNSOUND_HUGE = 1e38f;
const float UNSOUND_VALUES[] = {UNSOUND_NAN, UNSOUND_INFINITY, -UNSOUND_INFINITY, 0.0f, UNSOUND_HUGE};

std::string unsoundValueText(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The log lines that begin with the prefix.
int logLinesStartingWith(const LogLines& log, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : log.texts())
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// The log lines that hold the text.
int logLinesHolding(const LogLines& log, const std::string& text)
{
    int n = 0;
    for (const std::string& line : log.texts())
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

bool finiteMatrix(const mat34& m)
{
    for (double element : m.m)
        if (!std::isfinite(element))
            return false;
    return true;
}

bool finitePoint(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---- rigid bodies ---------------------------------------------------------------------------------

// One value a body takes, by the name its warnings give it.
struct UnsoundBodyField {
    const char* name;
    std::function<void(RigidBody&, float)> set;
    // What the engine refuses of the values; the record repairs these too.
    std::function<bool(float)> unsound;
};

bool unsoundUnlessFinite(float v) { return !std::isfinite(v); }

const std::vector<UnsoundBodyField>& unsoundBodyFields()
{
    static const std::vector<UnsoundBodyField> fields = {
        {"size", [](RigidBody& b, float v) { b.dimensions = vec3(v, v, v); },
         [](float v) { return !(v >= RIGID_BODY_SMALLEST_SIZE && v <= RIGID_BODY_LARGEST_SIZE); }},
        {"radius", [](RigidBody& b, float v) { b.radius = v; },
         [](float v) { return !(std::fabs(v) <= RIGID_BODY_LARGEST_SIZE); }},
        {"mass", [](RigidBody& b, float v) { b.mass = v; }, [](float v) { return !(std::isfinite(v) && v <= RIGID_BODY_LARGEST_MASS); }},
        {"restitution", [](RigidBody& b, float v) { b.restitution = v; }, unsoundUnlessFinite},
        {"friction", [](RigidBody& b, float v) { b.friction = v; }, unsoundUnlessFinite},
        {"rolling friction", [](RigidBody& b, float v) { b.rollingFriction = v; }, unsoundUnlessFinite},
        {"linear damping", [](RigidBody& b, float v) { b.linearDamping = v; }, unsoundUnlessFinite},
        {"angular damping", [](RigidBody& b, float v) { b.angularDamping = v; }, unsoundUnlessFinite},
    };
    return fields;
}

class UnsoundBodyInputsTest : public PhysicsTest {
protected:
    // A static floor with a box resting on it beside where the body lands.
    void addFloorAndNeighbour()
    {
        floor = body(translationTransform(dvec3(0, -0.5, 0)), true);
        floor->dimensions = vec3(5.0f, 0.5f, 5.0f);
        neighbour = body(translationTransform(dvec3(2, 0.5, 0)));
    }
    // Two seconds of the body falling onto the floor: every body stays finite, in the tool and in
    // the engine.
    void expectFiniteLanding(RigidBody* subject, const std::string& what)
    {
        frames(120);
        for (RigidBody* b : {subject, floor, neighbour}) {
            EXPECT_TRUE(finiteMatrix(b->worldMatrix())) << what;
            if (b->body)
                EXPECT_TRUE(std::isfinite(b->body->getWorldTransform().getOrigin().length())) << what;
        }
    }

    RigidBody* floor = nullptr;
    RigidBody* neighbour = nullptr;
};

// Zero-size shapes of mass 1 turned NaN on landing and spread it through the floor to the box
// beside them: the engine refuses every unsound value with one warning and simulates the rest.
TEST_F(UnsoundBodyInputsTest, BodiesWithUnsoundValuesAreNotSimulatedAndNothingTurnsNaN)
{
    for (int32_t shape = 0; shape < RIGID_BODY_SHAPE_COUNT; ++shape)
        for (const UnsoundBodyField& field : unsoundBodyFields())
            for (float value : UNSOUND_VALUES) {
                const std::string what = std::string(field.name) + " " + unsoundValueText(value) + ", shape "
                                       + std::to_string(shape);
                SCOPED_TRACE(what);
                LogLines log;
                addFloorAndNeighbour();
                RigidBody* subject = body(translationTransform(dvec3(0, 1, 0)), false, shape);
                field.set(*subject, value);
                expectFiniteLanding(subject, what);
                const bool refused = field.unsound(value);
                EXPECT_EQ(logLinesStartingWith(log, "Rigid body not simulated: "), refused ? 1 : 0);
                EXPECT_EQ(subject->body == nullptr, refused);
                EXPECT_EQ(neighbour->body != nullptr, true) << "the others are simulated";
                scene.clearScene(false);
            }
}

// A record holding an unsound value reads as a body the engine simulates, with one warning
// naming the value; the sound values are kept as they were written.
TEST_F(UnsoundBodyInputsTest, RecordsWithUnsoundValuesReadAsSoundBodies)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    history.recording = false;
    for (const UnsoundBodyField& field : unsoundBodyFields())
        for (float value : UNSOUND_VALUES) {
            const std::string what = std::string(field.name) + " " + unsoundValueText(value);
            SCOPED_TRACE(what);
            RigidBody written(ShapeBox, false, 1.0f, Shared<Element>(), translationTransform(dvec3(0, 1, 0)), mat34(),
                              Material());
            field.set(written, value);
            std::ostringstream record;
            written.writeChunk(record, ElementIndexMap());
            LogLines log;
            LoadedTools loaded(record.str());
            ASSERT_EQ(loaded.size(), 1u);
            auto* read = static_cast<RigidBody*>(loaded[0]);
            ASSERT_TRUE(read);
            const bool repaired = field.unsound(value) || (std::string(field.name) == "mass" && value <= 0.0f);
            const int sizes = std::string(field.name) == "size" ? 3 : 1;
            EXPECT_EQ(logLinesStartingWith(log, std::string("Rigid body: ") + (sizes == 3 ? "size" : field.name)),
                      repaired ? sizes : 0);
            loaded.tools[0] = nullptr; // the scene owns it now
            addFloorAndNeighbour();
            sceneRoot()->addChild(read);
            expectFiniteLanding(read, what);
            EXPECT_NE(read->body, nullptr) << "simulated";
            scene.clearScene(false);
        }
}

// A start placement that is not finite would be where a Reset puts the body: it is read as never
// taken.
TEST_F(UnsoundBodyInputsTest, AStartPlacementThatIsNotFiniteReadsAsNeverTaken)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    history.recording = false;
    for (float value : {UNSOUND_NAN, UNSOUND_INFINITY}) {
        RigidBody written(ShapeBox, false, 1.0f, Shared<Element>(), translationTransform(dvec3(0, 1, 0)), mat34(),
                          Material());
        written.startUnset = false;
        written.startTransform = translationTransform(dvec3(value, 0, 0));
        written.startPivot = mat34();
        std::ostringstream record;
        written.writeChunk(record, ElementIndexMap());
        LogLines log;
        LoadedTools loaded(record.str());
        auto* read = static_cast<RigidBody*>(loaded[0]);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->startUnset) << value;
        EXPECT_EQ(log.count("Start placement not finite: taken anew at the next run"), 1) << value;
        loaded.tools[0] = nullptr;
        sceneRoot()->addChild(read);
        frames(10);
        scene.resetPhysics();
        EXPECT_EQ(read->transform, translationTransform(dvec3(0, 1, 0))) << value;
        scene.clearScene(false);
    }
}

// ---- bones ----------------------------------------------------------------------------------------

using UnsoundBoneInputsTest = SceneEditTest;

// A bone under a bone whose local matrix holds the value, as its scale or as its offset from the
// parent joint: a matrix without inverse or a segment beyond reach bakes nothing, with a warning;
// any other bakes a mesh of finite positions.
TEST_F(UnsoundBoneInputsTest, ABoneBakesFinitePositionsOrNothingWithAWarning)
{
    struct Placement {
        const char* name;
        std::function<mat34(float)> local;
        std::function<bool(float)> bakes;
    };
    const Placement placements[] = {
        {"scale", [](float v) { return toMat34(diagonalMatrix3d(double(v)), dvec3(0, 1, 0)); },
         [](float v) { return std::isfinite(v) && v != 0.0f; }},
        {"offset", [](float v) { return translationTransform(dvec3(v, 1, 0)); },
         [](float v) { return std::fabs(v) < 1e9f; }},
    };
    for (const Placement& placement : placements)
        for (float value : UNSOUND_VALUES) {
            const std::string what = std::string(placement.name) + " " + unsoundValueText(value);
            SCOPED_TRACE(what);
            auto* parent = new Bone(mat34(), mat34(), Material());
            sceneRoot()->addChild(parent);
            auto* bone = new Bone(mat34(), mat34(), Material());
            parent->addChild(bone);
            bone->transform = placement.local(value);
            LogLines log;
            Mesh* mesh = nullptr;
            std::unique_ptr<Tool> baked(bone->bakeChildren(false, false, mesh));
            const bool bakes = placement.bakes(value);
            EXPECT_EQ(baked != nullptr, bakes);
            EXPECT_EQ(logLinesStartingWith(log, "Bone not baked: "), bakes ? 0 : 1);
            if (mesh) {
                EXPECT_EQ(mesh->check(), "");
                for (const MeshVertex& v : mesh->verts)
                    ASSERT_TRUE(finitePoint(v.pos));
            }
            scene.clearScene(false);
        }
}

// ---- simulated cloth ------------------------------------------------------------------------------

using UnsoundClothInputsTest = MeshTest;

// A stored value of a simulated cloth record, set in a cloth before it is written.
struct UnsoundClothField {
    const char* name;
    std::function<void(SimCloth&, float)> set;
};

// A 4 x 4 sheet simulated with everything on: gravity, wind, pressure, self-collision.
std::unique_ptr<SimCloth> clothWithEverythingOn()
{
    auto cloth = std::make_unique<SimCloth>(*buildMesh(grid(3)));
    for (MeshVertex& v : cloth->verts)
        v.flags = MeshFlags::ACTIVE;
    cloth->attachMask = 0;
    cloth->windOn = cloth->pressureOn = true;
    cloth->selfCollision = 2;
    cloth->setSimulate(true);
    return cloth;
}

// Every stored value of the record but the mesh's own, fed each unsound value, read back, and a
// second of frames stepped: the cloth keeps finite positions, and each refused value gives one
// warning that names it. A reference position that is not finite or lies far out reached an
// out-of-range float-to-int conversion in the load.
TEST_F(UnsoundClothInputsTest, RecordsWithUnsoundValuesStepFiniteWithAWarningEach)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const std::vector<UnsoundClothField> fields = {
        {"reference shape", [](SimCloth& c, float v) { c.referencePositions[5].y = v; }},
        {"rest lengths", [](SimCloth& c, float v) { c.constraints.setRest(c.constraints.begin()->first, v); }},
        {"substep length", [](SimCloth& c, float v) { c.substepLength = v; }},
        {"total mass", [](SimCloth& c, float v) { c.totalMass = v; }},
        {"compliance", [](SimCloth& c, float v) { c.compliance = v; }},
        {"damping", [](SimCloth& c, float v) { c.damping = v; }},
        {"pressure", [](SimCloth& c, float v) { c.pressure = v; }},
        {"gravity direction y", [](SimCloth& c, float v) { c.gravityDirection.y = v; }},
        {"gravity", [](SimCloth& c, float v) { c.gravity = v; }},
        {"wind direction x", [](SimCloth& c, float v) { c.windDirection.x = v; }},
        {"wind", [](SimCloth& c, float v) { c.wind = v; }},
        {"wind jitter", [](SimCloth& c, float v) { c.windJitter.x = v; }},
        {"wind jitter frequency", [](SimCloth& c, float v) { c.windJitter.y = v; }},
        {"wind direction jitter", [](SimCloth& c, float v) { c.windDirectionJitter.x = v; }},
        {"thickness", [](SimCloth& c, float v) { c.thickness = v; }},
        {"rest volume", [](SimCloth& c, float v) { c.restVolume = double(v); }},
    };
    for (const UnsoundClothField& field : fields)
        for (float value : UNSOUND_VALUES) {
            const std::string what = std::string(field.name) + " " + unsoundValueText(value);
            SCOPED_TRACE(what);
            auto cloth = clothWithEverythingOn();
            const std::string sound = savedRecord(*cloth);
            field.set(*cloth, value);
            const bool changed = savedRecord(*cloth) != sound;
            RecordFile file(savedRecord(*cloth));
            LogLines log;
            std::unique_ptr<Element> element(readElement(file.input()));
            ASSERT_TRUE(element);
            auto* read = static_cast<SimCloth*>(element.get());
            read->refreshPending = false;
            for (int frame = 0; frame < 60; ++frame) {
                ++gFrameNumber;
                read->simulate(1.0 / 60.0);
            }
            for (const MeshVertex& v : read->verts)
                ASSERT_TRUE(finitePoint(v.pos));
            const int warnings = logLinesStartingWith(log, std::string("Simulated cloth: ") + field.name);
            if (!changed)
                EXPECT_EQ(warnings, 0) << "the value it had";
            else if (!std::isfinite(value))
                EXPECT_EQ(warnings, 1);
            EXPECT_LE(warnings, 1);
        }
}

// ---- Clay brush samples ---------------------------------------------------------------------------

class UnsoundClayBrushInputsGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        resetHistory();
        clay = std::make_unique<Clay>(*buildMesh(grid(4)));
        ASSERT_TRUE(clay->buildGeometry());
    }
    void TearDown() override { resetHistory(); }

    // A stroke of four samples across the middle of the sheet, the third one spoilt.
    void strokeWith(int code, const std::function<void(PathPoint&)>& spoil)
    {
        Sculptor sculptor;
        sculptor.action = code;
        sculptor.viewDirection = vec3(0, 0, -1);
        const std::deque<Sculptor*> list = {&sculptor};
        const int phases[] = {Gesture::BEGIN, Gesture::MOVE, Gesture::MOVE, Gesture::END};
        for (int k = 0; k < 4; ++k) {
            PathPoint p = sampleAt(vec3(1.5f + 0.3f * float(k), 2.0f, 0.0f), 1.5f);
            p.normal = vec3(0, 0, 1);
            p.pixel = vec2(100.0f + 20.0f * float(k), 100.0f);
            if (k == 2)
                spoil(p);
            sculptor.phase = phases[k];
            sculptor.points.push_back(p);
            clay->stroke(list);
        }
    }
    bool positionsFinite() const
    {
        Texture2D* t = clay->positions[size_t(clay->positionsIndex.current)];
        std::vector<float> texels(size_t(t->width() * t->height()) * 3);
        readWholeTexture(t, texels.data());
        for (float texel : texels)
            if (!std::isfinite(texel))
                return false;
        return true;
    }

    std::unique_ptr<Clay> clay;
};

// Add, Smooth, Pinch and Deform wrote NaN positions from a radius of 0 or a sample that is not
// finite. Every brush now skips the steps it cannot take, with one warning for the stroke, and a
// sound sample (0 where it is no divisor) brushes as before.
TEST_F(UnsoundClayBrushInputsGLTest, SamplesTheBrushCannotTakeAreSkippedWithOneWarning)
{
    struct Sample {
        const char* name;
        std::function<void(PathPoint&, float)> set;
    };
    const Sample samples[] = {
        {"position", [](PathPoint& p, float v) { p.position.x = v; }},
        {"normal", [](PathPoint& p, float v) { p.normal.z = v; }},
        {"radius", [](PathPoint& p, float v) { p.radius = v; }},
        {"pressure", [](PathPoint& p, float v) { p.pressure = v; }},
        {"pixel", [](PathPoint& p, float v) { p.pixel.x = v; }},
    };
    struct Brush {
        int code;
        bool readsRadius;
    };
    const Brush brushes[] = {{ActionAdd, true},    {ActionSmooth, true}, {ActionPinch, true},
                             {ActionDeform, true}, {ActionTwist, true},  {ActionMove, false},
                             {ActionRotate, false}};
    for (const Brush& brush : brushes)
        for (const Sample& sample : samples)
            for (float value : UNSOUND_VALUES) {
                const std::string what = std::string(sample.name) + " " + unsoundValueText(value) + ", brush "
                                       + std::to_string(brush.code);
                SCOPED_TRACE(what);
                LogLines log;
                strokeWith(brush.code, [&](PathPoint& p) { sample.set(p, value); });
                EXPECT_TRUE(positionsFinite());
                const std::string name = sample.name;
                const bool refused = !std::isfinite(value) || (value == UNSOUND_HUGE && name != "radius")
                                  || (name == "radius" && brush.readsRadius && (value == 0.0f || value == UNSOUND_HUGE));
                EXPECT_EQ(logLinesHolding(log, "Clay brush steps skipped: a sample's " + name), refused ? 1 : 0);
            }
}

} // namespace
} // namespace tav::test
