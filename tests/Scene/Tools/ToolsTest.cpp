// The instance lists: flattening tool trees into rows, handing physics tools their parent matrices,
// sorting the rows into the render classes, and the preview rows of a tool placed onto a picked
// object, whose SDF copies join the group they land in.

#include "Scene/Tools/Tools.h"

#include "Math/TransformFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/SceneFixtures.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <algorithm>

#include <functional>
#include <memory>

namespace tav::test {
namespace {

// Draws with its own program and remembers the pass kinds it was asked for.
class ProgramElement : public KindElement {
public:
    explicit ProgramElement(int elementKind = ElementKindMesh) : KindElement(elementKind) {}
    // Tools hold their own copy of a decal.
    Element* clone() override { return new ProgramElement(kind); }
    // The program belongs to the element, so its address is a distinct map key for each element,
    // and the tests can look entries up by it. Each request is also logged, which lets them check
    // both the pass kind and the number of requests.
    Shader* shaderFor(const TRenderState& pass) override
    {
        passes.push_back(pass);
        return &program;
    }

    Shader program;
    std::vector<TRenderState> passes;
};

// Two pieces, each placed by its own matrix.
class TwoPieceElement : public ProgramElement {
public:
    // Both pieces name this same element and differ only in their transform, so one row of the
    // lists yields two entries under one program.
    void renderList(std::vector<ElementInstance>& pieces) override
    {
        ElementInstance first, second;
        first.element = second.element = this;
        first.transform = transform(dmat3(), dvec3(1, 0, 0));
        second.transform = transform(dmat3(), dvec3(0, 2, 0));
        pieces.push_back(first);
        pieces.push_back(second);
    }
};

// The tests change the render style and the hidden switch on the shared Rendering instance. A copy
// is taken before each test and put back after it, so no setting carries over into the next one.
class InstanceListsTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        savedRendering = std::make_unique<Rendering>(Rendering::instance());
    }
    void TearDown() override
    {
        Rendering::instance() = *savedRendering;
        SceneTest::TearDown();
    }

    // Every entry of the maps with the map it is in.
    std::vector<std::pair<int, InstanceEntry>> entries(const InstanceLists& lists) const
    {
        // The result is ordered by render class first and by program within a class, not by row.
        // Tests that need the row read `index` from the entry.
        std::vector<std::pair<int, InstanceEntry>> all;
        for (int map = 0; map < InstanceLists::ClassCount; ++map)
            for (const auto& [program, entry] : lists.maps[map])
                all.emplace_back(map, entry);
        return all;
    }

    std::unique_ptr<Rendering> savedRendering;
    InstanceLists lists;
};

