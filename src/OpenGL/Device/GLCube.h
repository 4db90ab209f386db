#pragma once

#include "Memory/Singleton.h"
#include "OpenGL/Device/GLHelper.h"

namespace tav {

// The unit cube [0, 1]³ as two triangle strips of 8 vertices that together close its six sides, at
// vertex attribute 0. The view's teardown releases its buffer.
class GLCube : public GLHelper<16>, public Singleton<GLCube> {
    friend class Singleton<GLCube>;

public:
    // Uploads the 16 vertices (static draw).
    void compile() override;
    // The first strip, then the second.
    void draw() override;

    static constexpr int STRIP_VERTICES = 8;

private:
    GLCube() = default;
};

} // namespace tav
