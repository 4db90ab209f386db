// The camera animation's record in the scene file and the removal of a key: what is written reads
// back bit for bit (a free camera without yaw and pitch), files of one version carry a spare word
// per key, a damaged record keeps the keys before the damage with a warning, and removing a key
// keeps the current one in the list.

#include "Animation/Animation.h"
#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Support/ByteWriter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace tav::test {
namespace {

class AnimationRecordTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        animation.keys.clear();
        animation.current = -1;
        animation.timeInKey = 0.0;
        animation.playing = animation.looping = false;
        sceneFileVersion = CURRENT_SCENE_FILE_VERSION;
    }

    static AnimationKey key(double seed)
    {
        AnimationKey k;
        k.camera.position = dvec3(seed, -seed, 0.5 * seed);
        k.camera.orientation = dmat3{{seed, 2, 3, 4, 5, 6, 7, 8, 9}};
        k.camera.scale = 1.0 + seed;
        k.duration = 0.25 * seed;
        k.transition = int32_t(seed) % 3;
        k.mouseVectors = {vec4(float(seed), 1, 2, 3), vec4(4, 5, 6, float(seed))};
        return k;
    }

    std::string written() const
    {
        std::ostringstream out;
        animation.write(out);
        return out.str();
    }

    void read(const std::string& bytes, bool append)
    {
        FileInput in(QByteArray::fromStdString(bytes));
        animation.read(in, append);
    }

    Animation& animation = Animation::instance();
};

TEST_F(AnimationRecordTest, WrittenKeysReadBackAsTheyWereAndAnAppendAddsThem)
{
    animation.keys = {key(1), key(2)};
    animation.current = 1;
    animation.timeInKey = 0.375;
    animation.looping = true;
    const std::string bytes = written();
    read(bytes, false);
    EXPECT_EQ(written(), bytes);
    read(bytes, true);
    ASSERT_EQ(animation.keys.size(), 4u);
    EXPECT_EQ(animation.keys[2].camera.position, key(1).camera.position);
    EXPECT_EQ(animation.current, 1) << "the stored state is taken";
}

// The camera's mode, yaw and pitch are not stored: a key comes back as a free camera, everything
// stored bit for bit.
TEST_F(AnimationRecordTest, AKeyReadBackIsAFreeCameraWithItsStoredValuesBitForBit)
{
    AnimationKey k = key(5);
    k.camera.mode = 1;
    k.camera.yaw = 0.5;
    k.camera.pitch = -0.25;
    k.camera.position.x = 0.1 + 0.2; // not a round number
    k.mouseVectors[0].y = -0.0f;
    animation.keys = {k};
    read(written(), false);
    ASSERT_EQ(animation.keys.size(), 1u);
    const AnimationKey& back = animation.keys[0];
    EXPECT_EQ(back.camera.mode, 0);
    EXPECT_EQ(back.camera.yaw, 0.0);
    EXPECT_EQ(back.camera.pitch, 0.0);
    EXPECT_EQ(std::memcmp(&back.camera.position, &k.camera.position, sizeof k.camera.position), 0);
    EXPECT_EQ(std::memcmp(&back.camera.orientation, &k.camera.orientation, sizeof k.camera.orientation), 0);
    EXPECT_EQ(back.camera.scale, k.camera.scale);
    EXPECT_EQ(back.duration, k.duration);
    EXPECT_EQ(back.transition, k.transition);
    ASSERT_EQ(back.mouseVectors.size(), k.mouseVectors.size());
    EXPECT_EQ(std::memcmp(back.mouseVectors.data(), k.mouseVectors.data(), sizeof(vec4) * k.mouseVectors.size()), 0);
}

TEST_F(AnimationRecordTest, OnlyFilesOf20230528HaveASpareWordBeforeEachKey)
{
    animation.keys = {key(3)};
    animation.current = 0;
    const std::string plain = written();
    const size_t keyStart = 4 + 8 + 1 + 1 + 4;
    const std::string spare = plain.substr(0, keyStart) + std::string(4, '\x7f') + plain.substr(keyStart);
    for (int32_t version : {20230527, 20230528, 20230529}) {
        SCOPED_TRACE(version);
        sceneFileVersion = version;
        read(version == 20230528 ? spare : plain, false);
        ASSERT_EQ(animation.keys.size(), 1u);
        EXPECT_EQ(animation.keys[0].camera.scale, key(3).camera.scale);
        EXPECT_EQ(animation.keys[0].mouseVectors.size(), 2u);
    }
}

// Counts beyond the bytes and a current index beyond the keys read from a damaged file: the keys
// that are there are kept, nothing is allocated for the rest, and the load says so.
TEST_F(AnimationRecordTest, ADamagedRecordKeepsTheKeysBeforeTheDamage)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    animation.keys = {key(1), key(2)};
    animation.current = 1;
    const std::string whole = written();
    read(whole.substr(0, whole.size() - 10), false);
    EXPECT_EQ(animation.keys.size(), 1u);
    EXPECT_EQ(animation.current, 0) << "the current key stays within the list";
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.at(0).at(0).toString(), "The camera animation is damaged: 1 of 2 keys were read.");
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Warning));

    const size_t countAt = 4 + 8 + 1 + 1;
    std::string huge = whole;
    const int32_t many = 0x7fffffff;
    huge.replace(countAt, 4, reinterpret_cast<const char*>(&many), 4);
    read(huge, false);
    EXPECT_EQ(animation.keys.size(), 2u) << "the keys there are";
    EXPECT_EQ(animation.current, 1);

    // A key whose vector count runs past the end: the keys before it stay.
    std::string vectors = whole;
    const size_t secondVectorCount = whole.size() - 2 * 16 - 4;
    vectors.replace(secondVectorCount, 4, reinterpret_cast<const char*>(&many), 4);
    read(vectors, false);
    EXPECT_EQ(animation.keys.size(), 1u);

    read(ByteWriter().i32(7).f64(0).u8(1).u8(0).i32(-3).bytes(), false);
    EXPECT_TRUE(animation.keys.empty());
    EXPECT_EQ(animation.current, -1);
    EXPECT_FALSE(animation.playing) << "nothing to play";
    EXPECT_EQ(log.count(), 4);
}

TEST_F(AnimationRecordTest, RemovingAKeyKeepsTheCurrentKeyInTheList)
{
    struct Case {
        int keys;
        int current;
        int removed;
        int expectedCurrent;
        double expectedTime;
    };
    const Case cases[] = {
        {3, 2, 0, 1, 0.0},  // a key before the current one: the current key moves back, its time restarts
        {3, 2, 2, 1, 0.5},  // the current last key: the new last key
        {3, 0, 1, 0, 0.5},  // a key after the current one
        {1, 0, 0, -1, 0.5}, // the only key
        {3, 1, 3, 1, 0.5},  // outside the list: nothing
        {3, 1, -1, 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " keys, current " << c.current << ", removing " << c.removed);
        animation.keys.assign(size_t(c.keys), key(1));
        animation.current = c.current;
        animation.timeInKey = 0.5;
        animation.removeKey(c.removed);
        EXPECT_EQ(animation.keys.size(), size_t(c.keys - (c.removed >= 0 && c.removed < c.keys)));
        EXPECT_EQ(animation.current, c.expectedCurrent);
        EXPECT_EQ(animation.timeInKey, c.expectedTime);
    }
}

} // namespace
} // namespace tav::test