TEST_F(InstanceListsTest, AppendToolFlattensInPreOrderAndNumbersTheTools)
{
    Tool* a = addToRoot();
    a->pivot = transform(rotationZ(0.5), dvec3(1, 2, 3));
    Tool* a1 = a->addChild(newTool(elementOfKind(ElementKindMesh)));
    Tool* b = addToRoot();
    lists.appendTool(root.get(), false);

    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists.tools[0].tool, a);
    EXPECT_EQ(lists.tools[1].tool, a1);
    EXPECT_EQ(lists.tools[1].element, a1->element());
    EXPECT_EQ(lists.tools[2].tool, b);
    // A row directly under the root is its own parent. Here a is row 0, its child a1 points to 0,
    // and b is row 2 and points to itself. The root gets no row.
    EXPECT_EQ(lists.parentIndices, (std::vector<int32_t>{0, 0, 2}));
    EXPECT_EQ(lists.values, (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(lists.parentMatrices[0], mat34());
    EXPECT_EQ(lists.parentMatrices[1], a->displayMatrix(mat34()));
    EXPECT_EQ(lists.tools[1].link, -1);
    EXPECT_EQ(a->streamIndex, 0);
    EXPECT_EQ(a1->streamIndex, 1);
    EXPECT_EQ(b->streamIndex, 2);

    // A second batch follows; its first row is its own parent.
    lists.appendTool(a, false);
    EXPECT_EQ(lists.parentIndices, (std::vector<int32_t>{0, 0, 2, 3, 3}));
    // Appending a tool again overwrites its stream index, so a1 moves from row 1 to row 4 and the
    // index names its latest row. The older rows stay valid: the root of row 1 is still 0, while
    // that of row 4 is 3.
    EXPECT_EQ(a1->streamIndex, 4);
    EXPECT_EQ(lists.rootInstance(1), 0);
    EXPECT_EQ(lists.rootInstance(2), 2);
    EXPECT_EQ(lists.rootInstance(4), 3);
    EXPECT_EQ(lists.parentInstance(4), 3);

    // A null tool adds no rows. The rebuild after it fills the maps, so that clear has to empty
    // them along with the row arrays.
    lists.appendTool(nullptr, false);
    EXPECT_EQ(lists.size(), 5);
    lists.rebuild(true, true, true, nullptr);
    lists.clear();
    EXPECT_EQ(lists.size(), 0);
    EXPECT_TRUE(lists.parentMatrices.empty() && lists.parentIndices.empty() && lists.values.empty());
    EXPECT_TRUE(entries(lists).empty());
}

TEST_F(InstanceListsTest, RootInstanceStopsOnChainsThatLeaveTheListsOrLoop)
{
    Tool* tool = addToRoot();
    tool->addChild(newTool());
    lists.appendTool(tool, false);
    // The two rows name each other as parent. The walk has to end, and the result need only be a
    // valid row; which of the two it is stays open.
    lists.parentIndices = {1, 0};
    EXPECT_TRUE(lists.isIndex(lists.rootInstance(0)));
    // With two rows, 7 lies outside the lists. The walk from row 1 reaches row 0 and stops there,
    // and row 0 counts as its own parent instead of handing out the 7.
    lists.parentIndices = {7, 0};
    EXPECT_EQ(lists.rootInstance(1), 0);
    EXPECT_EQ(lists.parentInstance(0), 0);
}

TEST_F(InstanceListsTest, AnInstancesItemIsThatOfTheRowItsLinkNames)
{
    Tool* tool = addToRoot();
    tool->addChild(newTool());
    tool->addChild(newTool());
    lists.appendTool(tool, false);
    lists.tools[2].link = 0;
    lists.tools[1].link = 9; // outside the lists: the row's own
    // Addresses are compared, not contents: the result must be the row itself and not an equal
    // one.
    EXPECT_EQ(&lists.instanceItem(0), &lists.tools[0]);
    EXPECT_EQ(&lists.instanceItem(1), &lists.tools[1]);
    EXPECT_EQ(&lists.instanceItem(2), &lists.tools[0]);
}

// Serves for both the map and the pass kind of a case. The loop tests for it by sign, so real
// classes and pass kinds must not be negative.
constexpr int NONE = -1;

// One row of the table below: the settings, a maker that hangs a tool under the given root and
// returns it, and the expected entry. The cases are initialised by position, so the order of the
// four switches matters; a trailing "true, false" leaves curves on and turns transparent tools
// off.
struct ClassCase {
    std::string name;
    int32_t style;
    std::function<Tool*(Tool& root)> make;
    int map;      // NONE: no entry
    int passKind; // NONE: not observed (tool-level entries ask no element)
    bool showCurves = true;
    bool showTransparent = true;
    bool showPhysics = true;
    bool showHidden = false;
};

// The tool carries a ProgramElement, so a case built here can expect a pass kind. The adjustment
// runs once the tool is in the tree and holds its element, and so may change either of them.
Tool* plainWith(Tool& root, int kind, const std::function<void(Tool&)>& adjust = {})
{
    Tool* tool = root.addChild(newTool(Shared<Element>(new ProgramElement(kind))));
    if (adjust)
        adjust(*tool);
    return tool;
}

// The element is not made as a ProgramElement here, so cases that use this helper must leave the
// pass kind at NONE: the loop casts the element whenever a pass kind is given.
Tool* typedTool(Tool& root, int32_t type, const std::function<void(Tool&)>& adjust = {})
{
    Tool* tool = root.addChild(new TypedTool(type, elementOfKind(ElementKindMesh)));
    if (adjust)
        adjust(*tool);
    return tool;
}

// The alpha sits in the upper 13 bits of the fourth word, and the mask keeps the lower 19 bits as
// they are. The largest value that fits is 8191; higher bits would be shifted out.
void setAlpha(Tool& tool, uint32_t alpha)
{
    tool.material.words[3] = (tool.material.words[3] & 0x7FFFFu) | alpha << 19;
}

const auto transparentFlag = [](Tool& t) { t.flags |= Tool::FlagTransparent; };

TEST_F(InstanceListsTest, RebuildSortsEachRowIntoItsRenderClass)
{
    using R = Rendering;
    using L = InstanceLists;
    // Neighbouring cases differ in one setting, so that each pins one rule. An alpha of 8159 is
    // transparent and 8160 is opaque, which marks the threshold. The matcap style ignores
    // transparency and decals and draws both as plain opaque rows. In colour, a decal stays a
    // decal even with the transparent flag. A curve with that flag counts as opaque, so switching
    // transparent tools off does not remove it.
    const std::vector<ClassCase> cases = {
        {"opaque, colour", R::COLOR, [](Tool& r) { return plainWith(r, ElementKindMesh); }, L::Opaque, rtOPAQUE},
        {"opaque, matcap", R::MATCAP, [](Tool& r) { return plainWith(r, ElementKindMesh); }, L::Opaque, rtSIMPLE},
        {"opaque, shadow", R::SHADOW, [](Tool& r) { return plainWith(r, ElementKindMesh); }, L::Opaque, rtSHADOW},
        {"transparent flag, pbr", R::PBR, [](Tool& r) { return plainWith(r, ElementKindMesh, transparentFlag); },
         L::Transparent, rtTRANSPARENT},
        {"alpha 8159", R::COLOR,
         [](Tool& r) { return plainWith(r, ElementKindMesh, [](Tool& t) { setAlpha(t, 8159); }); }, L::Transparent,
         rtTRANSPARENT},
        {"alpha 8160", R::COLOR,
         [](Tool& r) { return plainWith(r, ElementKindMesh, [](Tool& t) { setAlpha(t, 8160); }); }, L::Opaque,
         rtOPAQUE},
        {"transparent element, pbr", R::PBR,
         [](Tool& r) { return plainWith(r, ElementKindMesh, [](Tool& t) { t.element()->transparency = 1; }); },
         L::Transparent, rtTRANSPARENT},
        {"transparent element, transparent off", R::PBR,
         [](Tool& r) { return plainWith(r, ElementKindMesh, [](Tool& t) { t.element()->transparency = 1; }); }, NONE,
         NONE, true, false},
        {"transparent, matcap", R::MATCAP, [](Tool& r) { return plainWith(r, ElementKindMesh, transparentFlag); },
         L::Opaque, rtSIMPLE},
        {"decal", R::COLOR, [](Tool& r) { return plainWith(r, ElementKindDecal, transparentFlag); }, L::Decals,
         rtOPAQUE},
        {"flag 0x4000", R::PBR,
         [](Tool& r) { return plainWith(r, ElementKindMesh, [](Tool& t) { t.material.flags |= Material::FlagAdd; }); },
         L::Added, rtOVERLAY},
        {"flag 0x2000", R::PBR,
         [](Tool& r) {
             // The material flag alone decides the class here; the element is an ordinary mesh,
             // asked for the overlay pass.
             return plainWith(r, ElementKindMesh, [](Tool& t) { t.material.flags |= Material::FlagEmissive; });
         },
         L::Emissive, rtOVERLAY},
        {"decal in matcap", R::MATCAP, [](Tool& r) { return plainWith(r, ElementKindDecal); }, L::Opaque, rtSIMPLE},
        {"transparent curve stays opaque", R::COLOR,
         [](Tool& r) { return plainWith(r, ElementKindCurve, transparentFlag); }, L::Opaque, rtOPAQUE, true, false},
        {"curves off", R::COLOR, [](Tool& r) { return plainWith(r, ElementKindCurve); }, NONE, NONE, false},
        {"transparent off", R::COLOR, [](Tool& r) { return plainWith(r, ElementKindMesh, transparentFlag); }, NONE,
         NONE, true, false},
        {"hidden", R::COLOR, [](Tool& r) { return plainWith(r, ElementKindMesh, [](Tool& t) { t.flags = 0; }); }, NONE,
         NONE},
        {"hidden shown", R::COLOR, [](Tool& r) { return plainWith(r, ElementKindMesh, [](Tool& t) { t.flags = 0; }); },
         L::Opaque, rtOPAQUE, true, true, true, true},
        {"rigid body", R::COLOR, [](Tool& r) { return typedTool(r, Tool::TypeRigidBody); }, L::Opaque, NONE},
        {"rigid body, physics off", R::COLOR, [](Tool& r) { return typedTool(r, Tool::TypeRigidBody); }, NONE, NONE,
         true, true, false},
        {"transparent bone", R::PBR, [](Tool& r) { return typedTool(r, Tool::TypeBone, transparentFlag); },
         L::Transparent, NONE},
        {"bone, flag 0x2000", R::PBR,
         [](Tool& r) {
             // The same flag sorts a bone into the same class, but through a tool-level entry, so
             // no pass kind is expected.
             return typedTool(r, Tool::TypeBone, [](Tool& t) { t.material.flags |= Material::FlagEmissive; });
         },
         L::Emissive, NONE},
        {"group, colour", R::COLOR, [](Tool& r) { return r.addChild(newTool()); }, L::Opaque, NONE},
        {"transparent group, colour", R::COLOR,
         [](Tool& r) {
             // A group has no element to ask, so its own transparent flag picks the class.
             Tool* group = r.addChild(newTool());
             group->flags |= Tool::FlagTransparent;
             return group;
         },
         L::Transparent, NONE},
        {"transparent group, matcap", R::MATCAP,
         [](Tool& r) {
             // The same group as before; only the style differs, and in matcap the flag no longer
             // moves it out of the opaque class.
             Tool* group = r.addChild(newTool());
             group->flags |= Tool::FlagTransparent;
             return group;
         },
         L::Opaque, NONE},
    };
    // Each case has the tree to itself: its tool is the only one under the root, hence the
    // expected index 0.
    for (const ClassCase& c : cases) {
        // Style and hidden switch are both set for every case, since they live in the shared
        // instance and would otherwise keep the values of the case before.
        Rendering::instance().RenderStyle = c.style;
        Rendering::instance().ShowHidden = c.showHidden;
        Tool* tool = c.make(*root);
        // Without this the lists would still hold the row of the previous case, whose tool has
        // been deleted.
        lists.clear();
        lists.appendTool(root.get(), false);
        lists.rebuild(c.showCurves, c.showTransparent, c.showPhysics, nullptr);
        const auto all = entries(lists);
        if (c.map < 0) {
            EXPECT_TRUE(all.empty()) << c.name;
        } else if (all.size() != 1) {
            // Reported without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": " << all.size() << " entries";
        } else {
            EXPECT_EQ(all[0].first, c.map) << c.name;
            EXPECT_EQ(all[0].second.tool, tool) << c.name;
            EXPECT_EQ(all[0].second.index, 0) << c.name;
            if (c.passKind >= 0) {
                // The cast relies on the tool coming from plainWith. It goes through the tool's
                // element and not the one handed in, because a tool keeps its own copy of a decal.
                auto* element = static_cast<ProgramElement*>(tool->element());
                // The element must be asked for its program once per rebuild, for the expected
                // pass, and the entry must be filed under the program it returned.
                ASSERT_EQ(element->passes.size(), 1u) << c.name;
                EXPECT_EQ(element->passes[0].kind, c.passKind) << c.name;
                EXPECT_EQ(lists.maps[c.map].count(&element->program), 1u) << c.name;
            } else {
                EXPECT_EQ(all[0].second.instance.element, nullptr) << c.name << ": tool-level entry";
            }
        }
        // The next case appends the same root and expects a single row, so this tool has to go
        // first.
        delete tool;
    }
}

TEST_F(InstanceListsTest, RebuildKeepsIndicesOfHiddenRowsAndReportsShownCurves)
{
    Rendering::instance().RenderStyle = Rendering::COLOR;
    Tool* hidden = addToRoot(Shared<Element>(new ProgramElement(ElementKindCurve)));
    hidden->flags = 0;
    Tool* mesh = addToRoot(Shared<Element>(new TwoPieceElement));
    lists.appendTool(root.get(), false);

    // Starts as true, so the rebuild has to write false and cannot pass by leaving the variable
    // alone.
    bool hasCurves = true;
    lists.rebuild(true, true, true, &hasCurves);
    EXPECT_FALSE(hasCurves) << "a hidden curve is not shown";
    const auto all = entries(lists);
    ASSERT_EQ(all.size(), 2u) << "one entry per piece";
    for (const auto& [map, entry] : all) {
        EXPECT_EQ(entry.tool, mesh);
        EXPECT_EQ(entry.index, 1) << "the hidden row keeps its index";
    }
    // Tells two different pieces from the same piece entered twice.
    EXPECT_NE(all[0].second.instance.transform, all[1].second.instance.transform);

    // The lists are not filled again. The curve has had a row all along, and the rebuild looks at
    // the tool's current flags, so changing the flag is enough to show it.
    hidden->flags = Tool::FlagVisible;
    lists.rebuild(true, true, true, &hasCurves);
    EXPECT_TRUE(hasCurves);
    lists.rebuild(false, true, true, &hasCurves);
    EXPECT_FALSE(hasCurves) << "not while curves are off";
}

// Counts the builds it is asked for.
class BuildCountingElement : public KindElement {
public:
    BuildCountingElement() : KindElement(ElementKindMesh) {}
    // Reports a rebuild on every call, however often it is asked, so the counter shows the calls
    // made and not the work that was due.
    bool rebuildIfNeeded() override
    {
        ++builds;
        return true;
    }
    int builds = 0;
};

TEST_F(InstanceListsTest, RunCallbacksBuildsTheElementOfEveryRowOnce)
{
    // The raw pointer is kept only to read the counter; `element` keeps the object alive to the
    // end of the test.
    auto* shared = new BuildCountingElement();
    const Shared<Element> element(shared);
    Tool* group = addToRoot();
    group->addChild(newTool(element));
    addToRoot(element);
    lists.appendTool(root.get(), false);
    ASSERT_EQ(lists.size(), 3);
    lists.runCallbacks();
    EXPECT_EQ(shared->builds, 2) << "once for each row that holds it; the group builds nothing";
}

TEST_F(InstanceListsTest, EntriesOfOneProgramAreAdjacent)
{
    Rendering::instance().RenderStyle = Rendering::COLOR;
    const Shared<Element> first(new ProgramElement), second(new ProgramElement);
    // The rows alternate between the two elements, so entries kept in row order would change
    // program at every step.
    for (const Shared<Element>* element : {&first, &second, &first, &second, &first})
        addToRoot(*element);
    lists.appendTool(root.get(), false);
    lists.rebuild(true, true, true, nullptr);
    // Collects one pointer for each run of equal programs. Five alternating entries would give
    // five runs; grouped by program they give two, with three entries for the first element, from
    // rows 0, 2 and 4.
    std::vector<Shader*> order;
    for (const auto& [program, entry] : lists.maps[InstanceLists::Opaque])
        if (order.empty() || order.back() != program)
            order.push_back(program);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(lists.maps[InstanceLists::Opaque].count(&static_cast<ProgramElement*>(first.object)->program), 3u);
}

// Preview rows: a tool with one child placed twice onto a picked instance of the main lists.
class PreviewTest : public InstanceListsTest {
protected:
    void SetUp() override
    {
        InstanceListsTest::SetUp();
        // A tool ahead of the picked one puts the picked tool at row 1, so a parent index left at
        // 0 cannot pass for the right one.
        addToRoot();
        picked = addToRoot();
        picked->transform = transform(scale(2, 2, 2), dvec3(0, 0, 1));
        picked->pivot = transform(rotationX(0.3), dvec3(4, 0, 0));
        // The main lists are filled before the preview is made. The preview never hangs under the
        // root, which is why TearDown deletes it separately.
        main.appendTool(root.get(), false);
        preview = newTool();
        previewChild = preview->addChild(newTool());
        previewChild->pivot = transform(dmat3(), dvec3(0, 1, 0));
    }
    void TearDown() override
    {
        delete preview;
        InstanceListsTest::TearDown();
    }

    InstanceLists main;
    Tool* picked = nullptr;
    Tool* preview = nullptr;
    Tool* previewChild = nullptr;
    const mat34 placement = transform(rotationZ(0.2), dvec3(1, 0, 0));
    // A shift along z and a stretch along z, set against a turned placement and a scaled picked
    // tool. Shift and scale do not commute, so composing them in another order gives other
    // matrices.
    const std::vector<mat34> transforms = {transform(dmat3(), dvec3(0, 0, 3)), transform(scale(1, 1, 2), dvec3())};
};

TEST_F(PreviewTest, CopiesArePlacedByPlacementThenTransformThenThePickedFrame)
{
    const int32_t pickedIndex = picked->streamIndex;
    collectToolInstances(lists, preview, placement, transforms, main, picked, pickedIndex, false);
    // Two transforms times two tools, the preview and its child. The copies follow one another, so
    // copy 0 fills rows 0 and 1 and copy 1 fills rows 2 and 3.
    ASSERT_EQ(lists.size(), 4);
    // The frame of the picked instance in the world: its own display matrix under the parent
    // matrix that the main lists hold for its row.
    const mat34 P = picked->displayMatrix(main.parentMatrix(pickedIndex));
    for (int copy = 0; copy < 2; ++copy) {
        const mat34 S = composeTransforms(composeTransforms(placement, transforms[size_t(copy)]), P);
        const int first = 2 * copy;
        EXPECT_EQ(lists.tools[size_t(first)].tool, preview);
        EXPECT_EQ(lists.parentMatrices[size_t(first)], S);
        EXPECT_EQ(lists.parentMatrices[size_t(first) + 1], composeTransforms(preview->displayMatrix(mat34()), S));
        // The two parent indices count in different lists. The top row of a copy names a row of
        // the main lists, while its child names a row of the preview lists.
        EXPECT_EQ(lists.parentIndices[size_t(first)], pickedIndex) << "names the picked instance";
        EXPECT_EQ(lists.parentIndices[size_t(first) + 1], first);
    }
    EXPECT_EQ(picked->streamIndex, pickedIndex) << "scene tools keep their instance index";
}

TEST_F(PreviewTest, WithoutTargetTheCopiesArePlacedInWorld)
{
    // There is no picked tool, so the request for all linked tools has nothing to repeat on and
    // the count stays at four. The transforms then apply straight to the world.
    collectToolInstances(lists, preview, placement, transforms, main, nullptr, 0, true);
    ASSERT_EQ(lists.size(), 4);
    EXPECT_EQ(lists.parentMatrices[0], composeTransforms(placement, transforms[0]));
    EXPECT_EQ(lists.parentIndices[0], 0);

    lists.clear();
    // main.size() is one past the last row. The picked tool itself is valid, but without a row
    // there is no frame to take, so the copy is placed as if nothing were picked.
    collectToolInstances(lists, preview, placement, transforms, main, picked, main.size(), false);
    EXPECT_EQ(lists.parentMatrices[0], composeTransforms(placement, transforms[0])) << "an index past the lists";

    lists.clear();
    // Without a tool to place, nothing is added, even though target and index are valid.
    collectToolInstances(lists, nullptr, placement, transforms, main, picked, 0, false);
    EXPECT_EQ(lists.size(), 0);
}

TEST_F(PreviewTest, AllLinkedRepeatsTheCopiesOnTheSelectedListedRingMembers)
{
    Tool* copy = root->addChild(picked->clone(true, transform(dmat3(), dvec3(0, 5, 0)), mat34()));
    Tool* unselected = root->addChild(picked->clone(false, mat34(), mat34()));
    unselected->setSelectedFlag(false);
    // Owned here because it hangs under no root, and so gets no row when the main lists are
    // refilled.
    std::unique_ptr<Tool> unlisted(picked->clone(true, mat34(), mat34())); // selected, not in the main lists
    // The lists were filled in SetUp, before the clones existed. They are filled again so that the
    // copy has a row and a stream index to be found by.
    main.clear();
    main.appendTool(root.get(), false);

    collectToolInstances(lists, preview, placement, {mat34()}, main, picked, picked->streamIndex, true);
    // One transform, two tools and two targets make four rows. Rows 0 and 1 sit on the picked
    // tool, rows 2 and 3 on its copy, which is why the checks look at row 2.
    ASSERT_EQ(lists.size(), 4) << "the picked tool and its listed selected copy";
    EXPECT_EQ(lists.parentIndices[2], copy->streamIndex);
    EXPECT_EQ(lists.parentMatrices[2],
              composeTransforms(placement, copy->displayMatrix(main.parentMatrix(copy->streamIndex))));
}

// A tool that evaluates its children as an item tool does its copies: with value 0.
class CopyingTool : public Tool {
public:
    CopyingTool() : Tool(Shared<Element>(), mat34(), mat34(), Material()) {}
    void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                std::vector<int32_t>& values, bool recurse, mat34& W, int32_t parentIndex, int32_t value) override
    {
        // Taken before the base call appends the row, so the current size is the index that row is
        // about to get. The children need it as their parent.
        const int32_t own = int32_t(tools.size());
        // The base adds only this tool's own row. Letting it recurse would add the children once
        // more, with the wrong value.
        Tool::update(tools, matrices, parentIndices, values, false, W, parentIndex, value);
        for (Tool* child : children) {
            // The child takes the matrix by reference and may change it. A fresh copy for each
            // lets every sibling start from this tool's frame.
            mat34 frame = W;
            child->update(tools, matrices, parentIndices, values, recurse, frame, own, 0);
        }
    }
};

