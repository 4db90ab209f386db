/*
 * Stores camera keys in playback order and turns elapsed time into a camera pose. The editing
 * calls keep `current` and `timeInKey` matched to the list, and every index they set is either -1
 * or a place in it. Playback runs through advance, which passes finished keys, works out the
 * fraction of the current one and hands it to interpolate. There, position and scale are blended
 * as plain values and orientation as a quaternion, converted from the stored matrix and back.
 */
#include "Animation/Animation.h"

#include "Assert.h"
#include "Math/QuaternionMatrix.h"
#include "Math/QuaternionSlerp.h"
#include "OpenGL/Passes/Rendering.h"

#include <algorithm>

namespace tav {

namespace {

bool keyMovesCamera(const AnimationKey& key)
{
    return key.transition == TransitionLinear || key.transition == TransitionCubic;
}

// The time a key lasts in playback: a Cut key, or one without a positive duration, lasts none.
double effectiveDuration(const AnimationKey& key)
{
    // A NaN duration fails the comparison too, so it also counts as none.
    return keyMovesCamera(key) && key.duration > 0.0 ? key.duration : 0.0;
}

dvec4 keySlerp(const dvec4& a, const dvec4& b, double t)
{
    // keyCubicTurn passes t = 2.0 to carry a turn on past b, so t is not limited to 0..1 here.
    dvec4 out;
    return quaternionSlerp(a, out, b, t);
}

template <class T>
T keyLerp(const T& a, const T& b, double u)
{
    return a + (b - a) * u;
}

// De Casteljau's construction over four control values with the given interpolation.
template <class T, class Mix>
T keyCasteljau(T c0, T c1, T c2, T c3, double u, Mix mix)
{
    // The four values are reduced in place to three, two and one. Each line reads its right
    // neighbour before that one is overwritten, so the order matters. With 0, 0, 1, 1 and u = 0.5
    // the rounds give 0, 0.5, 1, then 0.25, 0.75, then 0.5.
    c0 = mix(c0, c1, u);
    c1 = mix(c1, c2, u);
    c2 = mix(c2, c3, u);
    c0 = mix(c0, c1, u);
    c1 = mix(c1, c2, u);
    return mix(c0, c1, u);
}

// The cubic's inner controls of values t0..t3; a window end that repeats its neighbour (same0,
// same3) bends the curve toward the other side instead.
template <class T>
T keyCubicPoint(const T& t0, const T& t1, const T& t2, const T& t3, bool same0, bool same3, double u)
{
    // With evenly spaced values 0, 1, 2, 3 the controls are 1.333 and 1.667, so u = 0.5 gives 1.5.
    // With same0 and values 1, 1, 2, 3 the first control is 1 + (1.5 - 1) * 0.25 = 1.125.
    const T c1 = !same0 ? t1 + (t2 - t0) * (1.0 / 6.0) : t1 + ((t2 + (t1 - t3) * 0.25) - t1) * 0.25;
    const T c2 = !same3 ? t2 + (t1 - t3) * (1.0 / 6.0) : t2 + ((t1 + (t2 - t0) * 0.25) - t2) * 0.25;
    return keyCasteljau(t1, c1, c2, t2, u, keyLerp<T>);
}

dvec4 keyCubicTurn(const dvec4& q0, const dvec4& q1, const dvec4& q2, const dvec4& q3, bool same0, bool same3, double u)
{
    // In the branch without a repeat, slerping by 2.0 mirrors q0 across q1, the halfway turn
    // toward q2 gives the direction, and a third of it is taken. On plain numbers this equals q1 +
    // (q2 - q0) / 6, as in keyCubicPoint.
    const dvec4 c1 = !same0 ? keySlerp(q1, keySlerp(keySlerp(q0, q1, 2.0), q2, 0.5), 1.0 / 3.0)
                            : keySlerp(q1, keySlerp(q2, keySlerp(keySlerp(q3, q2, 2.0), q1, 0.5), 0.25), 0.25);
    const dvec4 c2 = !same3 ? keySlerp(q2, keySlerp(keySlerp(q3, q2, 2.0), q1, 0.5), 1.0 / 3.0)
                            : keySlerp(q2, keySlerp(q1, keySlerp(keySlerp(q0, q1, 2.0), q2, 0.5), 0.25), 0.25);
    return keyCasteljau(q1, c1, c2, q2, u, keySlerp);
}

} // namespace

AnimationKey Animation::keyOfCamera(const ViewCamera& camera) const
{
    // Duration and transition keep their defaults, one second and cubic.
    AnimationKey key;
    key.camera = camera;
    const std::array<vec4, 3> vectors = Rendering::instance().mouseVectors();
    key.mouseVectors.assign(vectors.begin(), vectors.end());
    return key;
}

void Animation::addKey(ViewCamera& camera) { insertKey(keyOfCamera(camera), camera); }

void Animation::insertKey(const AnimationKey& key, ViewCamera& camera)
{
    // The clamp repairs a stale index before stepping past it: -1 gives 0, and 7 in a list of
    // three gives 3, which appends.
    current = std::clamp(current, int32_t(-1), int32_t(keys.size()) - 1) + 1;
    keys.insert(keys.begin() + current, key);
    timeInKey = 0.0;
    camera = keys[size_t(current)].camera;
}

void Animation::setKeyFromCamera(ViewCamera& camera)
{
    if (keys.empty()) {
        addKey(camera);
        return;
    }
    AnimationKey made = keyOfCamera(camera);
    // With keys present but none current, the first key is the one overwritten.
    AnimationKey& key = keys[size_t(std::clamp(current, int32_t(0), int32_t(keys.size()) - 1))];
    key.camera = made.camera;
    key.mouseVectors = std::move(made.mouseVectors);
}

void Animation::selectKey(int32_t index, ViewCamera& camera)
{
    const bool inList = index >= 0 && size_t(index) < keys.size();
    current = inList ? index : -1;
    timeInKey = 0.0;
    if (inList)
        camera = keys[size_t(index)].camera;
}

void Animation::selectFirstKey(ViewCamera& camera) { selectKey(keys.empty() ? -1 : 0, camera); }

// An empty list gives index -1, which selectKey takes as no selection.
void Animation::selectLastKey(ViewCamera& camera) { selectKey(int32_t(keys.size()) - 1, camera); }

void Animation::clear()
{
    keys.clear();
    current = -1;
    timeInKey = 0.0;
    playing = false;
}

void Animation::removeKey(int32_t index)
{
    if (index < 0 || size_t(index) >= keys.size())
        return;
    keys.erase(keys.begin() + index);
    // With current 3, erasing key 1 makes it 2, which is still the same key. Erasing the current
    // key leaves the index on the key that followed it.
    if (index < current) {
        --current;
        timeInKey = 0.0;
    }
    current = std::min(current, int32_t(keys.size()) - 1);
}

void Animation::advance(double dt, ViewCamera& camera)
{
    const int32_t count = int32_t(keys.size());
    if (count == 0)
        playing = false;
    if (!playing)
        return;
    if (current < 0 || current >= count) {
        current = 0;
        timeInKey = 0.0;
    }
    // Written as a negation so that NaN is caught as well as negative times.
    if (!(timeInKey >= 0.0))
        timeInKey = 0.0;
    // A key whose time is up is passed; one that lasts no time at once. A list of such keys, or
    // a step longer than the whole list, passes at most one lap.
    for (int32_t passed = 0; passed < count && (current + 1 < count || looping); ++passed) {
        const double duration = effectiveDuration(keys[size_t(current)]);
        // The second half lets a key without duration pass at time 0, where the strict comparison
        // alone would hold playback on it.
        if (!(timeInKey > duration || (duration == 0.0 && timeInKey >= 0.0)))
            break;
        // The overshoot carries over: time 2.5 over keys of one second each passes two and leaves
        // 0.5 in the third.
        timeInKey -= duration;
        current = looping ? (current + 1) % count : current + 1;
    }
    TAV_ASSERT(current < count);
    // The last key has no next one to move toward, so playback ends without touching the camera.
    if (current + 1 == count && !looping) {
        playing = false;
        return;
    }
    const AnimationKey& key = keys[size_t(current)];
    // A Cut key is still current here only when looping and the lap limit ended the loop.
    if (!keyMovesCamera(key))
        return;
    // The clamp matters after the lap limit, when the remaining time can exceed the duration.
    const double u = key.duration > 0.0 ? std::clamp(timeInKey / key.duration, 0.0, 1.0) : 1.0;
    interpolate(current, u, camera);
    // Time is added after the pose is set, so a freshly selected key is first shown at its very
    // start.
    timeInKey += dt;
}

void Animation::interpolate(int32_t a, double u, ViewCamera& camera) const
{
    const int32_t count = int32_t(keys.size());
    const auto step = [&](int32_t i, int32_t by) {
        // Adding count before the second remainder keeps a step back from 0 positive: with five
        // keys, -1 becomes 4.
        return looping ? ((i + by) % count + count) % count : std::clamp(i + by, int32_t(0), count - 1);
    };
    const int32_t prev = step(a, -1);
    const int32_t next = step(a, 1);
    const int32_t next2 = step(next, 1);
    // An outer neighbour shapes the curve only if its own transition is cubic; otherwise the
    // segment's end is repeated in its place.
    const int32_t window[4] = {keys[size_t(prev)].transition == TransitionCubic ? prev : a, a, next,
                               keys[size_t(next)].transition == TransitionCubic ? next2 : next};
    // Fewer than two changes means that no outer key differs from the segment's ends, so there is
    // nothing to curve toward and the straight blend is used.
    const int changes = int(window[1] != window[0]) + int(window[2] != window[1]) + int(window[3] != window[2]);
    const ViewCamera& A = keys[size_t(a)].camera;
    const ViewCamera& B = keys[size_t(next)].camera;
    if (keys[size_t(a)].transition == TransitionLinear || changes < 2) {
        camera.position = keyLerp(A.position, B.position, u);
        camera.scale = keyLerp(A.scale, B.scale, u);
        camera.orientation =
            matrixFromQuaternion(keySlerp(quaternionFromMatrix(A.orientation), quaternionFromMatrix(B.orientation), u));
        return;
    }
    const ViewCamera* w[4];
    for (int j = 0; j < 4; ++j)
        w[j] = &keys[size_t(window[j])].camera;
    // With at least two changes, at most one of these is true, so the bend for a repeated end can
    // rely on the opposite outer key.
    const bool same0 = window[1] == window[0];
    const bool same3 = window[3] == window[2];
    camera.position = keyCubicPoint(w[0]->position, w[1]->position, w[2]->position, w[3]->position, same0, same3, u);
    camera.scale = keyCubicPoint(w[0]->scale, w[1]->scale, w[2]->scale, w[3]->scale, same0, same3, u);
    dvec4 q[4];
    for (int j = 0; j < 4; ++j)
        q[j] = quaternionFromMatrix(w[j]->orientation);
    camera.orientation = matrixFromQuaternion(keyCubicTurn(q[0], q[1], q[2], q[3], same0, same3, u));
}

} // namespace tav
