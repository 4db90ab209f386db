#pragma once

#include <QMainWindow>
#include <QString>

class GLWidget;
struct MainWindowUi;

// The top-level window; its only content is the OpenGL viewport. It connects the signal bus to its
// slots and handlers, shows itself once the viewport has drawn, and decides whether the program may
// close.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Null once a close has been accepted.
    GLWidget* viewport() const { return glWidget; }

    // Makes the window opaque 200 ms after the viewport's first frames (Communicate::ShowWindow).
    void ShowWindow();

public slots:
    // The Tool box's tool changed: a placement in progress goes on with the new tool.
    void onToolViewChanged();

protected:
    // Shift+F10 resets the physics velocities; Qt tool tips never show.
    bool event(QEvent* e) override;
    // Refused while a task blocks the actions, the view has an unfinished action or a popup is open
    // (the popups and the start window close instead); asks before unsaved objects are lost. An
    // accepted close releases the viewport and checks that no tool, element or shader outlives it.
    void closeEvent(QCloseEvent* e) override;

private:
    void connectBus();

    GLWidget* glWidget = nullptr;
    QString title;
    MainWindowUi* ui = nullptr;
};