RigidBody* newRigidBody() { return new RigidBody(0, true, 1.0f, Shared<Element>(), mat34(), mat34(), Material()); }

TEST_F(InstanceListsTest, ParentMatricesReachThePhysicsToolsNoItemCopied)
{
    // A matrix that no tool here produces, so a frame still equal to it has not been written.
    const mat34 unset = transform(dmat3(), dvec3(9, 9, 9));
    Tool* group = addToRoot();
    group->transform = transform(rotationZ(0.4), dvec3(1, 2, 3));
    Tool* otherGroup = addToRoot();
    otherGroup->transform = transform(dmat3(), dvec3(0, 5, 0));
    auto* body = static_cast<RigidBody*>(group->addChild(newRigidBody()));
    auto* end = static_cast<Constraint*>(group->addChild(new Constraint(0, mat34())));
    auto* pairEnd = static_cast<BiToolSimple*>(otherGroup->addChild(new BiToolSimple()));
    // The constraint now receives a frame from two rows: its own and that of the tool pointing at
    // it. The first group precedes the other one in the walk, so its frame arrives first and has
    // become the previous one by the end.
    pairEnd->target = end;
    Tool* copier = root->addChild(new CopyingTool());
    auto* copied = static_cast<RigidBody*>(copier->addChild(newRigidBody()));
    copied->parentFrame = unset;

    lists.appendTool(root.get(), false);
    // Both groups hang directly under the root, so their frames are their display matrices under
    // the identity.
    const mat34 groupFrame = group->displayMatrix(mat34());
    EXPECT_EQ(body->parentFrame, groupFrame);
    EXPECT_EQ(end->previousParentFrame, groupFrame) << "its own row first";
    EXPECT_EQ(end->parentFrame, otherGroup->displayMatrix(mat34())) << "then the row of the tool it pairs with";
    EXPECT_EQ(copied->parentFrame, unset) << "a row an item copied (value 0) keeps none";

    // A subtree whose top is not selected hands nothing on.
    body->parentFrame = unset;
    lists.clear();
    // Only the group loses its selection, and it is passed as the top of the walk. The body below
    // keeps the marker matrix set just before.
    group->setSelectedFlag(false);
    lists.appendTool(group, false);
    EXPECT_EQ(body->parentFrame, unset);
}

