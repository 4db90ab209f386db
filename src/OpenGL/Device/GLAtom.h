#pragma once

namespace tav {

// Base of every OpenGL object (programs, textures, framebuffers, vertex buffers). Objects are
// built without any GL call, so they can be made on a loader thread; `compile` creates the GL
// object on first use (GUI thread, context current), `enable` binds it for use, `disable` ends
// the use. The base destructor makes no GL call.
class GLAtom {
public:
    virtual bool compile() = 0;
    virtual bool enable() = 0;
    virtual void disable() = 0;
    virtual ~GLAtom() = default;
};

} // namespace tav
