#pragma once

class QHBoxLayout;
class QMainWindow;
class QWidget;

// The main window's form: a central widget whose horizontal layout holds the viewport.
struct MainWindowUi {
    QWidget* centralWidget = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;

    void setupUi(QMainWindow* window);
};