// Only the operation varies. In these tests 0 makes a tool that stands for itself or heads a
// group, and 1 makes one that joins the group it lands in.
SDFTool* newSDFTool(uint8_t operation)
{
    SDFPrimitive primitive;
    primitive.operation = operation;
    return new SDFTool(primitive, mat34(), mat34(), Material());
}

TEST_F(InstanceListsTest, ClearSDFDropsTheInstancedCopiesOfTheSelectedTree)
{
    SDFTool* sdf = static_cast<SDFTool*>(addToRoot()->addChild(newSDFTool(0)));
    lists.appendTool(root.get(), false);
    for (bool clearSDF : {false, true}) {
        // Refilled for each pass with two entries, so both outcomes are checked from the same
        // start: kept when the argument is false, emptied when it is true.
        sdf->extraList.assign(2, SDFInstance());
        lists.clear();
        lists.appendTool(root.get(), clearSDF);
        EXPECT_EQ(sdf->extraList.empty(), clearSDF);
    }
}

// A group of three SDF tools in the scene (a root and two members under it) and an SDF tool
// of its own, placed on the group's last member.
class SDFPreviewTest : public InstanceListsTest {
protected:
    void SetUp() override
    {
        InstanceListsTest::SetUp();
        groupRoot = static_cast<SDFTool*>(addToRoot()->addChild(newSDFTool(0)));
        SDFTool* member = static_cast<SDFTool*>(groupRoot->addChild(newSDFTool(1)));
        lastMember = static_cast<SDFTool*>(member->addChild(newSDFTool(1)));
        // The priorities are set before the walk that registers the members. The highest is 2, so
        // the first placed copy is expected at 3.
        member->primitive.priority = 1;
        lastMember->primitive.priority = 2;
        lastMember->transform = transform(dmat3(), dvec3(0, 0, 2));
        main.appendTool(root.get(), false);
        // The placed tool stays outside the scene tree, so the walk does not list it as a member
        // of the group.
        placed.reset(newSDFTool(1));
        firstSDFInstance = SDFInstance();
    }
    void TearDown() override
    {
        // The two instances outlive the test and may point at the placed tool, so they are emptied
        // before it is destroyed.
        firstSDFInstance = previousFirstSDFInstance = SDFInstance();
        placed.reset();
        InstanceListsTest::TearDown();
    }

