#pragma once

// The shown main window with the means to drive its file slots as a user does: modal dialogs
// answered as they open, loads waited for until their block lifts, and unblocks counted.

#include "ActionsBlocked.h"
#include "Communicate.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "Support/FrameWait.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

class QWidget;

namespace tav {
class Tool;
}

namespace tav::test {

// Answers the modal dialogs in the order they open: each answer is given the dialog on top and
// tells whether it dealt with it. A dialog without an answer left fails the test and is closed;
// answers still waiting when it goes are noted as not given.
class ModalAnswers : public QObject {
public:
    using Answer = std::function<bool(QWidget*)>;
    ModalAnswers();
    ~ModalAnswers() override;
    void add(Answer answer) { answers.push_back(std::move(answer)); }

    // A file dialog: the path chosen, or cancelled when the path is empty; the folder it opened in
    // is kept in `startFolder`.
    static Answer file(const QString& path, QString* startFolder = nullptr);
    // The replace-or-append question: the check box set as given, then the named button pressed.
    static Answer replaceOrAppend(bool saveFirst, const QString& button);
    // A message box: the button clicked; the box's text is kept in `text`.
    static Answer message(int standardButton, QString* text = nullptr);

    std::deque<Answer> answers;

private:
    QTimer timer;
};

// Runs the event loop until the block of a load is lifted, or a minute has passed.
void waitUntilUnblocked();

// The BlockAllActions(false) emissions since it was made.
class Unblocks {
public:
    Unblocks();
    int count() const;

private:
    QSignalSpy spy;
};

// A main window, shown at the size the suite asks for, with its first frames drawn,
// over an empty scene with the history on, its settings file in the test's folder.
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GLWidget* viewport() { return window.viewport(); }
    std::string path(const std::string& name) const
    {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    // A cube mesh tool at the origin under the root.
    Tool* addCube();
    // Empties the live scene as a scene replacement does: the view forgets the picks of the tools
    // that go, the one under the pointer among them.
    void clearLiveScene();
    // Saves the live scene under the name, with the view's camera as it is; the live scene stays.
    std::string saveLiveScene(const std::string& name);
    // The number of top-level tools the scene file holds, read without touching the live scene.
    static size_t toolsInFile(const std::string& file);

    QTemporaryDir folder;
    MainWindow window;
    // Large enough for the toolbar columns, the tab pages and their windows; a suite that needs less
    // sets less.
    QSize windowSize{1024, 768};
};

} // namespace tav::test
