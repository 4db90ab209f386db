#pragma once

#include <QMainWindow>
#include <QString>

class GLWidget;
struct MainWindowUi;

// The top-level window; its only content is the OpenGL viewport.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    GLWidget* viewport() const { return glWidget; }

    // Makes the window opaque 200 ms after the viewport's first frames (Communicate::ShowWindow).
    void ShowWindow();

private:
    GLWidget* glWidget = nullptr;
    QString title;
    MainWindowUi* ui = nullptr;
};
