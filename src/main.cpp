#include "DataFolder.h"
#include "OpenGL/GLWidget.h"
#include "mainwindow.h"

#include <QApplication>
#include <QGamepadManager>
#include <QSurfaceFormat>

namespace {

QSurfaceFormat defaultSurfaceFormat()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(4, 0);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(0);
    return format;
}

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(defaultSurfaceFormat());
    initDataFolder();

    QApplication application(argc, argv);
    QApplication::setApplicationVersion("0.9.9.9z1");
    QGamepadManager::instance();

    int exitCode = 0;
    {
        MainWindow window;
        window.viewport()->grabGesture(Qt::PanGesture);
        window.viewport()->grabGesture(Qt::PinchGesture);
        window.showMaximized();
        QCoreApplication::processEvents();
        exitCode = application.exec();
    }
    return exitCode;
}
