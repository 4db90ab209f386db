// From exec to the program's first painted frame. Each repetition runs this executable again as a
// fresh process, spawned at a time the parent passes it, that starts as the program's main does
// (surface format, data folder, application, the maximized main window) and reports when the
// viewport's first frame was swapped; it then quits. Needs a display: run under xvfb-run.

#include "Support/FreshProcess.h"

#include "DataFolder.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Widget/GLWidget.h"
#include "PlatformKeyboard.h"
#include "SurfaceFormat.h"

#include <QApplication>
#include <QGamepadManager>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Prints the milliseconds from the spawn (steady-clock nanoseconds, shared by every process) to the
// first swapped frame.
int reportFromThisProcess(int argc, char** argv, long long spawnedNs)
{
    QSurfaceFormat::setDefaultFormat(programSurfaceFormat());
    initDataFolder();
    QApplication application(argc, argv);
    QGamepadManager::instance();
    tav::followPlatformKeyboard(application);
    double firstFrameMs = -1;
    {
        MainWindow window;
        QObject::connect(window.viewport(), &QOpenGLWidget::frameSwapped, &window, [&] {
            if (firstFrameMs >= 0)
                return;
            const long long now =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
            firstFrameMs = double(now - spawnedNs) * 1e-6;
            QCoreApplication::exit(0);
        });
        window.showMaximized();
        application.exec();
    }
    if (firstFrameMs < 0)
        return 1;
    std::printf("%f\n", firstFrameMs);
    return 0;
}

void BM_ExecToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        const long long spawned =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        std::string output;
        if (!tav::bench::runFreshProcess({std::to_string(spawned)}, output)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        // The figure is the last line: the program may print lines of its own.
        const size_t last = output.find_last_of('\n', output.size() >= 2 ? output.size() - 2 : 0);
        state.SetIterationTime(std::atof(output.c_str() + (last == std::string::npos ? 0 : last + 1)) / 1000.0);
    }
}

// One fresh process a repetition.
BENCHMARK(BM_ExecToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], tav::bench::CHILD_FLAG) == 0)
        return reportFromThisProcess(argc, argv, std::atoll(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
