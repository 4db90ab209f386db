#pragma once

// tav::GLSharedView: the one small render set in which every tool view's preview is drawn before it
// is copied into the view's own target, so each view keeps only a small colour image. Its size
// fixes the previews' size: a tool box's preview has the shared view's size, a custom tool's half
// of it. Made by the first tool view; no GL object exists before the first preview pass. Passes
// reuse its layers and images, so they run one after another on the GUI thread.

#include "Memory/Singleton.h"
#include "OpenGL/Visuals/GLVisual.h"

namespace tav {

class GLSharedView : public GLVisual, public Singleton<GLSharedView> {
    friend class Singleton<GLSharedView>;

public:
    static constexpr int SIZE = 128;

    ~GLSharedView() override;

private:
    GLSharedView();
};

} // namespace tav
