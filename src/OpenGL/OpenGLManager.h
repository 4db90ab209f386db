#pragma once

#include "Memory/Singleton.h"
#include "OpenGL/GL.h"

#include <unordered_map>

namespace tav {

// The program-wide cache of GL state, so that drawing code can request state freely and only
// changes reach OpenGL. So far the capability switches.
class OpenGLManager : public Singleton<OpenGLManager> {
    friend class Singleton<OpenGLManager>;

public:
    // The cached flag; off for a capability never set.
    bool isEnabled(GLenum capability) const;
    // Stores the flag and always calls glEnable or glDisable, whatever the cache held: puts OpenGL
    // and the cache back in step.
    void setEnabled(GLenum capability, bool on);

private:
    OpenGLManager() = default;

    std::unordered_map<GLenum, bool> capabilities;
};

} // namespace tav
