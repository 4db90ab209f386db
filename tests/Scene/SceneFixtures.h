#pragma once

// Fixtures of the scene tests: element and tool doubles, small named trees, and the base class of
// every test that makes tools or elements.

#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/ToolTree/ToolTreeCheck.h"
#include "Scene/Tools/Array/ToolItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tav::test {

// An element of a chosen kind number.
class KindElement : public Element {
public:
    explicit KindElement(int kind) : kind(kind) {}
    int Type() const override { return kind; }
    Element* clone() override { return new KindElement(*this); }
    Shader* shaderFor(const TRenderState&) override { return nullptr; }
    uint32_t chunkTag() const override { return 0; }

    int kind;
};

inline Shared<Element> elementOfKind(int kind) { return Shared<Element>(new KindElement(kind)); }

// A plain tool at the identity with the default material.
inline Tool* newTool(const Shared<Element>& element = Shared<Element>())
{
    return new Tool(element, mat34(), mat34(), Material());
}

// Stands in for a subclass in the tables of type numbers.
class TypedTool : public Tool {
public:
    TypedTool(int32_t number, const Shared<Element>& element)
        : Tool(element, mat34(), mat34(), Material()), number(number)
    {
    }
    int32_t type() const override { return number; }

    int32_t number;
};

// A tool item that has items, as an array does.
class ArrayItem : public ToolItem {
public:
    explicit ArrayItem(Tool* heldTool)
        : ToolItem(Shared<Element>(), heldTool, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS)
    {
    }
    int32_t type() const override { return TypeArray; }
};

// The ring of tools reached from start, in ring order.
inline std::vector<Tool*> ringOf(Tool* start)
{
    std::vector<Tool*> members;
    start->linkedTools(members);
    return members;
}

inline bool sameRing(const std::vector<Tool*>& tools)
{
    for (Tool* tool : tools)
        if (!tools.front()->isLinkedWith(tool) || tool->linkCount() != int(tools.size()))
            return false;
    return true;
}

// The history singleton persists across tests: bring it back to its creation state, empty and
// recording.
inline void resetHistory()
{
    History& history = History::instance();
    history.notify = false;
    history.clearCommands();
    history.notify = true;
    history.enabled = true;
    history.recording = true;
}

// The names of the history's top-level entries, oldest first.
inline std::vector<std::string> historyStepNames()
{
    std::vector<std::string> names;
    for (const auto& command : History::instance().commands)
        names.push_back(command->name());
    return names;
}

// Base of every test that makes tools or elements. Each test starts with an empty recording
// history and a root (the scene singleton is not used); at its end the root is destroyed, the
// history is cleared (destroying the tools it owns), and no tool or element made meanwhile may be
// left alive. The tree must be sound at the end, and the tests of edits check it after every step.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program-wide cube that SDF tools carry lives on after the test.
        SimpleCube::instance();
        toolsAtStart = Tool::COUNT;
        elementsAtStart = Element::COUNT;
        root = std::make_unique<Root>();
        resetHistory();
    }

    void TearDown() override
    {
        expectSoundTree();
        root.reset();
        resetHistory();
        EXPECT_EQ(Tool::COUNT, toolsAtStart);
        EXPECT_EQ(Element::COUNT, elementsAtStart);
    }

    // The tree under the root keeps every invariant of checkToolTree.
    void expectSoundTree() const { EXPECT_EQ(checkToolTree(*root), ""); }

    // A new plain tool under the root, recorded.
    Tool* addToRoot(const Shared<Element>& element = Shared<Element>()) { return root->addChild(newTool(element)); }

    // The command at top-level position i, and the member j of the group at position i.
    Command* entry(int i) const { return history.commands.at(size_t(i)).get(); }
    Command* member(int i, int j) const { return static_cast<SuperCommand*>(entry(i))->commands.at(size_t(j)).get(); }

    History& history = History::instance();
    std::unique_ptr<Root> root;
    int toolsAtStart = 0;
    int elementsAtStart = 0;
};

} // namespace tav::test
