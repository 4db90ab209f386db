#pragma once

// Runs the benchmark's iterations with a timer query around each step, waiting for the GPU after
// each, and reports the mean GPU time of a step as "gpu_ms".

#include "OpenGL/Device/GL.h"

#include <benchmark/benchmark.h>

namespace tav::bench {

template <class Step>
void timeGpuSteps(benchmark::State& state, Step step)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    double nanoseconds = 0.0;
    for (auto _ : state) {
        glBeginQuery(GL_TIME_ELAPSED, query);
        step();
        glEndQuery(GL_TIME_ELAPSED);
        glFinish();
        GLuint64 elapsed = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &elapsed);
        nanoseconds += double(elapsed);
    }
    glDeleteQueries(1, &query);
    if (state.iterations() > 0)
        state.counters["gpu_ms"] = nanoseconds * 1e-6 / double(state.iterations());
}

} // namespace tav::bench
