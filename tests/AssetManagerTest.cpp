// The asset library over folders the test makes: the OBJ files of a folder and its subfolders with
// their thumbnails, which folder covers which (as paths, not as texts), a refresh after the disk
// changed, a clear that the settings file keeps, and the first scan racing an add.

#include "AssetManager.h"
#include "DataFolder.h"
#include "Scene/Base/Settings.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The asset manager, the assetFolders list and settingsFilePath outlive a single test, so each
// test has to start and end with them emptied. The fixture does this around a temporary folder
// that also holds the settings file.
class AssetManagerTest : public ::testing::Test {
protected:
    // The order matters. The settings path must point into the test folder before clear() runs,
    // because clear() also empties the settings file. Waiting for the first scan comes before
    // clear(), or a scan still running could add its files to the emptied lists.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        settingsFilePath = root.filePath("vandrelis.xml").toStdString();
        assets.waitForFirstScan();
        assets.clear();
    }
    // The path is reset last, so that this clear() still writes to the test's settings file. The
    // temporary folder still exists here, since members are destroyed after TearDown.
    void TearDown() override
    {
        assets.waitForFirstScan();
        assets.clear();
        settingsFilePath.clear();
    }

    // Creates the folder with its missing parents and returns its absolute path, which is the form
    // scanFolder() is given.
    QString dir(const QString& relative)
    {
        QDir(root.path()).mkpath(relative);
        return root.filePath(relative);
    }
    // Makes the parent folders first, since QFile::open does not create them. A failed ASSERT
    // leaves this helper but not the test that called it.
    void file(const QString& relative)
    {
        QDir(root.path()).mkpath(QFileInfo(relative).path());
        QFile out(root.filePath(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("v 0 0 0\n");
    }
    // Creates no folders, so a file() or dir() call for the same folder has to come first.
    void thumbnail(const QString& relative)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(root.filePath(relative), "JPG"));
    }
    // The listed files relative to the test folder, each with whether it has a thumbnail.
    std::set<std::pair<std::string, bool>> listed()
    {
        // One lock covers the length check and the loop, so both lists are read in the same state
        // and index i means the same asset in each.
        const QMutexLocker lock(&assets.mutex);
        EXPECT_EQ(assets.files.size(), assets.thumbnails.size());
        std::set<std::pair<std::string, bool>> names;
        for (size_t i = 0; i < assets.files.size(); ++i)
            names.insert({QDir(root.path()).relativeFilePath(assets.files[i].absoluteFilePath()).toStdString(),
                          assets.thumbnails[i].object != nullptr});
        return names;
    }
    // Returns the folders in the manager's own order, so a comparison with the result checks their
    // positions as well.
    std::vector<std::string> folders()
    {
        const QMutexLocker lock(&assets.mutex);
        std::vector<std::string> names;
        for (const QString& folder : assets.folders)
            names.push_back(QDir(root.path()).relativeFilePath(folder).toStdString());
        return names;
    }

    QTemporaryDir root;
    AssetManager& assets = AssetManager::instance();
};

TEST_F(AssetManagerTest, AFolderListsTheMeshesOfItsSubfoldersWithTheirThumbnails)
{
    file("A/plain.obj");
    file("A/deeper/Upper.OBJ");
    // The thumbnail's name is built from the text before the first dot: a.b.obj belongs to
    // a_thumb.jpg, not to a.b_thumb.jpg.
    file("A/a.b.obj");
    thumbnail("A/a_thumb.jpg");
    file("A/notes.txt");
    // A file named just "obj" has no extension and must not be listed. Upper.OBJ above shows that
    // the case of the extension does not matter.
    file("A/obj");
    assets.scanFolder(dir("A"), true);
    const std::set<std::pair<std::string, bool>> expected = {
        {"A/plain.obj", false}, {"A/deeper/Upper.OBJ", false}, {"A/a.b.obj", true}};
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(assetFolders, std::deque<std::string>{QDir::cleanPath(root.filePath("A")).toStdString()});
}

