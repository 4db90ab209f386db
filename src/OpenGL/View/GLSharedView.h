#pragma once

// tav::GLSharedView: the one small render set in which every tool view's preview is drawn before it
// is copied into the view's own target. Its size fixes the previews' size: a tool box's preview has
// the shared view's size, a custom tool's half of it. The layers it renders through come with the
// preview pass.

#include "Memory/Singleton.h"

namespace tav {

class GLSharedView : public Singleton<GLSharedView> {
    friend class Singleton<GLSharedView>;

public:
    static constexpr int SIZE = 128;

    int width = SIZE;
    int height = SIZE;

private:
    GLSharedView() = default;
};

} // namespace tav
