/*
 * Checks how a requested save path becomes the path written to, and whether it means an OBJ
 * export.
 */
#include "Scene/File/Records/SceneFilePaths.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneFilePathsTest, SaveTargetTakesTheExtensionFromTheFileName)
{
    struct Case {
        const char* requested;
        const char* path;
        bool isObj;
    };
    // Only the last suffix of the file name is replaced, so the dot in "dir.v2" does not count and
    // "scene.tar.txt" becomes "scene.tar.tvs". A known extension is kept in the case it was typed.
    for (const Case& c :
         {Case{"/home/u/scene", "/home/u/scene.tvs", false}, Case{"/home/u/scene.txt", "/home/u/scene.tvs", false},
          Case{"/home/u/mesh.OBJ", "/home/u/mesh.OBJ", true}, Case{"/home/u/mesh.obj", "/home/u/mesh.obj", true},
          Case{"/home/u/dir.v2/scene", "/home/u/dir.v2/scene.tvs", false},
          Case{"/home/u/dir.v2/scene.tar.txt", "/home/u/dir.v2/scene.tar.tvs", false},
          Case{"/home/u/scene.TVS", "/home/u/scene.TVS", false}, Case{"/home/u/.tvs", "/home/u/.tvs", false},
          Case{"scene.", "scene.tvs", false}}) {
        const tav::SaveTarget target = tav::saveTargetForPath(c.requested);
        EXPECT_EQ(target.path, c.path) << c.requested;
        EXPECT_EQ(target.isObj, c.isObj) << c.requested;
    }
}

} // namespace
