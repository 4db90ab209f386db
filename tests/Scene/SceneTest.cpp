// The scene singleton's lifecycle and the scene-wide walks and queries of tav::Scene.

#include "Scene/Scene.h"

#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/SceneFixtures.h"

#include <QTemporaryDir>

#include <fstream>

namespace tav::test {
namespace {

// Tests the scene object in two set-ups. Those that clear, time, register, download or save build
// a Scene of their own, which has no root until clearScene(false) makes one. Those for static
// functions use the fixture's root instead. The history is shared with the fixture, so what a
// local scene does to it shows up in the same counters.
class SceneObjectTest : public SceneTest {};

// Counts its GPU read-backs.
class DownloadCountingElement : public KindElement {
public:
    DownloadCountingElement() : KindElement(ElementKindMesh) {}
    void downloadFromGpu() override { ++downloads; }
    int downloads = 0;
};

TEST_F(SceneObjectTest, ClearSceneGivesAFreshEmptyRootAndRestoresRecording)
{
    Scene scene;
    EXPECT_FALSE(scene.root);
    scene.clearScene(false);
    ASSERT_TRUE(scene.root);
    scene.root->addChild(newTool());
    // The picked tool lies in the tree about to be destroyed, so clearing has to null the pointer.
    // The changed flag is lowered so that the clear itself must raise it.
    scene.pickedTool = scene.root->children.front();
    scene.changed = false;

    History& returned = scene.clearScene(false);
    EXPECT_EQ(&returned, &history);
    ASSERT_TRUE(scene.root);
    EXPECT_TRUE(scene.root->children.empty());
    EXPECT_EQ(scene.pickedTool, nullptr);
    EXPECT_TRUE(scene.changed);
    // If recording stayed off after a clear, later edits could not be undone.
    EXPECT_TRUE(history.recording);
    EXPECT_EQ(scene.root->material.flags, 0x740u);
    EXPECT_EQ(scene.root->material.value, 1.0f);

    // With true the old tree goes and no new root takes its place.
    scene.clearScene(true);
    EXPECT_FALSE(scene.root);
}

TEST_F(SceneObjectTest, ClearingRecordsNothing)
{
    Scene scene;
    scene.clearScene(false);
    scene.root->addChild(newTool());
    const int32_t entries = history.count();
    scene.clearScene(false);
    EXPECT_EQ(history.count(), entries);
}

// Records the time its tool hands down.
class TimedElement : public KindElement {
public:
    TimedElement() : KindElement(ElementKindMesh) {}
    bool setTime(double t) override
    {
        receivedTime = t;
        return false;
    }
    // Starts at a time the test never sends, so an element that was not reached can be told from
    // one that got a time.
    double receivedTime = -1.0;
};

TEST_F(SceneObjectTest, AdvanceTimeReachesEveryToolAndElementWithTheGlobalTime)
{
    Scene scene;
    scene.clearScene(false);
    auto* timed = new TimedElement;
    Tool* parent = scene.root->addChild(newTool());
    Tool* child = parent->addChild(newTool(Shared<Element>(timed)));
    child->speed = 2.0f;
    child->delay = 1.0f;

    scene.advanceTime(2.5);
    EXPECT_EQ(parent->time, 2.5);
    EXPECT_EQ(child->time, 2.5);
    // Speed comes before delay: 2.5 * 2 + 1 = 6, where adding the delay first would give 7.
    EXPECT_EQ(child->localTime(), 6.0);
    // The element gets the global time, not the tool's local one.
    EXPECT_EQ(timed->receivedTime, 2.5);
    scene.clearScene(true);
}

TEST_F(SceneObjectTest, ForEachToolWalksBreadthFirstInChildOrder)
{
    // root -> a (-> c -> e), b (-> d)
    Tool* a = addToRoot();
    Tool* b = addToRoot();
    Tool* c = a->addChild(newTool());
    Tool* d = b->addChild(newTool());
    Tool* e = c->addChild(newTool());
    std::vector<Tool*> visited;
    Scene::forEachTool(root.get(), [&](Tool* tool) { visited.push_back(tool); });
    // Level by level: the root, then a and b, then c and d, then e. A depth-first walk would put c
    // and e before b.
    EXPECT_EQ(visited, (std::vector<Tool*>{root.get(), a, b, c, d, e}));
}

TEST_F(SceneObjectTest, FileExistsOnlyForReadableFiles)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath("present.tvs").toStdString();
    // The temporary stream closes at the end of the statement, so the file is on disk before it is
    // looked for.
    std::ofstream(file) << "x";
    EXPECT_TRUE(Scene::fileExists(file));
    EXPECT_FALSE(Scene::fileExists(folder.filePath("absent.tvs").toStdString()));
    // A folder exists too, but it must not pass for a file.
    EXPECT_FALSE(Scene::fileExists(folder.path().toStdString()));
}

TEST_F(SceneObjectTest, LinkedToolsAreTheSelectedRingMembersFromTheTool)
{
    Tool* a = addToRoot();
    Tool* b = addToRoot();
    auto* gear = new TypedTool(Tool::TypeGear, Shared<Element>());
    root->addChild(gear);
    a->link(b);
    a->link(gear);
    // The expected order is read from the ring itself, so the test does not depend on where link()
    // inserts a member.
    std::vector<Tool*> ring = ringOf(b);

    std::deque<Tool*> expected(ring.begin(), ring.end());
    EXPECT_EQ(Scene::linkedTools(b, false), expected);
    EXPECT_EQ(Scene::linkedToolsOrSelf(false, b, false), std::deque<Tool*>{b});

    // Now a drops out because it is not selected and the gear because its type differs, which
    // leaves b alone.
    a->setSelectedFlag(false);
    const std::deque<Tool*> sameKind = Scene::linkedTools(b, true);
    EXPECT_EQ(sameKind, std::deque<Tool*>{b});
}

TEST_F(SceneObjectTest, RecollectToolsRegistersTheTreeButNotTheRoot)
{
    Scene scene;
    scene.clearScene(false);
    Tool* a = scene.root->addChild(newTool());
    Tool* b = a->addChild(newTool());
    scene.recollectTools();
    // Three tools are in the tree, but the root is not entered, so two remain.
    EXPECT_EQ(scene.toolMap.size(), 2u);
    EXPECT_EQ(scene.toolMap.at(a->id), a);
    EXPECT_EQ(scene.toolMap.at(b->id), b);
}

TEST_F(SceneObjectTest, DownloadGpuDataReachesSceneAndToolBoxElementsOnce)
{
    Scene scene;
    scene.clearScene(false);
    auto* sceneElement = new DownloadCountingElement;
    auto* toolBoxElement = new DownloadCountingElement;
    Shared<Element> shared(sceneElement);
    scene.root->addChild(newTool(shared));
    // Two tools share one element, so a walk that downloads per tool would count 2.
    scene.root->addChild(newTool(shared));
    std::unique_ptr<Tool> held(newTool(Shared<Element>(toolBoxElement)));
    toolBoxEntries = {ToolBoxEntry{mat34(), 0x10000001, held.get()}};

    scene.downloadGpuData();
    // The entry holds a plain pointer to a tool owned by this test, so the list must be emptied
    // before that tool goes.
    toolBoxEntries.clear();
    EXPECT_EQ(sceneElement->downloads, 1);
    EXPECT_EQ(toolBoxElement->downloads, 1);
}

TEST_F(SceneObjectTest, SaveSceneDispatchesOnTheExtensionCaseBlind)
{
    QTemporaryDir folder;
    Scene scene;
    scene.clearScene(false);
    struct Case {
        const char* name;
        bool saved;
    };
    // Only the last extension decides, so "e.tvs.bak" is refused although it contains the right
    // one.
    for (const Case& c : {Case{"a.tvs", true}, Case{"b.Tvs", true}, Case{"c.TVS", true}, Case{"d.txt", false},
                          Case{"e.tvs.bak", false}, Case{"noextension", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.filePath(c.name).toStdString();
        EXPECT_EQ(scene.saveScene(path), c.saved);
        // A refused save must not leave a file behind either.
        EXPECT_EQ(Scene::fileExists(path), c.saved);
    }
}

} // namespace
} // namespace tav::test
