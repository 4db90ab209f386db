/*
 * Decides whether two scenes with their toolboxes are equal, and names what differs. Each side is
 * flattened into a numbered list of tools, toolbox trees first and then the trees below the root,
 * and a list of the distinct elements they carry. Tools and elements are then compared in pairs by
 * number, and pointers between them are turned into numbers first, since addresses differ between
 * two scenes. The counts must be compared before the pairs, because one index runs over both
 * lists. Differences in tools and elements are gathered into one message instead of ending the
 * comparison at the first.
 */
#include "Scene/File/SceneComparison.h"

#include "Scene/Base/Element.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <unordered_map>

namespace tav::test {

namespace {

// The tools of a scene in the order the writer numbers them, and the elements they carry in
// first-seen order.
struct Flattened {
    // The pointers are borrowed, so the scene and toolbox must outlive this list.
    std::vector<Tool*> tools;
    std::unordered_map<const Tool*, size_t> toolIndex;
    std::vector<Element*> elements;
    ElementIndexMap elementIndex;
};

void flattenTree(Tool* tool, Flattened& flat)
{
    // The number is the list's size before the tool is added, hence its position. Parents come
    // before their children, and siblings keep their order.
    flat.toolIndex[tool] = flat.tools.size();
    flat.tools.push_back(tool);
    if (Element* element = tool->element()) {
        std::vector<Element*> carried;
        element->collectElements(carried);
        // emplace succeeds just for an element not seen before, so list and map grow together. If
        // two tools share a mesh, the first gives it number 0 and the second adds nothing.
        for (Element* e : carried)
            if (flat.elementIndex.emplace(e, int32_t(flat.elements.size())).second)
                flat.elements.push_back(e);
    }
    for (Tool* child : tool->children)
        flattenTree(child, flat);
}

Flattened flatten(const Scene& scene, const std::vector<ToolBoxEntry>& toolBox)
{
    Flattened flat;
    for (const ToolBoxEntry& entry : toolBox)
        flattenTree(entry.tool, flat);
    // The walk starts at the root's children, so the root itself has no number.
    for (Tool* child : scene.root->children)
        flattenTree(child, flat);
    return flat;
}

// Saves the element with its own scene's numbers, so references to other elements come out as
// equal bytes when they point to the same position in both scenes.
std::string recordBytes(const Element& element, const ElementIndexMap& indices)
{
    std::ostringstream out(std::ios::binary);
    element.save(out, indices);
    return out.str();
}

class Comparison {
public:
    Comparison(const Flattened& expected, const Flattened& actual) : expected(expected), actual(actual) {}

    template <class T>
    void field(const char* name, size_t tool, const T& a, const T& b)
    {
        // Asks for operator== alone. A NaN is unequal to itself, so it is reported even if both
        // scenes hold it.
        if (!(a == b))
            failures << "tool " << tool << ": " << name << " differs\n";
    }

    void tool(size_t i)
    {
        const Tool& a = *expected.tools[i];
        const Tool& b = *actual.tools[i];
        field("type", i, a.type(), b.type());
        // The 12 numbers are copied into vectors so that == compares values and not array
        // addresses.
        field("transform", i, std::vector<double>(a.transform.m, a.transform.m + 12),
              std::vector<double>(b.transform.m, b.transform.m + 12));
        field("pivot", i, std::vector<double>(a.pivot.m, a.pivot.m + 12),
              std::vector<double>(b.pivot.m, b.pivot.m + 12));
        field("rotationConstraint", i, a.rotationConstraint, b.rotationConstraint);
        field("translationConstraint", i, a.translationConstraint, b.translationConstraint);
        field("rotationMultiplier", i, a.rotationMultiplier, b.rotationMultiplier);
        field("material words", i, a.material.words, b.material.words);
        field("material value", i, a.material.value, b.material.value);
        field("material flags", i, a.material.flags, b.material.flags);
        // The hover and active marks are masked out, so scenes that differ just in these two flags
        // count as equal.
        const uint16_t stored = uint16_t(~(Tool::FlagHoverMark | Tool::FlagActiveMark));
        field("flags", i, uint16_t(a.flags & stored), uint16_t(b.flags & stored));
        field("speed", i, a.speed, b.speed);
        field("delay", i, a.delay, b.delay);
        field("voxelSize", i, a.voxelSize, b.voxelSize);
        field("children", i, childIndices(expected, a), childIndices(actual, b));
        field("link", i, indexOf(expected, a.linkNext), indexOf(actual, b.linkNext));
        field("parent", i, indexOf(expected, a.Parent), indexOf(actual, b.Parent));
        field("element", i, elementOf(expected, a), elementOf(actual, b));
    }

