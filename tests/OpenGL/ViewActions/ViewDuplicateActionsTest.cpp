// The duplicate and distribute releases on a real view: a copy of the pressed object dropped beside
// itself or onto another object, and copies of the Tool box's tool on every face of the pressed
// object as a fake remesher gives it back, each one undo step.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "DataFolder.h"
#include "OpenGL/View/ReleaseFixtures.h"
#include "Scene/Base/Settings.h"
#include "Scene/SceneEditFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tav::test {
namespace {

class ViewDuplicateActionsTest : public ReleaseViewFixture {
protected:
    void TearDown() override
    {
        delete box.activeTool;
        ReleaseViewFixture::TearDown();
    }
};

// Over itself the copy stays beside the source at its very placement; over another object it goes
// under that object, keeping its place in the world.
TEST_F(ViewDuplicateActionsTest, ADuplicateTakesTheSourcesPlacementBesideItOrUnderTheTarget)
{
    for (bool ontoItself : {true, false}) {
        SCOPED_TRACE(ontoItself);
        SetUp();
        Tool* holder = meshTool(translationTransform(dvec3(0, 3, 0)));
        addToScene(holder);
        Tool* source = meshTool(transform(rotationZ(0.5), dvec3(1, 0, 0)));
        source->pivot = transform(rotationX(0.25), dvec3(0, 0, 2));
        drawnAt(source, AT_PRESSED, holder);
        Tool* target = meshTool(translationTransform(dvec3(-4, 0, 1)));
        drawnAt(target, AT_RELEASED);
        pressAt(ActionDuplicate, AT_PRESSED);
        releaseAt(ontoItself ? AT_PRESSED : AT_RELEASED);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Duplicate"});
        Tool* parent = ontoItself ? holder : target;
        ASSERT_EQ(parent->children.size(), ontoItself ? 2u : 1u);
        const Tool* copy = parent->children.back();
        EXPECT_EQ(copy->element(), source->element());
        expectNearMatrix(copy->worldMatrix(), source->worldMatrix(), "the source's place in the world");
        history.moveTo(-1);
        EXPECT_EQ(holder->children.size(), 1u);
        EXPECT_TRUE(target->children.empty()) << "one undo";
        TearDown();
    }
}

TEST_F(ViewDuplicateActionsTest, ADuplicateOverNothingRecordsNothing)
{
    drawnAt(meshTool(), AT_PRESSED);
    pressAt(ActionDuplicate, AT_PRESSED);
    releaseAt(AT_NOTHING);
    EXPECT_EQ(history.count(), 0);
}

// The fake remesher gives the cube back: one copy of the Tool box's tool per face, at the face's
// centroid with its axis along the face's normal, as one step.
TEST_F(ViewDuplicateActionsTest, DistributingPlacesACopyOnEveryFaceAlongItsNormal)
{
    QTemporaryDir temporary;
    const std::string savedFolder = dataFolder;
    const std::string savedProgram = instantMeshesPath;
    dataFolder = temporary.path().toStdString() + "/";
    instantMeshesPath = dataFolder + "remesher";
    // Batch arguments: "-b -o <output> <input>".
    std::ofstream(instantMeshesPath) << "#!/bin/sh\ncp \"$4\" \"$3\"\n";
    QFile::setPermissions(QString::fromStdString(instantMeshesPath),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Tool* surface = meshTool();
    drawnAt(surface, AT_PRESSED);
    giveToolBox(meshTool());
    pressAt(ActionDistributeOnSurface, AT_PRESSED);
    releaseAt(AT_PRESSED);
    dataFolder = savedFolder;
    instantMeshesPath = savedProgram;

    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Distribute Objects"});
    ASSERT_EQ(surface->children.size(), 6u);
    std::set<std::tuple<double, double, double>> normals;
    for (const Tool* copy : surface->children) {
        const dvec3 axis = copy->pivot.axis(2);
        const dvec3 centre = copy->pivot.translation();
        normals.insert({axis.x, axis.y, axis.z});
        EXPECT_NEAR(length(axis), 1.0, 1e-9);
        // The centroid of the unit cube's face lies half a unit from the cube's centre along it.
        EXPECT_NEAR(length(centre - dvec3(0.5, 0.5, 0.5) - axis * 0.5), 0.0, 1e-6);
    }
    EXPECT_EQ(normals.size(), 6u) << "one copy per face";
    history.moveTo(-1);
    EXPECT_TRUE(surface->children.empty());
}

} // namespace
} // namespace tav::test
