#include "mainwindow.h"

#include "MainWindowUi.h"
#include "OpenGL/GLWidget.h"
#include "SettingsFile.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    glWidget = new GLWidget(this);
    title = "VANDRELIS";
    ui = new MainWindowUi;

    // Shift+F10 itself is handled by event(); the shortcut only claims the key combination.
    auto* resetVelocities = new QShortcut(QKeySequence("SHIFT+F10"), this);
    resetVelocities->setContext(Qt::WindowShortcut);

    ui->setupUi(this);
    setWindowTitle(title);
    ui->horizontalLayout_2->addWidget(glWidget);
    loadSettings();
}

MainWindow::~MainWindow() { delete ui; }
