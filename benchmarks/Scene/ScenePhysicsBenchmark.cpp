// One frame of the scene's physics step with 1,000 dynamic boxes of half size 0.5 dropped as a
// 10 x 10 x 10 lattice (spacing 1.5) onto the ground, against the engine's bare step of the same
// world: what the step adds (the walks of the tree, the exclusions, the tools following their
// bodies) is their difference. Each runs 300 frames of 1/60 s from the drop and reports the median
// frame, in wall time and in the thread's processor time (the steadier figure on shared cores). No
// display needed.

#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int FRAMES = 300;
constexpr int LATTICE = 10;
constexpr double SPACING = 1.5;

// The lattice over the ground at -10, its lowest row just above it.
void dropLattice(tav::Scene& scene)
{
    for (int i = 0; i < LATTICE; ++i)
        for (int j = 0; j < LATTICE; ++j)
            for (int k = 0; k < LATTICE; ++k) {
                const dvec3 at(SPACING * (i - LATTICE / 2), -9.0 + SPACING * j, SPACING * (k - LATTICE / 2));
                scene.root->addChild(new tav::RigidBody(tav::ShapeBox, false, 1.0f, Shared<tav::Element>(),
                                                        translationTransform(at), mat34(), tav::Material()));
            }
}

// The processor time this thread has used, in milliseconds.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e3 * double(now.tv_sec) + 1e-6 * double(now.tv_nsec);
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Runs the frames through `step`, timing each, with the lattice made and simulated for one frame.
template <class Step>
void runFrames(benchmark::State& state, Step step)
{
    tav::History::instance().recording = false;
    tav::ScenePhysics& physics = tav::ScenePhysics::instance();
    tav::gPhysicsRunning = true;
    for (auto _ : state) {
        state.PauseTiming();
        physics.createWorld();
        tav::Scene scene;
        scene.clearScene(false);
        dropLattice(scene);
        scene.stepPhysics(FRAME);
        std::vector<double> frames, processorFrames;
        state.ResumeTiming();
        for (int f = 0; f < FRAMES; ++f) {
            const auto start = std::chrono::steady_clock::now();
            const double processorStart = threadMilliseconds();
            step(scene, physics);
            processorFrames.push_back(threadMilliseconds() - processorStart);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        state.counters["median_frame_ms"] = median(frames);
        state.counters["median_frame_cpu_ms"] = median(processorFrames);
        state.counters["bodies"] = double(physics.RigidBodies.size());
        scene.clearScene(true);
        physics.destroyWorld();
        state.ResumeTiming();
    }
}

void BM_ScenePhysicsFrame(benchmark::State& state)
{
    runFrames(state, [](tav::Scene& scene, tav::ScenePhysics&) { scene.stepPhysics(FRAME); });
}

void BM_BareEngineStep(benchmark::State& state)
{
    runFrames(state, [](tav::Scene&, tav::ScenePhysics& physics) {
        physics.dynamicsWorld()->stepSimulation(FRAME, tav::ScenePhysics::maxSubSteps(physics.speed),
                                                tav::ScenePhysics::SUB_STEP);
    });
}

} // namespace

BENCHMARK(BM_ScenePhysicsFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BareEngineStep)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
