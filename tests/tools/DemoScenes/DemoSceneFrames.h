#pragma once

// What the demo-scene tests look at in the program's window: its frames read back as images, and
// the checks on them (blank, covered centre, changed picture).

#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Support/FrameWait.h"

#include <QImage>

#include <cstdlib>

namespace tav::test {

// Frames drawn before a frame is read, so that programs compiled over the first frames are in.
constexpr int SETTLING_FRAMES = 8;

// The window's next frame, drawn after `frames` more.
inline QImage nextFrame(GLWidget* viewport, int frames = SETTLING_FRAMES)
{
    waitForFrames(viewport, frames);
    return viewport->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

inline bool pixelsDiffer(QRgb a, QRgb b)
{
    constexpr int TOLERANCE = 12;
    return std::abs(qRed(a) - qRed(b)) > TOLERANCE || std::abs(qGreen(a) - qGreen(b)) > TOLERANCE ||
           std::abs(qBlue(a) - qBlue(b)) > TOLERANCE;
}

// The share of pixels, 0 to 1, that differ between two images of one size.
inline double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += pixelsDiffer(a.pixel(x, y), b.pixel(x, y));
    return double(differing) / double(a.width() * a.height());
}

// No program of an object shader logged a compile error (a compiled stage keeps an empty log).
inline bool noCompileErrors()
{
    for (const auto& entry : compileErrorTable())
        for (const auto& stage : entry.second)
            if (!stage.second.empty())
                return false;
    return true;
}

// Some part of the picture differs from the empty scene's.
inline bool showsSomething(const QImage& frame, const QImage& empty) { return differingShare(frame, empty) > 0.005; }

// The pixels around the centre all differ from the empty scene's: an object covers the centre.
inline bool coversCentre(const QImage& frame, const QImage& empty)
{
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (!pixelsDiffer(frame.pixel(cx + dx, cy + dy), empty.pixel(cx + dx, cy + dy)))
                return false;
    return true;
}

// Ray-marched fractals compile over the first frames and paint slowly on a loaded machine, so a
// frame that does not cover the centre yet is read again, a bounded number of times.
inline bool centreCoveredWithin(GLWidget* viewport, const QImage& frame, const QImage& empty, int rounds = 6)
{
    if (coversCentre(frame, empty))
        return true;
    for (int k = 0; k < rounds; ++k)
        if (coversCentre(nextFrame(viewport), empty))
            return true;
    return false;
}

} // namespace tav::test
