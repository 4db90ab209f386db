#pragma once

#include "OpenGL/GL.h"

#include <QOpenGLWidget>
#include <QString>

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

    // The GUI framebuffer's scale: the GUI is magnified by 1 / uiScale, between 1 and 4. With
    // autoScaleUI it is also multiplied by the resolution factor. Both are kept in the settings file.
    float uiScale = 1.0f;
    bool autoScaleUI = true;

public slots:
    void LogInfo(QString s, int info0_warning1_error2);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    QString logText;
    QString lastLogMessage = "Log";
    int lastLogLevel = 0;
    bool firstFrame = true;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
};
