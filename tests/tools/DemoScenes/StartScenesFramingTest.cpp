// Every start option and demo scene opens framed on its content, whatever scene was open before:
// the options are opened one after another, as the start window sends them, in an order in which
// every family of scenes follows every other family at least once, and in each frame what differs
// from the empty scene's must cover some of the view and be centred in it. The window is small and
// the GUI and the information lines hidden, so that the frame is the view alone.

#include "Communicate.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "MainWindow/StartDemoScenes.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/StartOptions.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Action.h"
#include "tools/DemoScenes/DemoSceneWindowTest.h"

#include <QCoreApplication>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {
namespace {

// What differs from the empty scene's frame covers at least this share of the view, and its
// centre lies within this share of the view's width and height from the view's centre.
constexpr double MIN_CONTENT_SHARE = 0.03;
constexpr double MAX_CENTRE_OFFSET = 0.2;
constexpr int FRAMES_PER_SCENE = 2;
// Ray-marched scenes paint over their first frames on a loaded machine: a frame that fails is read
// again, a bounded number of times.
constexpr int FRAME_ROUNDS = 6;

// Where the content of a frame lies: its share of the view and its centre, as fractions of the
// view's width and height from the top left.
struct Content {
    double share = 0.0;
    double x = 0.5, y = 0.5;

    bool framed() const
    {
        return share >= MIN_CONTENT_SHARE && std::abs(x - 0.5) <= MAX_CENTRE_OFFSET
            && std::abs(y - 0.5) <= MAX_CENTRE_OFFSET;
    }
};

Content contentOf(const QImage& frame, const QImage& empty)
{
    Content content;
    double sumX = 0.0, sumY = 0.0;
    long count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (pixelsDiffer(frame.pixel(x, y), empty.pixel(x, y))) {
                sumX += x;
                sumY += y;
                ++count;
            }
    content.share = double(count) / double(frame.width() * frame.height());
    if (count > 0) {
        content.x = sumX / double(count) / double(frame.width());
        content.y = sumY / double(count) / double(frame.height());
    }
    return content;
}

enum Family { Sculpt, MaterialGrid, FallingBoxes, Mannequin, Physics, ShaderLayers, SDFs, ObjectShaders, FAMILIES };

struct StartChoice {
    int option;
    Family family;
    bool append; // as the start window sends it
};

Family familyOf(const std::string& path)
{
    const std::pair<const char*, Family> folders[] = {{":/scenes/Mannequin/", Mannequin},
                                                      {":/scenes/Physics/", Physics},
                                                      {":/scenes/ShaderLayers/", ShaderLayers},
                                                      {":/scenes/SDFs/", SDFs},
                                                      {":/scenes/ObjectShaders/", ObjectShaders}};
    for (const auto& [folder, family] : folders)
        if (path.rfind(folder, 0) == 0)
            return family;
    ADD_FAILURE() << path << " is in no family";
    return FAMILIES;
}

// The start window sends the filters and the grid of the shader layers appended to the scene.
bool sentAppended(int option) { return option >= 15 && option <= StartGrid; }

std::vector<StartChoice> allChoices()
{
    std::vector<StartChoice> choices = {{StartSculptSphere, Sculpt, false},
                                        {StartSculptPlane, Sculpt, false},
                                        {StartSculptCube, Sculpt, false},
                                        {StartMaterialGrid, MaterialGrid, false},
                                        {StartFallingBoxes, FallingBoxes, false}};
    for (const DemoScene& demo : demoScenes())
        choices.push_back({demo.option, familyOf(demo.path), sentAppended(demo.option)});
    return choices;
}

// Each choice at least once, consecutive choices of different families, and every ordered pair of
// families consecutive somewhere: a walk that takes a pair not yet met where it can.
std::vector<StartChoice> orderOfOpening()
{
    std::vector<std::vector<StartChoice>> members(FAMILIES);
    for (const StartChoice& choice : allChoices())
        members[choice.family].push_back(choice);
    std::vector<size_t> nextMember(FAMILIES, 0);
    std::set<std::pair<int, int>> metPairs;
    size_t unopened = allChoices().size();
    const auto pairsLeft = [&] { return metPairs.size() < size_t(FAMILIES * (FAMILIES - 1)); };
    std::vector<StartChoice> order;
    int current = Sculpt;
    order.push_back(members[current][nextMember[current]++]);
    --unopened;
    while (unopened > 0 || pairsLeft()) {
        int next = -1;
        for (int pass = 0; pass < 3 && next < 0; ++pass)
            for (int family = 0; family < FAMILIES && next < 0; ++family) {
                const bool newPair = !metPairs.count({current, family});
                const bool unopenedMember = nextMember[family] < members[family].size();
                const bool wanted = pass == 0 ? newPair && unopenedMember : pass == 1 ? newPair : unopenedMember;
                if (family != current && wanted)
                    next = family;
            }
        if (next < 0)
            next = (current + 1) % FAMILIES;
        metPairs.insert({current, next});
        const size_t k = nextMember[next]++;
        if (k < members[next].size())
            --unopened;
        order.push_back(members[next][k % members[next].size()]);
        current = next;
    }
    return order;
}

class StartScenesFramingTest : public DemoSceneWindowTest {
protected:
    StartScenesFramingTest()
    {
        windowSize = QSize(320, 240);
        emptyFrameFrames = FRAMES_PER_SCENE;
    }

