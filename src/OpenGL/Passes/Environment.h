#pragma once

#include "OpenGL/Device/TextureCube.h"

namespace tav {

// An HDR environment for image-based lighting: a cube whose mip levels 0 .. levels - 1 hold the
// environment map at halving sizes, each blurred more than the one before. Nothing is read until
// the first compile, which decodes the file and runs the prefilter on the GPU.
//
// A file that cannot be decoded marks the environment failed (`loadFailed`): compile then answers
// false without touching GL, and the caller falls back to another environment.
class Environment : public TextureCube {
public:
    static constexpr int MAX_LEVELS = 6;

    // levels: 1 .. MAX_LEVELS.
    Environment(const std::string& file, int faceSize, int levels);

    // The prefilter (see the file's comments); true at once when already compiled.
    bool compile() override;
    // Only clears `compiled`: the next compile refilters into the same GL texture.
    void release() override;
    // Takes the new path; the next compile reads it.
    bool load(const std::string& file) override;

    int levels;
};

// The projection the prefilter draws the faces with: 90 degrees, aspect 1, near 0.1, far 2
// (column-major).
extern const float ENVIRONMENT_PROJECTION[16];

// The blur passes of prefilter level 1 .. MAX_LEVELS - 1 (index level - 1).
extern const int ENVIRONMENT_BLUR_PASSES[Environment::MAX_LEVELS - 1];

} // namespace tav
