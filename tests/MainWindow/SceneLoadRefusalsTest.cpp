// Files the user opens that are no scene, or name no readable file, through the main window's load
// path: the scene in hand stays exactly as it was, and the reason is shown in the log window that
// opens over the view. A truncated file loads what it holds, says so in full, and is not made the
// file a later save overwrites.

#include "Communicate.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/GuiWindows.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <sstream>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::test {
namespace {

constexpr uid_t NOBODY = 65534;
// A hostile file is refused within this time and this much more memory at its peak. A loaded
// machine may stretch any load: the time allowed is then as many loads of the small scene in hand
// as the refusal would be allowed on an idle one, where such a load takes well under 0.2 s.
constexpr double MAX_REFUSAL_SECONDS = 2.0;
constexpr double REFUSAL_LOADS = 10.0;
constexpr long MAX_REFUSAL_PEAK_GROWTH_KIB = 100 << 10;

// The process's peak resident memory so far, in KiB.
long peakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The live scene as the writer stores it, with the view's camera and the render settings: equal
// dumps are the same scene.
std::string sceneDump(GLWidget* viewport)
{
    viewport->makeCurrent();
    std::ostringstream out;
    EXPECT_TRUE(writeSceneStream(Scene::instance(), out));
    return out.str();
}

// The log window is open over the view in the frames that follow.
bool logWindowShown(GLWidget* viewport)
{
    waitForFrames(viewport, 2);
    return openGuiPopup("pLogWindow") != nullptr;
}

void closeLogWindow(GLWidget* viewport)
{
    closePopupRequest = true;
    waitForFrames(viewport, 2);
}

TEST_F(SceneLoadTest, WhatIsNoReadableSceneLeavesTheSceneAsItWasAndSaysWhyInTheLogWindow)
{
    addCube()->transform.setTranslation(dvec3(0.5, 0, 0));
    const std::string before = saveLiveScene("before.tvs");
    window.setCurrentFile(QString::fromStdString(before));
    const QString title = window.windowTitle();
    const Bytes beforeBytes = readFileBytes(before);

    const std::string pipe = path("pipe.tvs");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string locked = path("locked.tvs");
    QFile::copy(QString::fromStdString(before), QString::fromStdString(locked));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const Bytes header = tav::test::header(CURRENT_SCENE_FILE_VERSION);
    struct Case {
        const char* name;
        std::string file;
        bool written; // a regular file the user is first asked about replacing the scene with
        Bytes bytes;
        std::string message;
    };
    const std::string notAScene = "File is not a scene - nothing loaded";
    const Case cases[] = {
        {"random bytes", path("random.tvs"), true, noise(64 << 10), notAScene},
        {"noise after a header", path("noise.tvs"), true, header + noise(64 << 10), notAScene},
        {"zeros after a header", path("zeros.tvs"), true, header + Bytes(size_t(16) << 20, '\0'), notAScene},
        {"an empty file", path("empty.tvs"), true, Bytes(), "File is empty - nothing loaded"},
        {"a folder", folder.path().toStdString(), false, Bytes(),
         "'" + folder.path().toStdString() + "' is a folder - nothing loaded"},
        {"a missing file", path("missing.tvs"), false, Bytes(),
         "'" + path("missing.tvs") + "' cannot be found - nothing loaded"},
        {"an unreadable file", locked, false, Bytes(), "'" + locked + "' cannot be read - nothing loaded"},
        {"a device", "/dev/zero", false, Bytes(), "'/dev/zero' is not a regular file - nothing loaded"},
        {"a named pipe", pipe, false, Bytes(), "'" + pipe + "' is not a regular file - nothing loaded"},
    };
    // The load as the Open dialog starts it, answered New Scene where it asks; answers its seconds.
    const auto timedLoad = [&](const std::string& file, bool asked) {
        const auto start = std::chrono::steady_clock::now();
        ModalAnswers answers;
        if (asked)
            answers.add(ModalAnswers::replaceOrAppend(false, "New Scene"));
        // The permission bits bind no one with root's rights: the check then runs as nobody.
        const bool asNobody = file == locked && ::geteuid() == 0;
        const int userBefore = asNobody ? ::setfsuid(NOBODY) : 0;
        window.LoadScene(file, false);
        if (asNobody)
            ::setfsuid(uid_t(userBefore));
        waitUntilUnblocked();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double allowed = std::max(MAX_REFUSAL_SECONDS, REFUSAL_LOADS * timedLoad(before, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.written)
            writeFileBytes(c.file, c.bytes);
        const std::string dump = sceneDump(viewport());
        const long peakBefore = peakMemoryKiB();
        LogCapture log;
        EXPECT_LT(timedLoad(c.file, c.written), allowed);
        EXPECT_LE(peakMemoryKiB() - peakBefore, MAX_REFUSAL_PEAK_GROWTH_KIB);
        EXPECT_EQ(log.levelOf(c.message), Communicate::Error) << c.message;
        EXPECT_EQ(sceneDump(viewport()), dump) << "the scene is as it was";
        EXPECT_EQ(window.windowTitle(), title);
        EXPECT_EQ(gSceneFilePath, before);
        EXPECT_TRUE(History::instance().isRecording());
        EXPECT_TRUE(logWindowShown(viewport()));
        closeLogWindow(viewport());
    }
    EXPECT_EQ(readFileBytes(before), beforeBytes);
}

// A cut file replaces the scene with what it holds; the warning is read in the log window, the
// title names the file as incomplete, and Save asks where to write rather than overwrite the file
// the scene came from before or the cut one.
TEST_F(SceneLoadTest, ATruncatedFileSaysSoInFullNamesItselfAndIsNotSavedOverWithoutAsking)
{
    addCube();
    const std::string before = saveLiveScene("before.tvs");
    window.setCurrentFile(QString::fromStdString(before));
    addCube()->transform.setTranslation(dvec3(2, 0, 0));
    const Bytes whole = readFileBytes(saveLiveScene("two cubes.tvs"));
    const std::vector<Span> records = toolRecords(whole);
    ASSERT_EQ(records.size(), 2u);
    const std::string cut = path("cut.tvs");
    writeFileBytes(cut, whole.substr(0, records[1].offset + records[1].size / 2));
    const Bytes beforeBytes = readFileBytes(before);

    LogCapture log;
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::replaceOrAppend(false, "New Scene"));
        window.LoadScene(cut, false);
        waitUntilUnblocked();
    }
    EXPECT_EQ(log.levelOf("File is truncated - scene incomplete"), Communicate::Warning);
    EXPECT_EQ(Scene::instance().root->children.size(), 1u) << "what the file holds before the cut";
    EXPECT_EQ(window.windowTitle().toStdString(), "VANDRELIS - " + cut + " (incomplete)");
    EXPECT_TRUE(gSceneFilePath.empty());
    ASSERT_TRUE(logWindowShown(viewport()));
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/truncated-load-log.png");
    closeLogWindow(viewport());

    {
        ModalAnswers answers;
        QString startFolder;
        answers.add(ModalAnswers::file(QString(), &startFolder));
        emit Communicate::instance().SaveScene();
    }
    EXPECT_EQ(readFileBytes(before), beforeBytes);
    EXPECT_EQ(readFileBytes(cut), whole.substr(0, records[1].offset + records[1].size / 2));
}

} // namespace
} // namespace tav::test
