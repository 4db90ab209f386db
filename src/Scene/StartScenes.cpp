/*
 * Builds ready-made contents from code and adds them to the scene's root through recorded edits. A
 * template tool is created, copied to a list of placements and then deleted, so the tools handed
 * back are the copies. The falling boxes take one more step: they become children of the floor
 * before their template goes. The order of placements matters, because the material grid picks a
 * copy's material by its position in the result.
 */
#include "Scene/StartScenes.h"

#include "Math/Matrix3.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/GroupedEdits.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <cstdlib>
#include <memory>

namespace tav {

namespace {

// Placed in the scene's root, each placement its own copy, unlinked.
constexpr int32_t PLACE_AT_ROOT = -1;
constexpr int PLACEMENT_MODE_ROOT = 1;

// The caller takes ownership of the returned mesh. Plane and cube pass through updateGeometry five
// times, the plane with smoothing from the third pass on and the cube from the fourth.
Mesh* sculptMesh(SculptShape shape)
{
    switch (shape) {
    case SculptShape::Sphere: return makeIcosahedronMesh()->subdivideToSphere(4, false, true, true);
    case SculptShape::Plane: {
        Mesh* plane = makeQuadMesh(false);
        for (int smooth : {0, 0, 1, 1, 1})
            plane->updateGeometry(smooth);
        return plane;
    }
    case SculptShape::Cube: {
        Mesh* cube = makeCubeMesh(false);
        for (int smooth : {0, 0, 0, 1, 1})
            cube->updateGeometry(smooth);
        return cube;
    }
    }
    // Reached only by a value outside the three enumerators.
    return nullptr;
}

// A template tool added at the placements and then deleted again; the scene keeps the copies.
std::vector<Tool*> addCopiesOf(Tool* templateTool, const mat34& base, const std::vector<mat34>& placements)
{
    std::vector<Tool*> made;
    addObjectsWithHistory(made, PLACE_AT_ROOT, templateTool, base, placements, PLACEMENT_MODE_ROOT, false, false);
    deleteObjectWithHistory(templateTool);
    return made;
}

// The material grid's roughness and metalness steps, 1024 … 3071.
int gridLevel(int i) { return (0x8000 + 5461 * (i - 3)) >> 4; }

// A uniform value in [0, 1).
double unitRandom() { return double(std::rand() % 8009) / 8009.0; }

} // namespace

Tool* addSculptScene(SculptShape shape)
{
    // The source mesh is freed when the function returns; the template carries the Clay built from
    // it.
    std::unique_ptr<Mesh> mesh(sculptMesh(shape));
    auto* clay = new Clay(*mesh);
    auto* templateTool = new Tool(Shared<Element>(clay), mat34(), mat34(), Material());
    // One identity placement yields one copy; the scale of 0.8 comes from the base matrix.
    const std::vector<Tool*> made = addCopiesOf(templateTool, diagonalTransform(0.8, dvec3()), {mat34()});
    return made.empty() ? nullptr : made.front();
}

std::vector<Tool*> addMaterialGrid()
{
    std::vector<mat34> placements;
    // Copy 7a + b stands at x = (a - 3) · 1.1 and z = (3 - b) · 1.1, so a runs from x = -3.3 to
    // 3.3 while b runs from z = 3.3 down to -3.3.
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b)
            placements.push_back(transformTimesMatrix3(translationTransform(dvec3((a - 3) * 1.1, 0, (3 - b) * 1.1)),
                                                       diagonalMatrix3d(0.2)));
    Mesh* sphere = makeIcosahedronMesh()->subdivideToSphere(3, false, true, true);
    auto* templateTool = new Tool(Shared<Element>(sphere), mat34(), mat34(), Material());
    std::vector<Tool*> made = addCopiesOf(templateTool, mat34(), placements);
    // Relies on the copies coming back in placement order. Copy 9 has a = 1 and b = 2: it gets
    // roughness gridLevel(2) = 27307 >> 4 = 1706 and metalness gridLevel(1) = 21846 >> 4 = 1365.
    // The material belongs to the tool, so the spheres can differ in it even with a common
    // element.
    for (size_t i = 0; i < made.size(); ++i) {
        Material material;
        material.setRoughness(gridLevel(int(i % 7)));
        material.setMetalness(gridLevel(int(i / 7)));
        made[i]->material = material;
    }
    return made;
}

std::vector<Tool*> addFallingBoxes()
{
    constexpr int32_t BOX = 0;
    std::vector<mat34> placements;
    // 4 layers of 5 × 5 boxes give the 100 placements, 1.1 apart before the jitter.
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int n = 2; n >= -2; --n) {
                const auto jitter = [](double u) { return 0.01 * (2.0 * u - 1.0); };
                // The four draws are sequenced left to right, z first and size last. Reordering
                // them would change the scene that a given random seed produces.
                const double uz = unitRandom(), uy = unitRandom(), ux = unitRandom(), us = unitRandom();
                const dvec3 centre((j - 2) * 1.1 + jitter(ux), i * 1.1 + jitter(uy), n * 1.1 + jitter(uz));
                // The size falls in [0.05, 0.11): a draw of 0 gives 0.05 and a draw of 0.5 gives
                // 0.08. The further factor 0.7 below is the same scale the floor is placed with.
                const double size = 0.08 + 0.03 * (2.0 * us - 1.0);
                placements.push_back(
                    transformTimesMatrix3(transformTimesMatrix3(translationTransform(centre), diagonalMatrix3d(size)),
                                          diagonalMatrix3d(0.7)));
            }

    auto* floorTemplate = new RigidBody(BOX, true, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
    floorTemplate->setDimensions(vec3(1.2f, 0.03f, 1.2f), 0.0f);
    std::vector<Tool*> made = addCopiesOf(floorTemplate, mat34(), {diagonalTransform(0.7, dvec3(0, -0.25, 0))});
    // Without a floor there is nothing to parent the boxes to, and returning here precedes the
    // creation of their template.
    if (made.empty())
        return made;
    Tool* floor = made.front();

    auto* boxTemplate = new RigidBody(BOX, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
    std::vector<Tool*> boxes;
    addObjectsWithHistory(boxes, PLACE_AT_ROOT, boxTemplate, mat34(), placements, PLACEMENT_MODE_ROOT, false, false);
    // The floor sits directly under the root, so its local matrix is also its world matrix.
    // Appending the inverse to a box's pivot cancels the floor's 0.7 scale and its shift of -0.25,
    // which leaves the box at its placement in the world.
    const mat34 floorInverse = mat34Inverse(floor->localMatrix());
    for (Tool* box : boxes)
        box->setParentWithHistory(floor, floorInverse);
    deleteObjectWithHistory(boxTemplate);
    made.insert(made.end(), boxes.begin(), boxes.end());
    return made;
}

} // namespace tav