    InstanceLists main;
    SDFTool* groupRoot = nullptr;
    SDFTool* lastMember = nullptr;
    std::unique_ptr<SDFTool> placed;
    const std::vector<mat34> threeTransforms = {transform(dmat3(), dvec3(1, 0, 0)), transform(dmat3(), dvec3(2, 0, 0)),
                                                transform(dmat3(), dvec3(3, 0, 0))};
};

TEST_F(SDFPreviewTest, CopiesOnAGroupTakePrioritiesAfterItsToolsAndEachOther)
{
    ASSERT_EQ(groupRoot->memberList.size(), 3u) << "the walk registered the group";
    collectToolInstances(lists, placed.get(), mat34(), threeTransforms, main, lastMember, lastMember->streamIndex, false);
    // The tool was placed on the last member, but the copies are collected at the root of that
    // member's group.
    ASSERT_EQ(groupRoot->extraList.size(), 3u);
    const mat34 P = lastMember->displayMatrix(main.parentMatrix(lastMember->streamIndex));
    for (int copy = 0; copy < 3; ++copy) {
        const SDFInstance& instance = groupRoot->extraList[size_t(copy)];
        SCOPED_TRACE(copy);
        EXPECT_EQ(instance.tool, placed.get());
        // Three copies take priorities 3, 4 and 5, one after another behind the group's highest.
        // Their indices are numbered as if their rows followed those of the main lists.
        EXPECT_EQ(instance.priority, 3 + copy);
        EXPECT_EQ(instance.extra, 1);
        EXPECT_EQ(instance.index, main.size() + copy);
        // The placed tool's own display matrix is part of this matrix: it is the copy's final
        // frame and not that of its parent.
        EXPECT_EQ(instance.matrix, placed->displayMatrix(composeTransforms(threeTransforms[size_t(copy)], P)));
    }
    EXPECT_TRUE(placed->instancedElsewhere);
    EXPECT_EQ(placed->groupRoot, groupRoot);
    EXPECT_EQ(firstSDFInstance.tool, placed.get());
    // Still the first of the three copies: the later ones, with priorities 4 and 5, have not
    // replaced it.
    EXPECT_EQ(firstSDFInstance.priority, 3) << "the first copy of the frame";

    // Starting a frame hands the first instance over to the previous one and leaves the current
    // one empty. The new walk then leaves the group without extra copies, although it is not asked
    // to clear them.
    startSDFInstanceFrame();
    EXPECT_EQ(previousFirstSDFInstance.tool, placed.get());
    EXPECT_EQ(firstSDFInstance.tool, nullptr);
    main.clear();
    main.appendTool(root.get(), false);
    EXPECT_TRUE(groupRoot->extraList.empty()) << "the copies last one frame";
}

