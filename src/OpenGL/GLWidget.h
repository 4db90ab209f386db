#pragma once

#include "OpenGL/GL.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>

#include <array>

class GLWidget;

// The one viewport widget and the window it sits in (the parent of the program's own dialogs); set
// by the widget's constructor, null while there is none.
extern GLWidget* mainWidget;
extern QWidget* mainWindowWidget;
// While CAP_FPS is set the redraw timer drives the frames, FPS_MAX a second; both are kept in the
// settings file.
extern bool CAP_FPS;
extern float FPS_MAX;
// SDF objects per SDF tree that the GPU's uniform-block size allows; set by the OpenGL start-up.
extern int maxSDFsPerTree;
// The vertex array bound while the frame is drawn to the window.
extern GLuint sharedVertexArray;

// One uniform block holds the SDF records of a tree at 256 bytes each, and never more than 200.
int sdfsPerTreeForUniformBlockSize(GLint maxUniformBlockSize);

// The in-view GUI's resolution factor for a framebuffer width: 1 up to 2560 pixels, else 2500 / width.
float uiResolutionFactorForWidth(int framebufferWidth);

// Loads the OpenGL functions through the current Qt context; stops the program when they cannot
// be loaded or the context is below OpenGL 4.0.
void loadOpenGLFunctions();

// The program's only OpenGL surface: it fills the main window and runs the frame loop.
class GLWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit GLWidget(QWidget* parent);
    ~GLWidget() override;

    // The log, newest line first, each line prefixed by its level.
    const QString& log() const { return logText; }

    // Records a frame's time step (seconds) in the ring of the last frameTimeCount steps and
    // answers the frames-per-second figure over the ring. The ring starts with steps of 1 second.
    double addFrameTime(double dt);

    // Asks for the next frame while the frame rate is capped.
    const QTimer& redrawTimerForFrames() const { return redrawTimer; }
    float uiResolutionFactorInUse() const { return uiResolutionFactor; }
    // Frames painted so far.
    int paintedFrames() const { return frameCount; }

    // The GUI framebuffer's scale: the GUI is magnified by 1 / uiScale, between 1 and 4. With
    // autoScaleUI it is also multiplied by the resolution factor. Both are kept in the settings file.
    float uiScale = 1.0f;
    bool autoScaleUI = true;

public slots:
    // Switches the frame-rate cap; the redraw timer runs at redrawIntervalMs(FPS_MAX) while it is on,
    // and every frame asks for the next one while it is off. Setting the switch it has does nothing.
    void setCAP_FPS(bool v);
    // Changes the cap (held by boundedFrameRate; a NaN is ignored). While capped, the redraw timer
    // restarts with the new interval after the time that has run since its last shot.
    void setFPS_MAX(float v);
    void LogInfo(QString s, int info0_warning1_error2);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void startRedrawTimer();
    // Emits Communicate::ShowWindow once: on the first frame after the second resize, or on the
    // tenth frame for a platform that never resizes twice.
    void requestShowWindow();

    QString logText;
    QString lastLogMessage = "Log";
    int lastLogLevel = 0;
    QTimer redrawTimer;
    QElapsedTimer frameClock;
    double totalTime = 0.0;
    static constexpr int frameTimeCount = 10;
    int frameTimeIndex = 0;
    std::array<double, frameTimeCount> frameTimes;
    bool firstFrame = true;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    float scaleFactor = 1.0f;
    float uiResolutionFactor = 1.0f;
    // Resizes counted up to 2; 3 once ShowWindow has been emitted.
    int resizeCount = 0;
    int frameCount = 0;
    // Set while a frame runs: a deferred action that opens a modal dialog spins a nested event loop,
    // whose redraw requests must not start a frame inside the frame.
    bool painting = false;
};
