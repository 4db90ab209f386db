#include "Support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Sanitizer settings of the executables without GL: leaks are errors. System libraries that keep
// their allocations until exit are not ours to fix.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
// The leak checker of this compiler misreads the dynamic thread-local blocks of newer C libraries
// and crashes at exit once a library with such a block is loaded (the image plugins); it does not
// scan thread-local storage. That can only report more leaks, never hide one.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
extern "C" const char* __lsan_default_suppressions()
{
    // The dynamic loader keeps the dependency list of a library that the audio output loads and
    // closes again at run time; the message bus library the audio links keeps a buffer.
    return "leak:libQt5Core.so\n"
           "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:_dl_map_object_deps\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tav::test::prepareTestEnvironment();
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
