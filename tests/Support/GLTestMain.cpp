#include "OpenGL/Gui/GuiState.h"
#include "Support/GLContext.h"
#include "Support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

// The GL driver compiles shaders to machine code without frame pointers, so its allocations can
// be neither attributed nor suppressed: leak checking is off here, and the live-object counters
// of tools, elements and shaders catch our own leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tav::test::prepareTestEnvironment();
    QApplication application(argc, argv);
    // The windows the tests open show the view and the toolbar, not the start window over them,
    // which would take the first click; the start window's own tests open it.
    tav::startWindowState = tav::StartWindowClosed;
    const int result = RUN_ALL_TESTS();
    tav::test::GLContext::release();
    return result;
}
