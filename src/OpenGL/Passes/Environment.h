#pragma once

#include "OpenGL/Device/TextureCube.h"

#include <memory>

namespace tav {

// An HDR environment for image-based lighting: a cube whose mip levels 0 .. levels - 1 hold the
// environment map at halving sizes, each blurred more than the one before. Nothing is read until
// the first compile, which decodes the file and runs the prefilter on the GPU, whole or in steps.
//
// A file that cannot be decoded marks the environment failed (`loadFailed`): compile then answers
// false without touching GL, and the caller falls back to another environment.
class Environment : public TextureCube {
public:
    static constexpr int MAX_LEVELS = 6;

    // levels: 1 .. MAX_LEVELS.
    Environment(const std::string& file, int faceSize, int levels);
    ~Environment() override;

    // The prefilter (see the file's comments), or what its steps left of it; true at once when
    // already compiled.
    bool compile() override;
    // One step of the prefilter: the decoded level 0, then one blurred level a call, so that it can
    // run between frames. True once nothing is left: `compiled` then tells whether it worked.
    bool compileStep();
    // Only clears `compiled`: the next compile refilters into the same GL texture.
    void release() override;
    // Takes the new path; the next compile reads it.
    bool load(const std::string& file) override;

    int levels;

private:
    struct Prefilter;
    bool startPrefilter();
    bool storeLevel();
    std::unique_ptr<Prefilter> prefilter; // between the steps of an unfinished prefilter
    bool stepping = false;
};

// The projection the prefilter draws the faces with: 90 degrees, aspect 1, near 0.1, far 2
// (column-major).
extern const float ENVIRONMENT_PROJECTION[16];

// The blur passes of prefilter level 1 .. MAX_LEVELS - 1 (index level - 1).
extern const int ENVIRONMENT_BLUR_PASSES[Environment::MAX_LEVELS - 1];

} // namespace tav