TEST_F(SDFPreviewTest, AToolItsRootListsDrawsAsItselfAndOneWithoutOperationJoinsNothing)
{
    // The group's own member placed on its parent: the root lists it as a member.
    collectToolInstances(lists, lastMember, mat34(), {mat34()}, main, groupRoot, groupRoot->streamIndex, false);
    EXPECT_TRUE(groupRoot->extraList.empty());
    EXPECT_FALSE(lastMember->instancedElsewhere);
    EXPECT_EQ(firstSDFInstance.tool, nullptr);

    // With operation 0 the tool no longer combines with the group it is placed on. Only the lists
    // are cleared in between; the group's extra list is already empty from the check above.
    placed->primitive.operation = 0;
    lists.clear();
    collectToolInstances(lists, placed.get(), mat34(), threeTransforms, main, lastMember, lastMember->streamIndex, false);
    EXPECT_TRUE(groupRoot->extraList.empty());
    EXPECT_FALSE(placed->instancedElsewhere);
}

// A rigid body that its object shader draws, which remembers the elements it chose programs for.
class ShadedRigidBody : public RigidBody {
public:
    ShadedRigidBody() : RigidBody(0, true, 1.0f, Shared<Element>(), mat34(), mat34(), Material()) {}
    bool hasObjectShader() const override { return true; }
    // Logs each element it is given, null included, so a test can tell being asked without an
    // element from not being asked at all.
    Shader* selectShader(Element* carried, const TRenderState&) override
    {
        carriedElements.push_back(carried);
        return &program;
    }