    void elements()
    {
        for (size_t i = 0; i < expected.elements.size(); ++i) {
            const Element& a = *expected.elements[i];
            const Element& b = *actual.elements[i];
            if (a.Type() != b.Type() || recordBytes(a, expected.elementIndex) != recordBytes(b, actual.elementIndex))
                failures << "element " << i << " differs\n";
        }
    }

    std::ostringstream failures;

private:
    // Position in the flattened order; the root and a missing tool give -1.
    static long indexOf(const Flattened& flat, const Tool* tool)
    {
        const auto found = flat.toolIndex.find(tool);
        return found == flat.toolIndex.end() ? -1 : long(found->second);
    }
    static std::vector<long> childIndices(const Flattened& flat, const Tool& tool)
    {
        std::vector<long> indices;
        for (const Tool* child : tool.children)
            indices.push_back(indexOf(flat, child));
        return indices;
    }
    static long elementOf(const Flattened& flat, const Tool& tool)
    {
        // at() throws for an unknown element, so collectElements has to include the element it is
        // called on.
        return tool.element() ? long(flat.elementIndex.at(tool.element())) : -1;
    }

    // References, not copies: both lists must live as long as the comparison, as the locals of
    // sameScene do.
    const Flattened& expected;
    const Flattened& actual;
};

} // namespace

::testing::AssertionResult sameScene(const Scene& expectedScene, const std::vector<ToolBoxEntry>& expectedToolBox,
                                     const Scene& actualScene, const std::vector<ToolBoxEntry>& actualToolBox)
{
    const Flattened expected = flatten(expectedScene, expectedToolBox);
    const Flattened actual = flatten(actualScene, actualToolBox);
    if (expected.tools.size() != actual.tools.size() || expected.elements.size() != actual.elements.size())
        return ::testing::AssertionFailure()
            << expected.tools.size() << " tools and " << expected.elements.size() << " elements expected, "
            << actual.tools.size() << " and " << actual.elements.size() << " found";
    // Equal totals can hide a shift between the two sources: one toolbox tool and two under the
    // root make 3, as do two and one. The loop over the toolbox below also relies on equal entry
    // counts.
    if (expectedScene.root->children.size() != actualScene.root->children.size()
        || expectedToolBox.size() != actualToolBox.size())
        return ::testing::AssertionFailure() << "the root's children or the toolbox entries differ in number";
    Comparison comparison(expected, actual);
    for (size_t i = 0; i < expectedToolBox.size(); ++i) {
        // Here the number printed after "tool" is the toolbox entry's position, not a position in
        // the flattened list.
        comparison.field("toolbox kind", i, expectedToolBox[i].kind, actualToolBox[i].kind);
        comparison.field("toolbox transform", i,
                         std::vector<double>(expectedToolBox[i].transform.m, expectedToolBox[i].transform.m + 12),
                         std::vector<double>(actualToolBox[i].transform.m, actualToolBox[i].transform.m + 12));
    }
    for (size_t i = 0; i < expected.tools.size(); ++i)
        comparison.tool(i);
    comparison.elements();
    const std::string failures = comparison.failures.str();
    if (failures.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures;
}

} // namespace tav::test
