#pragma once

#include "OpenGL/GL.h"

#include <QOpenGLWidget>
#include <QString>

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