    void TearDown() override
    {
        ShaderLayerMouseMode = keptPointerMode;
        DemoSceneWindowTest::TearDown();
    }

    // The option as the start window sends it.
    void open(const StartChoice& choice) { start(choice.option, choice.append); }

    // The content of the next frames once it is framed, or of the last frame read.
    Content framedContent(QImage& frame)
    {
        Content content;
        for (int round = 0; round < FRAME_ROUNDS && !content.framed(); ++round) {
            // A scene may choose its tool only when its load has finished; the tool and the
            // message naming it would be drawn into the frame.
            ActStruct::instance().setAction(ActionIdle);
            Communicate::instance().takeMessage(1e9f);
            // The shader layers follow the display's pointer, which other suites move over this
            // window: it is held at the view's corner, where a lens flare's sun takes its place.
            ShaderLayerMouseMode = ShaderLayerMouseManual;
            Rendering::instance().ShaderLayerPointer = vec2(0.0f);
            frame = nextFrame(viewport(), FRAMES_PER_SCENE);
            content = contentOf(frame, emptyFrame);
        }
        return content;
    }

    const int32_t keptPointerMode = ShaderLayerMouseMode;
};

TEST_F(StartScenesFramingTest, EachOptionOpensFramedOnItsContentAfterAnyOtherFamilysScene)
{
    const std::vector<StartChoice> order = orderOfOpening();
    for (size_t k = 0; k < order.size(); ++k) {
        const StartChoice& choice = order[k];
        SCOPED_TRACE(testing::Message() << "option " << choice.option << " after option "
                                        << (k > 0 ? order[k - 1].option : StartNew));
        open(choice);
        QImage frame;
        const Content content = framedContent(frame);
        if (!content.framed())
            frame.save(QCoreApplication::applicationDirPath() + "/start-option-" + QString::number(choice.option)
                       + "-after-" + QString::number(k > 0 ? order[k - 1].option : 0) + ".png");
        EXPECT_GE(content.share, MIN_CONTENT_SHARE) << "the content is mostly outside the view";
        EXPECT_NEAR(content.x, 0.5, MAX_CENTRE_OFFSET) << "the content lies off the view's centre";
        EXPECT_NEAR(content.y, 0.5, MAX_CENTRE_OFFSET) << "the content lies off the view's centre";
    }
}

} // namespace
} // namespace tav::test
