#include "mainwindow.h"

#include "Communicate.h"
#include "MainWindowUi.h"
#include "OpenGL/GLWidget.h"
#include "OpenGL/Rendering.h"
#include "SettingsFile.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

namespace {

// Trace mode shows the window half-transparent over a transparent background, so the user can trace
// what lies behind it.
double traceOpacity(bool on) { return on ? (tav::Rendering::instance().BackgroundColor.w + 1.0) * 0.5 : 1.0; }

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    glWidget = new GLWidget(this);
    title = "VANDRELIS";
    ui = new MainWindowUi;

    // Shift+F10 itself is handled by event(); the shortcut only claims the key combination.
    auto* resetVelocities = new QShortcut(QKeySequence("SHIFT+F10"), this);
    resetVelocities->setContext(Qt::WindowShortcut);
    // Invisible until the viewport has drawn (ShowWindow).
    setWindowOpacity(0.0);

    ui->setupUi(this);
    setWindowTitle(title);
    ui->horizontalLayout_2->addWidget(glWidget);
    loadSettings();
    // Switching twice leaves the loaded switch in force with the timer started or stopped for it.
    glWidget->setCAP_FPS(!CAP_FPS);
    glWidget->setCAP_FPS(!CAP_FPS);

    Communicate& bus = Communicate::instance();
    connect(&bus, &Communicate::ShowWindow, this, &MainWindow::ShowWindow);
    // Direct, as a handler; the window as context drops it with the window.
    connect(
        &bus, &Communicate::trace_mode, this, [this](bool v) { setWindowOpacity(traceOpacity(v)); },
        Qt::DirectConnection);
}

void MainWindow::ShowWindow()
{
    QTimer::singleShot(200, this, [this] { setWindowOpacity(1.0); });
}

MainWindow::~MainWindow() { delete ui; }
