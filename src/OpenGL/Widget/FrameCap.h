#pragma once

// The frame-rate cap: while CAP_FPS is set (GLWidget.h) the redraw timer asks for a frame every
// redrawIntervalMs(FPS_MAX) milliseconds.

// The rate a request leaves in force: a NaN keeps the current rate; anything else is held finite and
// at least 1 frame per second, so that the redraw interval is always defined (0 … 1000 ms).
float boundedFrameRate(float requested, float current);

// trunc(1000 / framesPerSecond) for a rate that boundedFrameRate allows.
int redrawIntervalMs(float framesPerSecond);
