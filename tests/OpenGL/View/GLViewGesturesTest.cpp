// The view's delete: whole objects through the history, picked components as erase strokes handed
// to the tool in one call, which passes them to its element; and the tool chain of the view
// actions.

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

TEST_F(GLViewGesturesTest, WithoutComponentPicksTheToolStillGetsOneEmptyStroke)
{
    StrokeRecordingTool* tool = erasable();
    const int32_t entries = history.count();
    EXPECT_TRUE(view.deleteSelected(tool, EraseComponents));
    EXPECT_EQ(tool->handed, std::vector<size_t>{0});
    EXPECT_TRUE(element->strokeCalls.empty()) << "a tool hands no empty stroke list to its element";
    EXPECT_EQ(history.count(), entries) << "the element records its own steps";
    EXPECT_EQ(tool->Parent, root.get());
}

TEST_F(GLViewGesturesTest, EachComponentPickBecomesOneEndedEraseStrokeOfTwoSamples)
{
    struct Case {
        int32_t type;
        int32_t action, option;
    };
    const Case cases[] = {
        {EraseComponents, ActionEraseComponent, 3},
        {ErasePatches, ActionErasePatch, 1},
        {EraseFeatures, ActionEraseFeature, 3},
        {7, ActionEraseComponent, 3},
    };
    Tool* tool = erasable();
    view.defaultStrokeSetting = 0x1234;
    view.componentPicks.resize(2);
    view.componentPicks[0].pickFlags = 0x81;
    view.componentPicks[0].screenX = 40;
    view.componentPicks[0].viewDirection = dvec3(0, 0, -4);
    view.componentPicks[1].screenX = 41;
    for (const Case& c : cases) {
        element->strokeCalls.clear();
        markSecondPick();
        EXPECT_TRUE(view.deleteSelected(tool, c.type)) << c.type;
        EXPECT_EQ(view.secondPick.kind, 0);
        ASSERT_EQ(element->strokeCalls.size(), 1u) << c.type;
        const std::vector<Sculptor>& strokes = element->strokeCalls[0];
        ASSERT_EQ(strokes.size(), 2u) << "one per component pick";
        for (size_t i = 0; i < strokes.size(); ++i) {
            const std::string what = "type " + std::to_string(c.type) + ", pick " + std::to_string(i);
            const Sculptor& s = strokes[i];
            EXPECT_EQ(s.action, c.action) << what;
            EXPECT_EQ(s.option, c.option) << what;
            EXPECT_TRUE(s.isEnd()) << what;
            EXPECT_EQ(s.strokeSetting, 0x34) << what << ": the low byte";
            ASSERT_EQ(s.points.size(), 2u) << what;
            EXPECT_EQ(s.points[0].pixel.x, float(40 + i)) << what;
            EXPECT_EQ(s.points[1].pixel.x, float(40 + i)) << what;
        }
        EXPECT_EQ(strokes[0].pickFlags, 0x81);
        EXPECT_EQ(strokes[1].pickFlags, 0);
        EXPECT_EQ(strokes[0].viewDirection, vec3(0, 0, -1)) << "normalised";
        EXPECT_EQ(strokes[1].viewDirection, vec3()) << "a zero direction stays";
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
