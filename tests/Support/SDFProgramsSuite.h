#pragma once

// The SDF programs in tests: compiled at once, where the program spreads the compile over three
// frames, and let go again, since the shader catalogue's own tests expect to start without them.

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Support/GLContext.h"

#include <gtest/gtest.h>

namespace tav::test {

// Runs the compile steps until the SDF programs are ready (the third call, once the status text
// has been shown); true when they are.
inline bool compileSDFPrograms()
{
    ShaderManager& programs = ShaderManager::instance();
    bool ready = false;
    for (int call = 0; call < 3 && !ready; ++call)
        ready = programs.compileSDFShaders();
    return ready;
}

// Forgets the SDF programs and makes the catalogue again as at start-up.
inline void releaseSDFPrograms()
{
    ShaderManager& programs = ShaderManager::instance();
    programs.releasePrograms();
    programs.restoreCatalogue();
}

// A suite whose tests draw with the SDF programs. Each test starts with the shared context current,
// the state cache reset and the programs compiled, all before the base's own set-up, so that the
// shared meshes the first compile makes are there before a scene base counts its elements; the
// programs go with the suite.
template <class Base>
class SDFProgramsSuite : public Base {
protected:
    static void TearDownTestSuite()
    {
        releaseSDFPrograms();
        Base::TearDownTestSuite();
    }

    void SetUp() override
    {
        const bool context = GLContext::makeCurrent();
        if (context)
            OpenGLManager::instance().resetState();
        const bool ready = context && compileSDFPrograms();
        // The base is set up either way, so that its teardown finds what it expects.
        Base::SetUp();
        if (!ready)
            GTEST_FAIL() << "no SDF programs: no OpenGL 4.0 core context";
    }
};

} // namespace tav::test
