// The demo scenes of the start window, as a user meets them: each recipe's file is in the resources
// at a path of the start window's table; each loads through its start option with its buttons
// clicked, without an error, into a non-empty scene in the style the table clicks, and shows what
// its family is about (the frames of all go into one contact sheet in the build folder). Saved by
// the program and reloaded, each scene saves the same again; loading all leaves no tool or element
// behind.

#include "tools/DemoScenes/DemoSceneWindowTest.h"

#include "Communicate.h"
#include "MainWindow/StartDemoScenes.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/Base/Element.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Tool.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>

#include <functional>
#include <map>
#include <string>

namespace tav::test {
namespace {

const QString RESOURCE_PREFIX = ":/scenes/";

const DemoScene* tableEntry(const DemoSceneRecipe& recipe)
{
    for (const DemoScene& demo : demoScenes())
        if (RESOURCE_PREFIX + recipe.path == demo.path)
            return &demo;
    return nullptr;
}

bool anyTool(const std::function<bool(const Tool&)>& test)
{
    bool found = false;
    Scene::forEachTool(Scene::instance().root.get(), [&](Tool* tool) { found = found || test(*tool); });
    return found;
}

QByteArray fileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DemoScenesTest : public DemoSceneWindowTest {
protected:
    // The frame of the loaded demo, checked as its family asks; an empty text when it passes.
    std::string familyCheck(const QString& path, const QImage& frame)
    {
        if (path.startsWith("Physics/"))
            return differingShare(frame, nextFrame(viewport(), 20)) > 0.0005 ? "" : "nothing moves while simulated";
        if (path.startsWith("ShaderLayers/"))
            return differsWithout(ShaderLayersActive, frame) ? "" : "the same with the shader layers off";
        if (path.startsWith("ObjectShaders/"))
            return differsWithout(ObjectShadersActive, frame) ? "" : "the same with object shaders off";
        if (path.startsWith("SDFs/"))
            return centreCoveredWithin(viewport(), frame, emptyFrame) ? "" : "nothing at the view's centre";
        if (path.startsWith("Mannequin/"))
            return anyTool([](const Tool& tool) { return tool.isBone(); }) ? "" : "no bones";
        return "belongs to no family";
    }

    // The picture changes when the option is switched off for a frame.
    bool differsWithout(bool& option, const QImage& frame)
    {
        return differingShare(frame, frameWithout(option)) > 0.005;
    }
};

TEST_F(DemoScenesTest, EveryTableEntryHasItsRecipeAndItsFileInTheResources)
{
    std::map<QString, int> recipesAt;
    for (const DemoSceneRecipe& recipe : allDemoSceneRecipes())
        ++recipesAt[RESOURCE_PREFIX + recipe.path];
    for (const auto& [path, count] : recipesAt)
        EXPECT_EQ(count, 1) << qPrintable(path) << ": one recipe a file";
    QStringList missing;
    for (const DemoScene& demo : demoScenes()) {
        EXPECT_EQ(recipesAt.count(demo.path), 1u) << demo.path << " has no recipe";
        if (!QFileInfo(demo.path).isFile())
            missing << demo.path;
    }
    EXPECT_TRUE(missing.isEmpty()) << "not in the resources: " << qPrintable(missing.join(", "));
    for (const DemoSceneRecipe& recipe : allDemoSceneRecipes())
        EXPECT_NE(tableEntry(recipe), nullptr) << recipe.path << " is offered by no start option";
}

TEST_F(DemoScenesTest, EachLoadsThroughItsOptionCleanlyAndShowsItsSubject)
{
    constexpr int COLUMNS = 6, THUMB_WIDTH = 320;
    const std::vector<DemoSceneRecipe> recipes = allDemoSceneRecipes();
    const QSize thumb = emptyFrame.size().scaled(THUMB_WIDTH, THUMB_WIDTH, Qt::KeepAspectRatio);
    const int rows = (int(recipes.size()) + COLUMNS - 1) / COLUMNS;
    QImage sheet(thumb.width() * COLUMNS, thumb.height() * std::max(rows, 1), QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    painter.setPen(Qt::yellow);

    for (size_t k = 0; k < recipes.size(); ++k) {
        const DemoSceneRecipe& recipe = recipes[k];
        SCOPED_TRACE(recipe.path);
        const DemoScene* demo = tableEntry(recipe);
        ASSERT_NE(demo, nullptr);
        QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
        start(demo->option, false);
        for (const QList<QVariant>& line : log)
            EXPECT_NE(line.at(1).toInt(), int(Communicate::Error)) << qPrintable(line.at(0).toString());
        EXPECT_FALSE(Rendering::instance().isSceneEmpty()) << "neither objects nor shader layers";
        for (const char* id : demo->buttons)
            if (id && QString(id).startsWith("Render")) {
                EXPECT_TRUE(UI::instance().button(id)->checked) << id << " is the render style";
            }

        const QImage frame = nextFrame(viewport());
        EXPECT_TRUE(showsSomething(frame, emptyFrame)) << "a blank picture";
        EXPECT_EQ(familyCheck(recipe.path, frame), "");
        const QPoint at(int(k % COLUMNS) * thumb.width(), int(k / COLUMNS) * thumb.height());
        painter.drawImage(QRect(at, thumb), frame);
        painter.drawText(at + QPoint(6, 16), recipe.path);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(VANDRELIS_TESTS_BINARY_DIR "/DemoScenes.png"));
}

// Loaded as files, not through their options, with the simulation paused (it runs by default):
// a running simulation or a button starting one would move the objects between the two saves.
TEST_F(DemoScenesTest, EachSavedAndReloadedSavesTheSameAgain)
{
    const bool running = gPhysicsRunning;
    gPhysicsRunning = false;
    for (const DemoSceneRecipe& recipe : allDemoSceneRecipes()) {
        SCOPED_TRACE(recipe.path);
        startFresh();
        window.LoadScene((RESOURCE_PREFIX + recipe.path).toStdString(), false);
        waitUntilUnblocked();
        const std::string first = saveLiveScene("first.tvs");
        startFresh();
        window.LoadScene(first, false);
        waitUntilUnblocked();
        const std::string second = saveLiveScene("second.tvs");
        const QByteArray bytes = fileBytes(first);
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes == fileBytes(second)) << "the reloaded scene saves differently";
    }
    gPhysicsRunning = running;
}

TEST_F(DemoScenesTest, LoadingAllOneAfterAnotherLeavesNoToolOrElementBehind)
{
    const int32_t tools = Tool::COUNT, elements = Element::COUNT;
    const auto loadAll = [this] {
        for (const DemoSceneRecipe& recipe : allDemoSceneRecipes())
            if (const DemoScene* demo = tableEntry(recipe)) {
                start(demo->option, false);
                nextFrame(viewport(), 2);
            }
        startFresh();
    };
    loadAll();
    EXPECT_EQ(Tool::COUNT, tools);
    EXPECT_EQ(Element::COUNT, elements);
    // Programs compile once per text and are kept for the next use: a second round makes none.
    const int programs = Shader::COUNT;
    loadAll();
    EXPECT_EQ(Tool::COUNT, tools);
    EXPECT_EQ(Element::COUNT, elements);
    EXPECT_EQ(Shader::COUNT, programs);
}

} // namespace
} // namespace tav::test