    Shader program;
    std::vector<Element*> carriedElements;
};

class RoundedBoxTest : public InstanceListsTest {
protected:
    // The shared box exists before the test counts the live elements, and its mesh goes with the
    // test, so that the suites after it count no element left alive.
    void SetUp() override
    {
        BoxRounded::instance();
        InstanceListsTest::SetUp();
    }
    // The mesh was alive when the elements were counted, so it is released only after the base has
    // finished. Dropping it earlier would change the count.
    void TearDown() override
    {
        InstanceListsTest::TearDown();
        BoxRounded::instance().mesh.reset();
    }
};

TEST_F(RoundedBoxTest, ARigidBodyItsObjectShaderDrawsIsTheRoundedBoxOutsideTheMaterialStyles)
{
    auto* body = static_cast<ShadedRigidBody*>(root->addChild(new ShadedRigidBody()));
    lists.appendTool(root.get(), false);
    // The rows stay the same for both styles and only the maps are rebuilt. A single entry under
    // the body's program in the second round also shows that nothing of the first was left behind.
    for (const auto& [style, box] : {std::pair{Rendering::MATCAP, true}, std::pair{Rendering::COLOR, false}}) {
        SCOPED_TRACE(style);
        Rendering::instance().RenderStyle = style;
        // Each rebuild adds to the log, so it is emptied to hold this round's request alone.
        body->carriedElements.clear();
        lists.rebuild(true, true, true, nullptr);
        // Outside the material styles the body is drawn with the shared box. In colour the entry
        // has no element, and the program is chosen for a null one.
        Element* expected = box ? &*BoxRounded::instance().mesh : nullptr;
        const auto all = entries(lists);
        const auto entry = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.second.tool == body; });
        ASSERT_NE(entry, all.end());
        EXPECT_EQ(entry->second.instance.element, expected);
        EXPECT_EQ(body->carriedElements, std::vector<Element*>({expected})) << "its program is chosen for that element";
        EXPECT_EQ(lists.maps[InstanceLists::Opaque].count(&body->program), 1u);
    }
}

} // namespace
} // namespace tav::test
