// The button latch: the states a run of frames sees for presses and releases reported between
// them, one change a frame and in order, however many fall between two frames.

#include "OpenGL/Input/ButtonLatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// A script of the left button: 'd' a press reported, 'u' a release, '|' a frame taken. The
// answer is the state each frame saw, '1' held, '0' not.
std::string framesSee(const std::string& script)
{
    ButtonLatch latch;
    std::vector<bool> shown(ButtonLatch::BUTTONS, false);
    std::string seen;
    for (char c : script) {
        if (c == '|') {
            seen += shown[0] ? '1' : '0';
            latch.frameTaken(shown);
        } else {
            latch.report(shown, 0, c == 'd');
        }
    }
    return seen;
}

TEST(ButtonLatchTest, EachChangeReachesAFrameOfItsOwnInOrder)
{
    struct Case {
        const char* script;
        const char* seen;
    };
    const Case cases[] = {
        {"d|u|", "10"},       // a press and a release with frames between
        {"du|||", "100"},     // a click inside one frame: pressed for one frame
        {"d|ud|||", "1011"},  // released and pressed again inside one frame: the release shows
        {"dudu||||", "1010"}, // two clicks inside one frame: both, one after the other
        {"d|d|u|u|", "1100"}, // a repeated report changes nothing
        {"u|du||", "010"},    // nothing held: a release alone is no change
        {"dud|||", "101"},    // press, release, press: the release shows between
    };
    for (const Case& c : cases)
        EXPECT_EQ(framesSee(c.script), c.seen) << c.script;
}

TEST(ButtonLatchTest, TheButtonsAreLatchedEachOnItsOwn)
{
    ButtonLatch latch;
    std::vector<bool> shown(ButtonLatch::BUTTONS, false);
    latch.report(shown, 0, true);
    latch.report(shown, 0, false);
    latch.report(shown, 2, true);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true})) << "both presses in the coming frame";
    latch.frameTaken(shown);
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
}

// A burst of clicks faster than the frames keeps a bounded number waiting and ends in the state
// the platform reported last.
TEST(ButtonLatchTest, ABurstOfClicksIsBoundedAndEndsAsReported)
{
    std::string script;
    for (int i = 0; i < 100; ++i)
        script += "du";
    script += "d" + std::string(2 * ButtonLatch::MAX_WAITING, '|');
    const std::string seen = framesSee(script);
    EXPECT_EQ(seen.back(), '1');
    EXPECT_LE(seen.find_last_of('0'), size_t(ButtonLatch::MAX_WAITING));
}

} // namespace
} // namespace tav
