// The include lists of shader-code records as a scene load resolves them: file includes are
// pointed at the files next to the scene that hold their text, everything else stays as stored.

#include "Scene/File/Records/ShaderCodeRecord.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/RecordFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace tav::test {
namespace {

class ShaderCodeRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(scene("inc")));
        // Includes are looked up relative to this global path, so it must be set before resolving
        // and is cleared after each test.
        gLoadingScenePath = scene("scene.tvs").toStdString();
        // Two of the files lie outside the scene's folder, to tell a lookup beside the scene from
        // one elsewhere.
        for (const char* name : {"scene/inc/a.h", "scene/b.h", "scene/d.h", "scene/e.h", "outside.h", "elsewhere.h"})
            write(name, "float f();\n");
        write("scene/empty.h", "");
    }
    void TearDown() override { gLoadingScenePath.clear(); }

    QString scene(const QString& name) const { return folder.filePath("scene/" + name); }
    // Names here and in write() start at the temporary folder, while scene() starts one level
    // below. Canonical paths are compared because the temporary folder may itself be reached
    // through a link.
    std::string canonical(const QString& name) const
    {
        return QFileInfo(folder.filePath(name)).canonicalFilePath().toStdString();
    }
    void write(const char* name, const char* text) const
    {
        std::ofstream(folder.filePath(name).toStdString(), std::ios::binary) << text;
    }

    QTemporaryDir folder;
};

TEST_F(ShaderCodeRecordTest, FileIncludesArePointedAtTheFilesNextToTheScene)
{
    const std::string elsewhere = canonical("elsewhere.h");
    // For "gone/b.h" the stored folder does not exist, so the file name alone is looked up beside
    // the scene. The results differ with markers only for "empty.h": with them a file without text
    // leaves the entry as stored, without them it is still resolved.
    const struct {
        const char* name;
        std::string stored, marked, unmarked; // as stored, then resolved with and without markers
    } cases[] = {
        {"a relative path", "inc/a.h", canonical("scene/inc/a.h"), canonical("scene/inc/a.h")},
        {"a relative path whose file moved next to the scene", "gone/b.h", canonical("scene/b.h"),
         canonical("scene/b.h")},
        {"an absolute path with a text", elsewhere, elsewhere, elsewhere},
        {"an absolute path without one", "/no/such/folder/d.h", canonical("scene/d.h"), canonical("scene/d.h")},
        {"a resource path without one", ":/no/such/e.h", canonical("scene/e.h"), canonical("scene/e.h")},
        {"a file without text", "empty.h", "empty.h", canonical("scene/empty.h")},
        {"a path out of the scene's folder", "../outside.h", "../outside.h", "../outside.h"},
        {"a file nowhere", "none.h", "none.h", "none.h"},
        {"a user include", "?Common 1", "?Common 1", "?Common 1"},
        {"an empty entry", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool marked : {true, false}) {
            // The versions on either side of the change are used, so the same entry is resolved
            // under both rules.
            const SceneVersion version(marked ? INCLUDE_MARKERS_VERSION : INCLUDE_MARKERS_VERSION - 1);
            std::deque<std::string> entries = {c.stored};
            resolveIncludeEntries(entries);
            EXPECT_EQ(entries.front(), marked ? c.marked : c.unmarked) << (marked ? "with" : "without") << " markers";
        }
    }
}

} // namespace
} // namespace tav::test
