#pragma once

#include <QString>

#include <vector>

// Writes linear RGB floats (width x height texels, top row first) as a Radiance RGBE file with
// run-length scanlines. False when the file cannot be written.
bool writeRadiance(const QString& path, int width, int height, const std::vector<float>& rgb);
