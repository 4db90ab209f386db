/*
 * Exercises the process-wide texture cache and the records that name its textures in a scene file.
 * The tests write small images to a temporary folder, ask the cache for them and compare object
 * pointers, keys and entry counts. The record tests either serialise a cached texture and take the
 * bytes apart, or build the bytes by hand and read them back into a texture. Entries pile up from
 * test to test, so sizes are compared with a count taken shortly before, and the global scene path
 * is put back after each test.
 */
#include "OpenGL/Passes/TextureManager.h"

#include "Communicate.h"
#include "OpenGL/Device/ImageFixtures.h"
#include "OpenGL/Device/Texture2D.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/Records/TextureRecord.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <thread>

namespace tav {
namespace {

using test::gifBytes;
using test::pngBytes;
using test::writeFile;

// Every test works in folders of its own: the cache lives for the whole run and keys are paths.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { previousScene = gSceneFilePath; }
    void TearDown() override { gSceneFilePath = previousScene; }

    // Writes the bytes under the test's folder and returns the path, which doubles as the cache
    // key. Parent folders are created first because opening a file for writing does not create
    // them. The check is an EXPECT since gtest's ASSERT macros only work in functions returning
    // void.
    std::string image(const QString& name, const QByteArray& bytes = pngBytes(2, 2))
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeFile(path, bytes));
        return path.toStdString();
    }

    TextureManager& cache = TextureManager::instance();
    // Deleted with the fixture at the end of each test, while cache entries made from its files
    // remain.
    QTemporaryDir folder;
    std::string previousScene;
};

TEST_F(TextureCacheTest, EachPathIsReadOnce)
{
    const std::string path = image("once.png");
    const Shared<Texture> first = cache.get(path, GL_REPEAT, GL_LINEAR);
    ASSERT_TRUE(first);
    // With the file gone, a second read could only fail, so a valid handle must come from the
    // cache.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    // Wrap and filter differ from the first request on purpose: they are not part of the key, so
    // the first texture is returned as it is.
    const Shared<Texture> second = cache.get(path, GL_CLAMP_TO_EDGE, GL_NEAREST);
    EXPECT_EQ(second.object, first.object) << "the second request does not touch the file";
    EXPECT_EQ(*first.count, 3) << "the cache and both callers";
}

TEST_F(TextureCacheTest, KindsFollowTheExtensionInAnyCase)
{
    // The .hdr bytes are no image, so that case passes only if the request does not decode them. A
    // name without a known extension is treated as a 2-D image.
    const struct {
        const char* name;
        QByteArray bytes;
        GLenum target;
    } cases[] = {
        {"sky.hdr", QByteArray("not read before the first compile"), GL_TEXTURE_CUBE_MAP},
        {"walk.Gif", gifBytes(2, 2, {{0, 10}, {1, 10}}), GL_TEXTURE_3D},
        {"noextension", pngBytes(3, 1), GL_TEXTURE_2D},
        {"photo.PNG", pngBytes(1, 3), GL_TEXTURE_2D},
    };
    for (const auto& c : cases) {
        const Shared<Texture> texture = cache.get(image(c.name, c.bytes), GL_REPEAT, GL_LINEAR);
        ASSERT_TRUE(texture) << c.name;
        EXPECT_EQ(texture->target(), c.target) << c.name;
    }
}

TEST_F(TextureCacheTest, AnEmptyPathGivesTheMissingTexture)
{
    // The empty path is answered with an ordinary cache entry under its own key, so callers get a
    // usable handle and no load failure is flagged.
    const Shared<Texture> missing = cache.get(std::string(), GL_REPEAT, GL_LINEAR);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->loadFailed);
    EXPECT_EQ(cache.keyOf(missing.object), TextureManager::MISSING_TEXTURE);
}

TEST_F(TextureCacheTest, AFileThatCannotBeReadIsNotCached)
{
    // Two kinds of failure follow, a file that does not exist and one that exists but cannot be
    // decoded. Both give an empty handle and must leave the count alone.
    const size_t before = cache.size();
    EXPECT_FALSE(cache.get(folder.filePath("absent.png").toStdString(), GL_REPEAT, GL_LINEAR));
    EXPECT_FALSE(cache.get(image("broken.png", QByteArray("no image")), GL_REPEAT, GL_LINEAR));
    EXPECT_EQ(cache.size(), before);
    const std::string later = image("later.png");
    EXPECT_TRUE(cache.get(later, GL_REPEAT, GL_LINEAR)) << "a later request tries the file again";
}

