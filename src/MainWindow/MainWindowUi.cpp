/*
 * Builds the fixed frame of the main window: its size, its icon and a central widget with an empty
 * horizontal layout, into which the window's constructor puts the viewport.
 */
#include "MainWindow/MainWindowUi.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMetaObject>

void MainWindowUi::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName("MainWindow");
    window->resize(1280, 720);
    window->setMinimumSize(100, 100);

    QIcon icon;
    icon.addFile(":/Icons/logo.ico", QSize(), QIcon::Normal, QIcon::Off);
    window->setWindowIcon(icon);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName("centralWidget");
    horizontalLayout_2 = new QHBoxLayout(centralWidget);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(11, 11, 11, 11);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    // Zero margins, with the zero spacing above, let the viewport reach the window's edges.
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    window->setCentralWidget(centralWidget);

    window->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow"));
    // Qt matches slots to children by object name, so the names must be set before this call.
    QMetaObject::connectSlotsByName(window);
}
