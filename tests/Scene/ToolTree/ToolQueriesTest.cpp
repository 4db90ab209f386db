// Type names, type predicates and the traversals of a subtree.

#include "Scene/ToolTree/Tool.h"

#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav::test {
namespace {

// Asks tools what they are and what lies below them, with tables of expected answers for the first
// and small trees for the second. The answers depend on the type number, on the element and its
// kind, and in some cases on whether the tool has children. TypedTool supplies a chosen type
// number without a class of its own. The walks hand back their results through containers or a
// flag passed in by the caller, and the last test covers calls that concern the element.
class ToolQueriesTest : public SceneTest {};

TEST_F(ToolQueriesTest, TypeNames)
{
    struct Case {
        int32_t type;
        int elementKind; // 0: no element
        std::string name;
    };
    // A tool without element is a plain group in the base class, whatever its type number.
    const Case cases[] = {
        {0, ElementKindMesh, "Simple"},
        {0, 0, "Group"},
        {1, ElementKindMesh, "ToolItem"},
        {1, 0, "Group"},
        {2, ElementKindMesh, "ToolItemAxis"},
        {3, ElementKindMesh, "Array"},
        {4, ElementKindMesh, "Snake"},
        {5, ElementKindMesh, "Ender"},
        {6, ElementKindMesh, "BiToolSimple"},
        {7, ElementKindMesh, "BiTool"},
        {8, ElementKindMesh, "Root"},
        {8, 0, "Root"},
        {9, ElementKindMesh, "Bone"},
        {10, ElementKindMesh, "RigidBody"},
        {11, ElementKindMesh, "Constraint"},
        {12, ElementKindMesh, "Gear"},
        {13, ElementKindMesh, "SDF"},
        {14, ElementKindMesh, "SDFMap"},
        {15, ElementKindMesh, ""},
        {-1, ElementKindMesh, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Kind 0 becomes an empty Shared, so the tool has no element. Type 8 answers Root even
        // then, while 15 and -1 have no name and give an empty string.
        TypedTool tool(c.type, c.elementKind ? elementOfKind(c.elementKind) : Shared<Element>());
        EXPECT_EQ(tool.typeName(), c.name);
    }
    EXPECT_EQ(root->typeName(), "Root");
    ToolItem item(Shared<Element>(), nullptr, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS);
    EXPECT_EQ(item.typeName(), "Group"); // tool items are groups and inherit the plain-group test
}

TEST_F(ToolQueriesTest, TypePredicates)
{
    struct Predicate {
        const char* name;
        // A pointer to a const member function lets one loop call each predicate on each tool.
        bool (Tool::*test)() const;
    };
    const Predicate predicates[] = {
        {"isSimple", &Tool::isSimple},
        {"isArrayLike", &Tool::isArrayLike},
        {"isEnder", &Tool::isEnder},
        {"isSnake", &Tool::isSnake},
        {"hasItem", &Tool::hasItem},
        {"isRoot", &Tool::isRoot},
        {"isBone", &Tool::isBone},
        {"isGear", &Tool::isGear},
        {"isRigidBody", &Tool::isRigidBody},
        {"isConstraint", &Tool::isConstraint},
        {"isPhysics", &Tool::isPhysics},
        {"isSDFTool", &Tool::isSDFTool},
        {"isSDFMapTool", &Tool::isSDFMapTool},
        {"hasSpecialShader", &Tool::hasSpecialShader},
        {"isOrdinary", &Tool::isOrdinary},
    };
    struct Case {
        int32_t type;
        // Names the predicates that must be true; the others in the table must be false. The
        // spelling has to match predicates exactly, because a name that matches no entry there is
        // never looked up.
        std::set<std::string> trueOnes;
    };
    const Case cases[] = {
        {0, {"isSimple", "isOrdinary"}},
        {1, {"isOrdinary"}},
        {2, {"isOrdinary"}},
        {3, {"isArrayLike", "hasItem"}},
        {4, {"isArrayLike", "isSnake", "hasItem"}},
        {5, {"isArrayLike", "isEnder", "hasItem"}},
        {6, {"isOrdinary"}},
        {8, {"isRoot", "isOrdinary"}},
        {9, {"isBone"}},
        {10, {"isRigidBody", "isPhysics"}},
        {11, {"isConstraint", "isPhysics"}},
        {12, {"isGear", "isOrdinary"}},
        {13, {"isSDFTool", "hasSpecialShader"}},
        {14, {"isSDFMapTool", "hasSpecialShader"}},
    };
    for (const Case& c : cases) {
        TypedTool tool(c.type, elementOfKind(ElementKindMesh));
        // For type 4, isArrayLike, isSnake and hasItem are listed, so the other 12 of the 15
        // predicates must answer false.
        for (const Predicate& p : predicates)
            EXPECT_EQ((tool.*p.test)(), c.trueOnes.count(p.name) == 1) << "type " << c.type << " " << p.name;
        // These four stay false for each type number in the table, 6 included: in a TypedTool the
        // number alone does not make them true.
        EXPECT_FALSE(tool.isBiTool());
        EXPECT_FALSE(tool.isPrimitive());
        EXPECT_FALSE(tool.isPhysicsActive());
        EXPECT_FALSE(tool.isItem(&tool));
    }
}

TEST_F(ToolQueriesTest, ElementPredicates)
{
    struct Case {
        int elementKind; // 0: no element
        bool withChild;
        bool group, singleObject, singleCurve, curveObject, decalObject;
    };
    // A child ends the single answers but not the kind: a curve with a child is still a curve
    // object, but no longer a single object or a single curve. A mesh with a child is none of the
    // five.
    const Case cases[] = {
        {0, false, true, false, false, false, false},
        {ElementKindMesh, false, false, true, false, false, false},
        {ElementKindMesh, true, false, false, false, false, false},
        {ElementKindCurve, false, false, true, true, true, false},
        {ElementKindCurve, true, false, false, false, true, false},
        {ElementKindUSpline, false, false, true, true, true, false},
        {ElementKindDecal, false, false, true, false, false, true},
        {ElementKindDecalOther, false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elementKind << c.withChild);
        Tool* tool = addToRoot(c.elementKind ? elementOfKind(c.elementKind) : Shared<Element>());
        if (c.withChild)
            tool->addChild(newTool());
        EXPECT_EQ(tool->isGroup(), c.group);
        // For these tools the two group tests must agree, so they share one column.
        EXPECT_EQ(tool->isPlainGroup(), c.group);
        EXPECT_EQ(tool->isSingleObject(), c.singleObject);
        EXPECT_EQ(tool->isSingleCurve(), c.singleCurve);
        EXPECT_EQ(tool->isCurveObject(), c.curveObject);
        EXPECT_EQ(tool->isDecalObject(), c.decalObject);
    }
    // A curve element is not enough: the bone type rules the tool out as a curve object.
    TypedTool bone(Tool::TypeBone, elementOfKind(ElementKindCurve));
    EXPECT_FALSE(bone.isCurveObject());
}

TEST_F(ToolQueriesTest, AssignIndicesNumbersPreOrderAndSkipsTheRoot)
{
    Tool* first = addToRoot();
    Tool* grandchild = first->addChild(newTool());
    Tool* second = addToRoot();
    std::vector<Tool*> tools;
    root->assignIndices(tools);
    // A tool's subtree comes before its next sibling, so grandchild stands between first and
    // second. Each streamIndex equals the position in this list, 0, 1 and 2, and the root, which
    // is not listed, has -1.
    EXPECT_EQ(tools, (std::vector<Tool*>{first, grandchild, second}));
    EXPECT_EQ(first->streamIndex, 0);
    EXPECT_EQ(grandchild->streamIndex, 1);
    EXPECT_EQ(second->streamIndex, 2);
    EXPECT_EQ(root->streamIndex, -1);
}

TEST_F(ToolQueriesTest, RegisterIdsSkipsTheRoot)
{
    Tool* first = addToRoot();
    Tool* grandchild = first->addChild(newTool());
    std::unordered_map<int32_t, Tool*> tools;
    root->registerIds(tools);
    // Three tools were walked, the root included, but only two are entered. at throws for a
    // missing id, so a tool lost from the map fails the test.
    EXPECT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools.at(first->id), first);
    EXPECT_EQ(tools.at(grandchild->id), grandchild);
}

TEST_F(ToolQueriesTest, ContainsToolVisitsTheWholeSubtree)
{
    Tool* parent = addToRoot();
    Tool* grandchild = parent->addChild(newTool())->addChild(newTool());
    Tool* outsider = addToRoot();
    struct Case {
        const Tool* tool;
        bool found;
    };
    for (const Case& c : {Case{parent, true}, Case{grandchild, true}, Case{outsider, false}}) {
        // The answer comes back through this variable, so it starts as false for each case and
        // must still be false after the walk for outsider. The first case shows that parent
        // belongs to its own subtree.
        bool found = false;
        parent->containsTool(c.tool, found);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(ToolQueriesTest, CollectElementsKeepsEachSharedElementOnce)
{
    Shared<Element> mesh = elementOfKind(ElementKindMesh);
    Shared<Element> curve = elementOfKind(ElementKindCurve);
    Tool* parent = addToRoot(mesh);
    parent->addChild(newTool(mesh));
    // The tool in between has no element. The walk must go on through it to reach the curve,
    // without putting a null pointer into the set.
    parent->addChild(newTool())->addChild(newTool(curve));
    std::set<Element*> elements;
    parent->collectElements(elements);
    // Four tools give two entries, because parent and its first child share the mesh.
    EXPECT_EQ(elements, (std::set<Element*>{mesh.object, curve.object}));
}

TEST_F(ToolQueriesTest, ElementForwards)
{
    Tool* group = addToRoot();
    // Without an element the tool still has a box, reaching 0.1 to each side of the origin, while
    // the calls below answer with an empty handle or false.
    EXPECT_EQ(group->boundingBox(), Box(dvec3(-0.1, -0.1, -0.1), dvec3(0.1, 0.1, 0.1)));
    EXPECT_FALSE(group->curveElement());
    EXPECT_FALSE(group->releaseElementTemporary());
    EXPECT_FALSE(group->hasControlPoints(0));
    EXPECT_FALSE(group->moveControlPoint(0, mat34()));

    Shared<Element> curve = elementOfKind(ElementKindCurve);
    Tool* curveObject = addToRoot(curve);
    EXPECT_EQ(curveObject->curveElement().object, curve.object);
    Tool* mesh = addToRoot(elementOfKind(ElementKindMesh));
    // An element of another kind is not handed out as a curve.
    EXPECT_FALSE(mesh->curveElement());

    const int elements = Element::COUNT;
    // The addresses are compared because the call must return the tool's own handle and not a copy
    // of it.
    EXPECT_EQ(&mesh->setSharedElement(curve), &mesh->elementHandle);
    EXPECT_EQ(mesh->element(), curve.object);
    // The handles in curve, curveObject and mesh now share one element, which makes 3. The old
    // mesh element had its only handle in this tool, so replacing it destroys that element and the
    // count falls by one.
    EXPECT_EQ(*curve.count, 3);
    EXPECT_EQ(Element::COUNT, elements - 1);
}

} // namespace
} // namespace tav::test
