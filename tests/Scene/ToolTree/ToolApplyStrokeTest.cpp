// A tool hands the view's strokes to its element, except where the stroke cannot apply: a bi-tool,
// a tool without element, no strokes, or a stamp stroke while there is no stamp image, which the
// stroke's first event tells the user.

#include "Communicate.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ElementDoubles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace tav::test {
namespace {

// A tool that answers as the two-target tools do.
class TwoTargetTool : public Tool {
public:
    // Built without an element like a plain tool, so isBiTool is the only difference. Its table
    // row does hand it an element, which leaves the bi-tool answer as the sole reason for no call.
    TwoTargetTool() : Tool(Shared<Element>(), mat34(), mat34(), Material()) {}
    bool isBiTool() const override { return true; }
};

TEST(ToolApplyStrokeTest, StrokesReachTheElementOnlyWhereTheyCanApply)
{
    Rendering& rendering = Rendering::instance();
    Texture2D* const savedStamp = rendering.Alpha;
    Texture2D stamp(4, 4, GL_R32F, GL_RED, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_LINEAR);
    // Each row changes one condition. The stamp actions run from ActionAddStampCenter to
    // ActionSubStampEnds inclusive, so the rows one below and one above that range expect a call
    // even without a stamp image. Inside the range a missing image blocks the call, and only the
    // BEGIN phase warns: the MOVE row expects neither call nor warning.
    const struct {
        const char* name;
        bool biTool;
        bool withElement;
        int strokes;
        int32_t action;
        bool stampImage;
        int32_t phase;
        int calls;
        int warnings;
    } cases[] = {
        {"a sculpt stroke", false, true, 2, ActionAddStampCenter - 1, false, Gesture::BEGIN, 1, 0},
        {"no strokes", false, true, 0, 0, false, Gesture::BEGIN, 0, 0},
        {"no element", false, false, 1, 0, false, Gesture::BEGIN, 0, 0},
        {"a bi-tool", true, true, 1, 0, false, Gesture::BEGIN, 0, 0},
        {"a stamp without its image", false, true, 1, ActionAddStampCenter, false, Gesture::BEGIN, 0, 1},
        {"the last stamp without its image", false, true, 1, ActionSubStampEnds, false, Gesture::BEGIN, 0, 1},
        {"a later event of a stamp without its image", false, true, 1, ActionSubStampEnds, false, Gesture::MOVE, 0,
         0},
        {"a stamp with its image", false, true, 1, ActionSubStampEnds, true, Gesture::BEGIN, 1, 0},
        {"the code after the stamps", false, true, 1, ActionSubStampEnds + 1, false, Gesture::BEGIN, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* element = new StrokeRecordingElement;
        // This handle keeps the element alive for the checks below, also in the row where the tool
        // never receives it.
        const Shared<Element> handle(element);
        std::unique_ptr<Tool> tool(c.biTool ? new TwoTargetTool
                                            : new Tool(Shared<Element>(), mat34(), mat34(), Material()));
        if (c.withElement)
            tool->setSharedElement(handle);
        rendering.Alpha = c.stampImage ? &stamp : nullptr;
        // The list passed to the tool holds bare pointers into this container, so it has to
        // outlive applyStroke.
        std::deque<Sculptor> sculptors(size_t(c.strokes));
        std::deque<Sculptor*> strokes;
        for (Sculptor& sculptor : sculptors) {
            sculptor.action = c.action;
            sculptor.phase = c.phase;
            strokes.push_back(&sculptor);
        }
        // A new spy per row starts its count at zero, so a warning from an earlier row is not
        // counted again.
        QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
        tool->applyStroke(strokes);
        EXPECT_EQ(int(element->strokeCalls.size()), c.calls);
        // back() needs at least one recorded call. The first row has two strokes but expects one
        // call, so the strokes must arrive together in a single list.
        if (c.calls > 0)
            EXPECT_EQ(element->strokeCalls.back().size(), strokes.size());
        ASSERT_EQ(log.count(), c.warnings);
        if (c.warnings > 0) {
            EXPECT_EQ(log.front()[1].toInt(), int(Communicate::Warning));
            EXPECT_TRUE(log.front()[0].toString().startsWith("A stamp needs a stamp image")) << qPrintable(log.front()[0].toString());
        }
    }
    // Rendering is a singleton and the stamp is local to this test; the previous pointer goes back
    // before the stamp is destroyed.
    rendering.Alpha = savedStamp;
}

} // namespace
} // namespace tav::test
