#include "DataFolder.h"
#include "GamepadMonitor.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Widget/GLWidget.h"
#include "PlatformKeyboard.h"
#include "SurfaceFormat.h"

#include <QApplication>
#include <QGamepadManager>
#include <QSurfaceFormat>

#ifdef VANDRELIS_SANITIZED
// The sanitized program runs as the GL tests do (tests/Support/GLTestMain.cpp): the GL driver keeps
// allocations made from the machine code it compiles, which no stack leads back to and no
// suppression can name, so leak checking is off and a clean run ends with exit code 0; undefined
// behaviour stops the program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(programSurfaceFormat());
    initDataFolder();

    QApplication application(argc, argv);
    QApplication::setApplicationVersion("0.9.9.9z1");
    QGamepadManager::instance();
    tav::followPlatformKeyboard(application);

    int exitCode = 0;
    {
        MainWindow window;
        window.viewport()->grabGesture(Qt::PanGesture);
        window.viewport()->grabGesture(Qt::PinchGesture);
        window.showMaximized();
        QCoreApplication::processEvents();
        // Destroyed first, before the window.
        GamepadMonitor gamepads(nullptr);
        exitCode = application.exec();
    }
    return exitCode;
}