TEST_F(AssetManagerTest, AFolderCoversItselfAndWhatItHoldsButNotANeighbourWithTheSamePrefix)
{
    file("d/A/one.obj");
    file("d/A/B/two.obj");
    file("d/AB/three.obj");
    file("d/A/C/four.obj");
    struct Case {
        const char* name;
        std::vector<QString> added;
        std::vector<std::string> folders;
        size_t files;
    };
    // On disk d/A holds three files (one, B/two, C/four) and d/AB holds one. In the fifth case the
    // list is d/A/B, d/AB, d/A/C before the parent arrives; d/A then takes the first child's
    // position and d/A/C goes, which leaves d/A, d/AB and four files.
    const Case cases[] = {
        {"the parent after the child takes its place", {"d/A/B", "d/A"}, {"d/A"}, 3},
        {"the child after the parent changes nothing", {"d/A", "d/A/B"}, {"d/A"}, 3},
        {"twice, once", {"d/A", "d/A/"}, {"d/A"}, 3},
        {"a neighbour with the same prefix is its own folder", {"d/A", "d/AB"}, {"d/A", "d/AB"}, 4},
        {"a parent after two children replaces both", {"d/A/B", "d/AB", "d/A/C", "d/A"}, {"d/A", "d/AB"}, 4},
        {"the same folder by another spelling", {"d/A", "d/A/B/.."}, {"d/A"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is shared by the cases, so folders of the previous case would otherwise
        // cover or join those of this one.
        assets.clear();
        for (const QString& folder : c.added)
            assets.scanFolder(root.filePath(folder), true);
        EXPECT_EQ(folders(), c.folders);
        EXPECT_EQ(listed().size(), c.files) << "each file once";
        EXPECT_EQ(assetFolders.size(), c.folders.size()) << "and so the settings";
    }
}

TEST_F(AssetManagerTest, ARefreshFollowsTheDiskAndAClearEmptiesTheSettingsFile)
{
    file("A/gone.obj");
    file("A/mesh.obj");
    assets.scanFolder(dir("A"), true);
    ASSERT_EQ(listed().size(), 2u);
    QFile::remove(root.filePath("A/gone.obj"));
    thumbnail("A/mesh_thumb.jpg");
    assets.refresh();
    EXPECT_EQ(listed(), (std::set<std::pair<std::string, bool>>{{"A/mesh.obj", true}}));
    EXPECT_EQ(folders(), std::vector<std::string>{"A"});

    // Emptying the list in memory first means that the folder counted below can only have come
    // from the settings file. The same is done again after clear().
    assetFolders.clear();
    loadSettings();
    EXPECT_EQ(assetFolders.size(), 1u) << "the settings file holds the folder";
    assets.clear();
    EXPECT_TRUE(listed().empty());
    assetFolders.clear();
    loadSettings();
    EXPECT_TRUE(assetFolders.empty()) << "the next start scans nothing";
}

// The first scan runs on a pool thread while the GUI thread adds a folder and reads the lists.
TEST_F(AssetManagerTest, TheFirstScanRacingAnAddKeepsTheListsOfEqualLength)
{
    // 200 files in each of two separate folders give the 400 files and 2 folders expected at the
    // end.
    for (int i = 0; i < 200; ++i) {
        file(QString("first/m%1.obj").arg(i));
        file(QString("added/m%1.obj").arg(i));
    }
    assets.startFirstScan({root.filePath("first").toStdString()});
    assets.scanFolder(root.filePath("added"), false);
    // The lists are sampled 50 times with a pause of 200 microseconds, so the checks are spread
    // over at least 10 ms. The lock has its own block and is released before the pause, which lets
    // the scan change the lists between samples.
    for (int i = 0; i < 50; ++i) {
        {
            const QMutexLocker lock(&assets.mutex);
            ASSERT_EQ(assets.files.size(), assets.thumbnails.size());
        }
        QThread::usleep(200);
    }
    // The totals are final only once the scan has ended; before that, just the equal lengths can
    // be relied on.
    assets.waitForFirstScan();
    EXPECT_EQ(listed().size(), 400u);
    EXPECT_EQ(folders().size(), 2u);
}

} // namespace
} // namespace tav::test