TEST_F(TextureCacheTest, ANameKeepsItsFirstTexture)
{
    // Both textures have identical parameters, so only their addresses tell which one the cache
    // returns.
    const Shared<Texture> t1(new Texture2D(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR));
    const Shared<Texture> t2(new Texture2D(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR));
    // The folder path makes the name unique, since a name used earlier in the run would still hold
    // its old texture.
    const std::string name = "first texture " + folder.path().toStdString();
    EXPECT_EQ(cache.addNamed(name, t1).object, t1.object);
    EXPECT_EQ(cache.addNamed(name, t2).object, t1.object);
    // Named entries live under the name with a leading question mark, so get finds this one
    // without looking for a file.
    EXPECT_EQ(cache.get("?" + name, GL_REPEAT, GL_LINEAR).object, t1.object);
    EXPECT_EQ(cache.add(name, t2).object, t2.object) << "a plain key is another entry";
}

TEST_F(TextureCacheTest, FileExtensions)
{
    // The extension is everything from the last dot of the whole path, in upper case. A dot in a
    // folder name therefore counts, as in the next case, where the result simply matches no known
    // kind.
    EXPECT_EQ(TextureManager::fileExtension("a/b.c/Sky.Hdr"), ".HDR");
    EXPECT_EQ(TextureManager::fileExtension("a/b.c/noextension"), ".C/NOEXTENSION");
    EXPECT_EQ(TextureManager::fileExtension("plain"), "");
    EXPECT_EQ(TextureManager::textureKey("n", true), "?n");
    EXPECT_EQ(TextureManager::textureKey("n", false), "n");
}

// The loading task and the GUI thread may ask at the same time; each path still gives one object.
TEST_F(TextureCacheTest, TwoThreadsShareOneTexturePerPath)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i)
        paths.push_back(image(QString("threads/%1.png").arg(i)));
    // Taken after the files are written but before any is requested, so exactly 40 new entries are
    // expected.
    const size_t before = cache.size();
    // One list per thread, so the threads share nothing here but the cache and the read-only
    // paths.
    std::vector<Shared<Texture>> seen[2];
    // Thread 0 walks the paths forwards and thread 1 backwards: at i = 0 they ask for paths[0] and
    // paths[39]. They meet on different paths in each of the three rounds, and each list ends with
    // 120 handles.
    auto request = [&](int thread) {
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < paths.size(); ++i)
                seen[thread].push_back(cache.get(paths[thread ? paths.size() - 1 - i : i], GL_REPEAT, GL_LINEAR));
    };
    std::thread loader(request, 1);
    request(0);
    // The second list may be read only after the join.
    loader.join();
    EXPECT_EQ(cache.size(), before + paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        // The temporary handle is gone after this line, but the cache's own reference keeps the
        // object alive.
        const Texture* object = cache.get(paths[i], GL_REPEAT, GL_LINEAR).object;
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(seen[0][i].object, object);
        // Position 39 - i undoes the backward walk; only the first round is compared, where a race
        // to create the texture would show.
        EXPECT_EQ(seen[1][paths.size() - 1 - i].object, object);
    }
}

// A serialised texture record taken apart: three 32-bit numbers, 12 bytes together, and then the
// path.
struct Record {
    uint32_t tag = 0, size = 0, length = 0;
    std::string path;
};

// Serialises the texture, checks that streamSize announces the exact byte count, and splits the
// result. All bytes after the header become the path, so a wrong length field shows up when it is
// compared with the path's size.
Record recordOf(const Texture& texture)
{
    std::ostringstream out;
    texture.write(out);
    const std::string bytes = out.str();
    Record record;
    EXPECT_EQ(bytes.size(), texture.streamSize());
    // A shorter result is returned as zeros, since the copies below would read past its end and
    // substr would throw.
    if (bytes.size() < 12)
        return record;
    std::memcpy(&record.tag, bytes.data(), 4);
    std::memcpy(&record.size, bytes.data() + 4, 4);
    std::memcpy(&record.length, bytes.data() + 8, 4);
    record.path = bytes.substr(12);
    return record;
}

TEST_F(TextureCacheTest, RecordsNameTheCacheKeyRelativeToTheSceneFile)
{
    // Must be set before the records are written, because stored paths are made relative to this
    // file's folder. The scene file itself is never created.
    gSceneFilePath = folder.filePath("a.tvs").toStdString();
    const Shared<Texture> wood = cache.get(image("tex/wood.png"), GL_REPEAT, GL_LINEAR);
    const Shared<Texture> lut = cache.get(":/PBR/ibl_brdf_lut.png", GL_REPEAT, GL_LINEAR);
    const Shared<Texture> animation = cache.get(image("tex/walk.gif", gifBytes(2, 2, {{0, 10}})), GL_REPEAT, GL_LINEAR);
    // Never added to the cache, so it has no key and its record holds an empty path.
    const Shared<Texture> loose(new Texture2D(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR));
    const Shared<Texture> named = cache.addNamed(
        "record name", Shared<Texture>(new Texture2D(1, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR)));
    const struct {
        const char* name;
        const Texture* texture;
        uint32_t tag;
        std::string path;
    } cases[] = {
        {"file", wood.object, TEXTURE_2D_RECORD_TAG, "tex/wood.png"},
        {"resource", lut.object, TEXTURE_2D_RECORD_TAG, ":/PBR/ibl_brdf_lut.png"},
        {"3-D", animation.object, TEXTURE_OTHER_RECORD_TAG, "tex/walk.gif"},
        {"not cached", loose.object, TEXTURE_2D_RECORD_TAG, ""},
        {"named", named.object, TEXTURE_2D_RECORD_TAG, "?record name"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.texture, nullptr) << c.name;
        const Record record = recordOf(*c.texture);
        EXPECT_EQ(record.tag, c.tag) << c.name;
        EXPECT_EQ(record.path, c.path) << c.name;
        EXPECT_EQ(record.length, c.path.size()) << c.name;
        // The size covers the header too: "tex/wood.png" has 12 characters, so its record is 24
        // bytes.
        EXPECT_EQ(record.size, 12 + c.path.size()) << c.name;
    }
}

