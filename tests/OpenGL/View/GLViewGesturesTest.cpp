// The view's delete: whole objects through the history, nothing to erase without an element; and
// the tool chain of the view actions. The erase strokes of picked components need a real view's
// pick (GLViewHoverTest).

#include "OpenGL/View/GLView.h"

#include "Scene/Base/Action.h"
#include "Scene/SceneFixtures.h"
#include "Support/ElementDoubles.h"

#include <deque>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Records the size of every stroke list it is handed before passing it on.
class StrokeRecordingTool : public Tool {
public:
    explicit StrokeRecordingTool(const Shared<Element>& element) : Tool(element, mat34(), mat34(), Material()) {}
    void applyStroke(const std::deque<Sculptor*>& strokes) override
    {
        handed.push_back(strokes.size());
        Tool::applyStroke(strokes);
    }

    std::vector<size_t> handed;
};

class GLViewGesturesTest : public SceneTest {
protected:
    // A tool under the root carrying a stroke-recording element.
    StrokeRecordingTool* erasable()
    {
        element = new StrokeRecordingElement();
        auto* tool = new StrokeRecordingTool(Shared<Element>(element));
        root->addChild(tool);
        return tool;
    }

    // The view's second pick, marked so that a reset shows.
    void markSecondPick() { view.secondPick.kind = 5; }

    GLView view;
    StrokeRecordingElement* element = nullptr;
};

TEST_F(GLViewGesturesTest, NothingToDeleteChangesNothingButTheSecondPick)
{
    Tool* plain = addToRoot();
    const int32_t entries = history.count(), index = history.index;
    markSecondPick();
    EXPECT_FALSE(view.deleteSelected(nullptr, DeleteWholeObject));
    EXPECT_EQ(view.secondPick.kind, 0) << "reset first";
    for (int32_t type : {int32_t(EraseComponents), int32_t(ErasePatches), -1, 99}) {
        EXPECT_FALSE(view.deleteSelected(plain, type)) << "an erase without element, type " << type;
        EXPECT_EQ(plain->Parent, root.get());
    }
    EXPECT_EQ(history.count(), entries) << "the history untouched";
    EXPECT_EQ(history.index, index);
}

TEST_F(GLViewGesturesTest, WholeObjectsLeaveInOneDeleteStep)
{
    for (int32_t type : {int32_t(DeleteWholeObject), int32_t(DeleteKeepingChildren)}) {
        Tool* tool = addToRoot();
        const int32_t index = history.index;
        EXPECT_TRUE(view.deleteSelected(tool, type)) << type;
        EXPECT_TRUE(root->children.empty()) << type;
        EXPECT_EQ(history.index, index + 1) << type;
        EXPECT_EQ(history.last()->name(), "Delete Object") << type;
    }
}

TEST_F(GLViewGesturesTest, TheToolChainFollowsFirstChildren)
{
    Tool* top = addToRoot();
    Tool* middle = top->addChild(newTool());
    top->addChild(newTool());
    Tool* bottom = middle->addChild(newTool());
    EXPECT_EQ(collectToolChain(top), (std::deque<Tool*>{top, middle, bottom}));
    EXPECT_EQ(collectToolChain(bottom), std::deque<Tool*>{bottom});
    EXPECT_TRUE(collectToolChain(nullptr).empty());
}

} // namespace
} // namespace tav::test
