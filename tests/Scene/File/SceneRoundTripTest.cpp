// Saving a scene and loading it back gives the same scene, field by field.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Curve/Spline.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneComparison.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <memory>
#include <sstream>

namespace tav::test {
namespace {

// The active vertex positions of an element's mesh, in vertex order.
std::vector<vec3> meshPositions(Element& element)
{
    // The mesh that toMesh returns belongs to the caller, so the unique_ptr deletes it on both
    // return paths.
    std::unique_ptr<Mesh> mesh(element.toMesh());
    std::vector<vec3> positions;
    // An element without a mesh gives an empty list. Compared with a surface that has vertices,
    // this fails on the size check in expectNear.
    if (!mesh)
        return positions;
    for (size_t i = 0; i < mesh->verts.size(); ++i)
        if (mesh->verts[i].active())
            positions.push_back(mesh->verts[i].pos);
    return positions;
}

// Positions are compared by distance, with an absolute tolerance of 1e-4, and must come in the
// same order. The size check has to come first: its ASSERT leaves this function on a mismatch,
// before the loop could index past the end of the shorter list. It does not end the calling test.
void expectNear(const std::vector<vec3>& loaded, const std::vector<vec3>& saved, const char* what)
{
    ASSERT_EQ(loaded.size(), saved.size()) << what;
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_LT(length(loaded[i] - saved[i]), 1e-4f) << what << " " << i;
}

// The cast is unchecked, so callers must pass an element that really is a Curve or derives from
// it. Unlike meshPositions, this reads the stored points and builds no mesh.
std::vector<vec3> curvePositions(const Element& element)
{
    std::vector<vec3> positions;
    for (const CurvePoint& p : static_cast<const Curve&>(element).points)
        positions.push_back(p.position);
    return positions;
}

// Each test builds a scene, sends it through one save and one load with roundTrip, and compares
// the result with the original, which stays alive for that purpose.
class SceneRoundTripTest : public SceneFileTest {
protected:
    LoadedScene roundTrip(const Scene& scene, const std::vector<ToolBoxEntry>& toolBox = {})
    {
        // The toolbox is filled only for the save and emptied before the load. That way the loaded
        // entries come from the file alone, and no pointers to tools owned by the test stay behind
        // in it.
        toolBoxEntries = toolBox;
        // EXPECT is used because an ASSERT returns without a value and so cannot stand in a
        // function that returns a LoadedScene. After a failure the test therefore carries on with
        // whatever was loaded.
        EXPECT_TRUE(writeSceneFile(scene, path("scene.tvs")));
        toolBoxEntries.clear();
        LoadedScene loaded = loadFile(path("scene.tvs"));
        EXPECT_EQ(loaded.result, LoadResult::Loaded);
        return loaded;
    }
};

TEST_F(SceneRoundTripTest, NestedToolsComeBackExactly)
{
    auto scene = newScene();
    addNestedTools(*scene);
    LogCapture log;
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    EXPECT_TRUE(log.contains("Loaded 5 objects and 0 elements"));
    // The map holds one entry for each of the five added tools; the root is not counted.
    EXPECT_EQ(loaded.scene->toolMap.size(), 5u);
    // A scene fresh from loading already counts as changed.
    EXPECT_TRUE(loaded.scene->changed);
}

TEST_F(SceneRoundTripTest, ARingOfThreeComesBackInOrder)
{
    auto scene = newScene();
    addRingOfThree(*scene);
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    const auto& tools = loaded.scene->root->children;
    ASSERT_EQ(tools.size(), 3u);
    // linkCount includes the tool itself, so a ring of three gives 3 and not 2.
    EXPECT_EQ(tools[0]->linkCount(), 3);
}

TEST_F(SceneRoundTripTest, ToolsSharingAnElementShareItAgain)
{
    auto scene = newScene();
    addMeshTools(*scene);
    LogCapture log;
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    const Tool* carrier = loaded.scene->root->children.at(0);
    ASSERT_EQ(carrier->children.size(), 2u);
    // Comparing pointers is the point here: two equal but separate copies of the cube would have
    // lost the sharing.
    EXPECT_EQ(carrier->children[0]->element(), carrier->children[1]->element());
    EXPECT_NE(carrier->element(), carrier->children[0]->element());
    // Just the two child tools may hold the element after loading, so a reference left over by the
    // loader would show as 3. An element without a counter gives 0 and fails as well.
    EXPECT_EQ(carrier->children[0]->elementHandle.count ? *carrier->children[0]->elementHandle.count : 0, 2);
    EXPECT_TRUE(log.contains("Loaded 3 objects and 2 elements"));
}

TEST_F(SceneRoundTripTest, AToolCarryingAMeshGetsTheSameMesh)
{
    auto scene = newScene();
    addMeshTools(*scene);
    LoadedScene loaded = roundTrip(*scene);
    // The element is checked before it is used, because the lines below dereference it and then
    // cast it to Mesh.
    ASSERT_TRUE(loaded.scene->root->children.at(0)->element());
    const Element* element = loaded.scene->root->children[0]->element();
    ASSERT_TRUE(element->isMesh());
    const auto* mesh = static_cast<const Mesh*>(element);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(mesh->faceCount, 6);
    EXPECT_EQ(mesh->getDataType(), 1);
    // Exact comparison works because 3, 0.5, -1 and 2 have exact float representations and are
    // stored, not recomputed.
    EXPECT_EQ(mesh->normScale, 3.0f);
    EXPECT_EQ(mesh->normOffset, vec3(0.5f, -1.0f, 2.0f));
}

TEST_F(SceneRoundTripTest, CurvesComeBackWithTheirPointsAndData)
{
    auto scene = newScene();
    addCurveTools(*scene);
    LogCapture log;
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    EXPECT_TRUE(log.contains("Loaded 3 objects and 3 elements"));
    // Turns the element of a tool into its saved bytes, so that whatever a curve writes is
    // compared at once. Both sides get an empty index map, which keeps the numbering of elements
    // in either scene out of the result.
    const auto record = [](const Tool* tool) {
        std::ostringstream out;
        tool->element()->save(out, ElementIndexMap());
        return out.str();
    };
    const Tool* original = scene->root->children.at(0);
    const Tool* carrier = loaded.scene->root->children.at(0);
    ASSERT_EQ(carrier->children.size(), 2u);
    EXPECT_EQ(record(carrier), record(original));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(record(carrier->children[i]), record(original->children[i]));
        EXPECT_EQ(static_cast<const Curve*>(carrier->children[i]->element())->check(), "");
    }
}

// Tubes, solid tubes and revolutions are stored with their curves as elements of their own: they
// come back with the same surface, sharing what they shared. Derived splines come back as derived
// curves of their shape, a clone on a source of its own.
TEST_F(SceneRoundTripTest, SweptShapesAndDerivedSplinesComeBackOnTheirCurves)
{
    constexpr float TURN = 6.2831855f;
    // The tube and the solid tube below both take this one curve as their section, which is the
    // sharing checked after loading.
    const Shared<Curve> ring(makeRegularPolygonCurve(24, false, 0.0f, TURN));
    // Each call makes a new curve, so the two tubes get separate axes. The bend moves the middle
    // point sideways, and 0.5 and -0.3 make the axes differ in shape too.
    const auto bentAxis = [](float bend) {
        return Shared<Curve>(new Curve(std::vector<vec3>{vec3(0, 0, 0), vec3(bend, 0, 1), vec3(0, 0, 2)},
                                       std::vector<float>{1.0f, 0.5f, 1.0f}, std::vector<bool>(), false));
    };
    auto* tube = new Tube(bentAxis(0.5f), ring, diagonalTransform(0.4, dvec3()));
    auto* solid = new SolidTube(bentAxis(-0.3f), ring, diagonalTransform(0.2, dvec3()), Shared<Mesh>());
    const Shared<Curve> profile(
        new Curve(std::vector<vec3>{vec3(0, 0, 0), vec3(1, 0, 0.5f), vec3(0.8f, 0.3f, 1.5f)}, false, 1));
    // The revolution gets a polygon of its own with the same shape as ring, not ring itself.
    auto* revolution = new Revoluton(profile, Shared<Curve>(makeRegularPolygonCurve(24, false, 0.0f, TURN)),
                                     diagonalTransform(2.0, dvec3()));
    auto* derived = new USpline(Shared<Curve>(), 0.0f);
    derived->setPoints({vec3(0, 0, 0), vec3(1, 2, 0), vec3(3, 0, 1)}, {}, false);
    auto* clone = static_cast<USpline*>(derived->clone());
    // Moving a control point down by 3 is what tells the clone from the spline it was copied from.
    // Without it, a load that mixed up the two would pass the position check.
    ASSERT_TRUE(clone->moveControlPoint(512, translationTransform(dvec3(0, -3, 0))));

    auto scene = newScene();
    // These plain pointers stay usable for the whole test because the tools in the scene keep the
    // elements alive. The order matters: index i here is also the child index under the root, with
    // swept shapes at 0 to 2 and splines at 3 and 4.
    std::vector<Element*> saved = {tube, solid, revolution, derived, clone};
    for (size_t i = 0; i < saved.size(); ++i)
        scene->root->addChild(distinctTool(int(i) + 1, Shared<Element>(saved[i])));
    // The surfaces are taken before saving, so the reference cannot be affected by anything the
    // save does to the elements.
    std::vector<std::vector<vec3>> surfaces;
    for (size_t i = 0; i < 3; ++i)
        surfaces.push_back(meshPositions(*saved[i]));

    LoadedScene loaded = roundTrip(*scene);
    const auto& tools = loaded.scene->root->children;
    ASSERT_EQ(tools.size(), saved.size());
    for (size_t i = 0; i < 3; ++i) {
        Element* element = tools[i]->element();
        ASSERT_TRUE(element);
        EXPECT_EQ(element->Type(), saved[i]->Type());
        expectNear(meshPositions(*element), surfaces[i], "surface");
    }
    const auto* loadedTube = static_cast<const Tube*>(tools[0]->element());
    const auto* loadedSolid = static_cast<const SolidTube*>(tools[1]->element());
    // The section must again be one object for both tubes, while each tube keeps its own axis.
    EXPECT_EQ(loadedTube->section.object, loadedSolid->section.object);
    EXPECT_NE(loadedTube->axis.object, loadedSolid->axis.object);
    EXPECT_EQ(tools[2]->element()->normOffset.x, 0.0f);
    for (size_t i = 3; i < 5; ++i) {
        const Element* element = tools[i]->element();
        ASSERT_TRUE(element);
        // The kind is checked against the derived curve and not against the saved element, as was
        // done for the surfaces, because a spline does not come back as a spline.
        EXPECT_EQ(element->Type(), ElementKindUCurve);
        expectNear(curvePositions(*element), curvePositions(*saved[i]), "derived spline");
    }
    // Spline and clone must not end up on one source, or editing one could alter the other.
    EXPECT_NE(static_cast<const UCurve*>(tools[3]->element())->source.object,
              static_cast<const UCurve*>(tools[4]->element())->source.object);
}

TEST_F(SceneRoundTripTest, ToolBoxEntriesComeBackWithKindAndTransform)
{
    auto scene = newScene();
    addNestedTools(*scene);
    std::unique_ptr<Tool> held(distinctTool(20));
    held->addChild(distinctTool(21));
    std::unique_ptr<Tool> section(distinctTool(22, Shared<Element>(cubeMesh())));
    mat34 placement = translation(4, 5, 6);
    // Changing a matrix entry besides the translation shows that the whole placement is stored,
    // not just the position.
    placement.m[0] = 2.0;
    // The entries only point to the tools; the unique_ptrs above own them and must outlive the
    // save and the comparison.
    const std::vector<ToolBoxEntry> toolBox{{placement, 0x10000001, held.get()},
                                            {translation(-1, 0, 0), 0x10000005, section.get()}};
    LoadedScene loaded = roundTrip(*scene, toolBox);
    EXPECT_TRUE(sameScene(*scene, toolBox, *loaded.scene, loaded.toolBox));
    // Five scene tools plus three from the toolbox: held, its child and section.
    EXPECT_EQ(loaded.scene->toolMap.size(), 8u);
    // The toolbox tools are numbered before the scene's.
    EXPECT_EQ(held->streamIndex, 0);
    // Numbering goes through a whole toolbox subtree before the next entry: held is 0, its child
    // 1, section 2, and the first scene tool follows with 3.
    EXPECT_EQ(section->streamIndex, 2);
    EXPECT_EQ(scene->root->children[0]->streamIndex, 3);
}

// The ring runs a, outside, b, but outside is neither in the scene nor in the toolbox. The two
// saved members must still be linked to each other, giving a ring of 2 and not a broken link.
TEST_F(SceneRoundTripTest, RingMembersThatAreNotSavedDropOutOfTheRing)
{
    auto scene = newScene();
    Tool* a = scene->root->addChild(distinctTool(1));
    Tool* b = scene->root->addChild(distinctTool(2));
    std::unique_ptr<Tool> outside(distinctTool(3));
    a->link(outside.get());
    outside->link(b);
    ASSERT_EQ(a->linkCount(), 3);
    LoadedScene loaded = roundTrip(*scene);
    const auto& tools = loaded.scene->root->children;
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0]->linkCount(), 2);
    EXPECT_TRUE(tools[0]->isLinkedWith(tools[1]));
}

TEST_F(SceneRoundTripTest, ARingSpanningToolBoxAndSceneSurvives)
{
    auto scene = newScene();
    addMeshTools(*scene);
    addRingOfThree(*scene);
    std::unique_ptr<Tool> held(distinctTool(30));
    // The last child of the root is the third ring tool, because addRingOfThree ran after
    // addMeshTools. Linking it to held widens the ring from three to four, across the border
    // between scene and toolbox.
    scene->root->children.back()->link(held.get());
    const std::vector<ToolBoxEntry> toolBox{{mat34(), 0x10000003, held.get()}};
    LoadedScene loaded = roundTrip(*scene, toolBox);
    EXPECT_TRUE(sameScene(*scene, toolBox, *loaded.scene, loaded.toolBox));
    EXPECT_EQ(loaded.toolBox.at(0).tool->linkCount(), 4);
}

} // namespace
} // namespace tav::test