TEST_F(TextureCacheTest, StoredPathsResolveOnlyInsideTheSceneFolder)
{
    // Both files here really exist, so an empty result for secret.png comes from its location and
    // not from its absence.
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(outside.filePath("secret.png"), pngBytes(1, 1)));
    ASSERT_TRUE(writeFile(outside.filePath("moved.png"), pngBytes(1, 1)));
    const std::string wood = image("scene/tex/wood.png");
    // Shares its file name with a file outside; the absolute outside path must resolve to this
    // copy in the scene folder.
    const std::string moved = image("scene/moved.png");
    const std::string scene = folder.filePath("scene/a.tvs").toStdString();
    const QString toOutside = QDir(folder.filePath("scene")).relativeFilePath(outside.filePath("secret.png"));
    // An empty result means refused or not found. Folders give it too, and a bare "wood.png" is
    // not searched for in subfolders.
    const struct {
        std::string stored;
        std::string resolved;
    } cases[] = {
        {"", ""},
        {":/PBR/ibl_brdf_lut.png", ":/PBR/ibl_brdf_lut.png"},
        {"tex/wood.png", wood},
        {"tex/../tex/wood.png", wood},
        {"wood.png", ""},
        {toOutside.toStdString(), ""},
        {outside.filePath("secret.png").toStdString(), ""},
        {outside.filePath("moved.png").toStdString(), moved},
        {"../scene/tex/wood.png", wood}, // leaves the folder only to come back into it
        {".", ""},
        {"..", ""},
        {"tex", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveRelativeFilePath(c.stored, scene), c.resolved) << c.stored;
}

TEST_F(TextureCacheTest, ReadingARecordFallsBackToTheMissingTextureWithOneMessage)
{
    const std::string wood = image("copy/tex/wood.png");
    const std::string scene = folder.filePath("copy/a.tvs").toStdString();
    const Shared<Texture> missing = cache.get(std::string(), GL_REPEAT, GL_LINEAR);
    // An empty stored path means no texture and is silent; a path that cannot be resolved gives
    // the same texture plus one log message.
    const struct {
        std::string stored;
        const Texture* expected;
        int messages;
    } cases[] = {
        {"tex/wood.png", cache.get(wood, GL_REPEAT, GL_LINEAR).object, 0},
        {"", missing.object, 0},
        {"tex/gone.png", missing.object, 1},
        {"../../etc/passwd", missing.object, 1},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        writeUInt32(out, TEXTURE_2D_RECORD_TAG);
        // The size counts the tag, itself and the text's length field, 4 bytes each, plus the
        // characters.
        writeUInt32(out, uint32_t(12 + c.stored.size()));
        writeText(out, c.stored);
        const QString file = folder.filePath("record.bin");
        ASSERT_TRUE(writeFile(file, QByteArray::fromStdString(out.str())));
        FileInput in(file);
        // Created anew for each case, after the expected textures were loaded, so it counts only
        // messages from this read.
        QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
        EXPECT_EQ(readTextureRecord(in, scene).object, c.expected) << c.stored;
        EXPECT_EQ(log.count(), c.messages) << c.stored;
        // A missing image is no stream error: the record was consumed whole and reading can go on.
        EXPECT_FALSE(in.failed());
    }

    std::ostringstream cutShort; // claims 64 path bytes, holds 2
    writeUInt32(cutShort, TEXTURE_2D_RECORD_TAG);
    // Size and length agree with each other, so only the end of the file reveals the damage. The
    // result is then an empty handle, not the missing texture.
    writeUInt32(cutShort, 12 + 64);
    writeInt32(cutShort, 64);
    writeRaw(cutShort, "ab", 2);
    ASSERT_TRUE(writeFile(folder.filePath("cut.bin"), QByteArray::fromStdString(cutShort.str())));
    FileInput cut(folder.filePath("cut.bin"));
    EXPECT_FALSE(readTextureRecord(cut, scene));
    EXPECT_TRUE(cut.failed());
}

} // namespace
} // namespace tav
