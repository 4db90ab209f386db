// The main window's file slots: the scene, tool, object-shader, include and text file dialogs, the
// questions before a scene is replaced, the saves and the render to file, the key frame and common
// include lists, the clipboard and web pages. Long work goes to the background tasks
// (BackgroundTasks.h). Every dialog is modal over the main window and starts in the folder kept for
// it in the settings.

#include "MainWindow/mainwindow.h"

#include "Animation/Animation.h"
#include "Assert.h"
#include "BackgroundTasks.h"
#include "Communicate.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "RegularFile.h"
#include "Scene/Base/Settings.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Tool.h"
#include "SettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* const SCENES_FILTER = "All (*.tvs *.obj);;Scenes (*.tvs);;Meshes (*.obj)";
const char* const TOOLS_FILTER =
    "All (*.tvo *.obj *.png *.jpg *.gif);;Objects (*.tvo);;Meshes (*.obj);;Sprites (*.png *.jpg *.gif)";
const char* const ALPHAS_FILTER = "All (*.png *.jpg)";
const char* const RENDER_FILTER = "All (*.png *.jpg);;JPEG (*.jpg);;PNG (*.png)";
const char* const OBJECT_SHADERS_FILTER = "Object Shader (*.xml)";
const char* const INCLUDES_FILTER = "H (*.h)";
const char* const TEXT_FILTER = "TXT (*.txt)";

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The folder of the chosen file becomes the kept one, and the settings file says so at once.
void keepFolder(std::string& folder, const QString& file)
{
    folder = QFileInfo(file).path().toStdString();
    saveSettings();
}

// The file under the name, or with ".tvs" or ".obj" appended, in that order; the name itself when
// none is a file, so that the refusal names what was asked for.
QString sceneFileOfName(const QString& name)
{
    for (const QString& candidate : {name, name + ".tvs", name + ".obj"})
        if (QFileInfo(candidate).isFile())
            return candidate;
    return name;
}

// Why the file cannot be loaded, checked before the scene in hand is offered for replacing; empty
// when it can.
QString sceneFileRefusal(const QString& name)
{
    QFile file;
    const tav::FileRefusal refusal = tav::openRegularFile(file, name);
    return refusal == tav::FileRefusal::None ? QString() : tav::refusalText(refusal);
}

// Images are written in the format their suffix names; a name without one of those is a PNG.
QString renderFileName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == "png" || suffix == "jpg" || suffix == "jpeg" ? name : name + ".png";
}

bool hasXmlSuffix(const QString& name) { return QFileInfo(name).suffix().toLower() == "xml"; }

bool logSceneEmpty()
{
    if (!tav::Rendering::instance().isSceneEmpty())
        return false;
    Communicate::instance().log("Scene is empty!", Communicate::Warning);
    return true;
}

} // namespace

void MainWindow::setCurrentFile(const QString& name)
{
    tav::gSceneFilePath = name.toStdString();
    setWindowTitle(name.isEmpty() ? title : title + " - " + name);
}

void MainWindow::showIncompleteFile(const QString& name)
{
    tav::gSceneFilePath.clear();
    setWindowTitle(title + " - " + name + " (incomplete)");
}

void MainWindow::NewScene() { tav::startWindowState = tav::StartWindowOpening; }

void MainWindow::EmptyScene()
{
    if (!offerToSaveScene())
        return;
    resetScene();
    setCurrentFile(QString());
    tav::History& history = tav::History::instance();
    history.enabled = true;
    history.recording = true;
}

void MainWindow::OpenScene()
{
    const QString name = QFileDialog::getOpenFileName(this, "Open Scene", qs(scenesPath), SCENES_FILTER);
    LoadScene(name.toStdString(), false);
}

int MainWindow::askReplaceOrAppend(bool& saveFirst)
{
    QDialog dialog(this);
    dialog.setFixedWidth(200);
    auto* layout = new QVBoxLayout(&dialog);
    auto* save = new QCheckBox("Save Current Scene", &dialog);
    auto* replace = new QPushButton("New Scene", &dialog);
    auto* append = new QPushButton("Append Scene", &dialog);
    auto* cancel = new QPushButton("Cancel", &dialog);
    for (QWidget* widget : {static_cast<QWidget*>(save), static_cast<QWidget*>(replace), static_cast<QWidget*>(append),
                            static_cast<QWidget*>(cancel)})
        layout->addWidget(widget);
    int choice = 0;
    // The buttons answer on the click: a dialog closed at the press would leave the rest of the
    // click, the button held, to the view beneath it.
    connect(replace, &QPushButton::clicked, &dialog, [&] {
        choice = 1;
        dialog.close();
    });
    connect(append, &QPushButton::clicked, &dialog, [&] {
        choice = 2;
        dialog.close();
    });
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::close);
    dialog.exec();
    saveFirst = save->isChecked();
    return choice;
}

void MainWindow::LoadScene(std::string filename, bool Append)
{
    tav::headerlessLayoutSwitch = true;
    tav::elementErrorFlag = false;
    if (filename.empty())
        return;
    const QString name = sceneFileOfName(qs(filename));
    const QString refusal = sceneFileRefusal(name);
    if (!refusal.isEmpty()) {
        Communicate::instance().log(QString("'%1' %2 - nothing loaded").arg(name, refusal), Communicate::Error);
        if (glWidget)
            glWidget->openLogWindow();
        return;
    }
    if (!Append && !tav::Rendering::instance().isSceneEmpty()) {
        bool saveFirst = false;
        const int choice = askReplaceOrAppend(saveFirst);
        if (choice == 0)
            return;
        if (saveFirst && !saveSceneAsNow())
            return;
        Append = choice == 2;
    }
    // The reader fills the tool-box list that a save also fills: a save still owed goes first.
    if (glWidget && !glWidget->pendingScenePath.empty())
        glWidget->saveRequestedSceneNow();

    const QFileInfo file(name);
    const QString path = file.absoluteFilePath();
    tav::gLoadingScenePath = path.toStdString();
    emit Communicate::instance().BlockAllActions(true, Append ? "Appending" : "Loading");
    tav::History::instance().clear();
    startTask([file, path, Append] { loadSceneTask(file, path, Append); });
}

void MainWindow::SaveScene()
{
    if (logSceneEmpty())
        return;
    if (tav::gSceneFilePath.empty())
        SaveAsScene();
    else
        saveSceneTo(tav::gSceneFilePath, false);
}

void MainWindow::SaveAsScene()
{
    if (logSceneEmpty())
        return;
    saveSceneTo(QFileDialog::getSaveFileName(this, "Save As Scene", qs(scenesPath), SCENES_FILTER).toStdString(),
                false);
}

bool MainWindow::offerToSaveScene()
{
    if (tav::Rendering::instance().isSceneEmpty())
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, "VANDRELIS", "Save current scene?",
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    // The scene is replaced right after: it must be written first, and a save that did not happen
    // keeps it.
    return answer != QMessageBox::Cancel && (answer != QMessageBox::Yes || saveSceneNow());
}

bool MainWindow::saveSceneNow()
{
    if (logSceneEmpty())
        return false;
    return tav::gSceneFilePath.empty() ? saveSceneAsNow() : saveSceneTo(tav::gSceneFilePath, true);
}

bool MainWindow::saveSceneAsNow()
{
    if (logSceneEmpty())
        return false;
    return saveSceneTo(QFileDialog::getSaveFileName(this, "Save As Scene", qs(scenesPath), SCENES_FILTER).toStdString(),
                       true);
}

// Title and recent files name the file the save writes, which may differ from the name asked for.
bool MainWindow::saveSceneTo(const std::string& path, bool now)
{
    if (path.empty() || !glWidget)
        return false;
    const std::string target = tav::saveTargetForPath(path).path;
    setCurrentFile(qs(target));
    scenesPath = QFileInfo(qs(target)).path().toStdString();
    addRecentFile(target);
    UI::instance().updateRecentFiles();
    saveSettings();
    glWidget->pendingScenePath = target;
    return !now || glWidget->saveRequestedSceneNow();
}

void MainWindow::RenderToFile()
{
    const QString name = QFileDialog::getSaveFileName(this, "Render To File", qs(renderImagesPath), RENDER_FILTER);
    if (name.isEmpty() || !glWidget)
        return;
    keepFolder(renderImagesPath, name);
    tav::GLView* view = glWidget->mainViewOfWidget();
    view->saveCountdown = view->renderFileFrames;
    view->savePath = renderFileName(name).toStdString();
    view->renderToFilePending = 1;
}

void MainWindow::tool_load(void* data)
{
    auto* toolbox = static_cast<uiToolBox*>(data);
    TAV_ASSERT(toolbox);
    tav::ToolView* view = toolbox->view;
    const bool alpha = view->kind == tav::ToolViewAlpha;
    const QString name = QFileDialog::getOpenFileName(
        this, qs("Load " + toolbox->name), qs(alpha ? alphasPath : objectsPath), alpha ? ALPHAS_FILTER : TOOLS_FILTER);
    for (uiImageButton* button : toolbox->buttons)
        if (button && button->checked)
            button->setChecked(false, false);
    if (name.isEmpty())
        return;
    keepFolder(alpha ? alphasPath : objectsPath, name);
    if (!alpha) {
        emit Communicate::instance().BlockAllActions(true, "Loading");
        tav::History::instance().openGroup("Load Tool");
        startTask([name, toolbox] { loadToolTask(name, toolbox); });
        return;
    }
    const Shared<tav::Texture> texture = tav::TextureManager::instance().get(name.toStdString(), GL_REPEAT, GL_LINEAR);
    if (auto* image = dynamic_cast<tav::Texture2D*>(texture.object)) {
        image->keepData = true;
        tav::Rendering::instance().Alpha = image;
    }
    view->markChanged();
}

void MainWindow::LoadTool(std::string filename, void* toolbox)
{
    TAV_ASSERT(toolbox);
    if (filename.empty())
        return;
    emit Communicate::instance().BlockAllActions(true, "Loading");
    tav::History::instance().openGroup("Load Tool");
    const QString name = qs(filename);
    auto* box = static_cast<uiToolBox*>(toolbox);
    startTask([name, box] { loadToolTask(name, box); });
}

void MainWindow::AddCustomTools()
{
    const QStringList names = QFileDialog::getOpenFileNames(this, "Add Custom Tools", qs(objectsPath), TOOLS_FILTER);
    std::deque<std::string> filenames;
    for (const QString& name : names)
        filenames.push_back(name.toStdString());
    LoadCustomTools(filenames);
}

void MainWindow::LoadCustomTools(std::deque<std::string> filenames)
{
    if (!filenames.empty())
        keepFolder(objectsPath, qs(filenames.front()));
    emit Communicate::instance().BlockAllActions(true, "Loading");
    startTask([this, filenames] {
        loadCustomToolsTask(filenames, [this] { QMetaObject::invokeMethod(this, [this] { finishCustomTools(); }); });
    });
}

void MainWindow::RefreshCustomTools()
{
    for (tav::ToolView* view : tav::ToolsPanel::instance().customTools.entries)
        view->markChanged();
}

void MainWindow::ClearCustomTools()
{
    // Each view leaves the list as it is deleted: the walk goes over a copy.
    const std::deque<tav::ToolView*> views = tav::ToolsPanel::instance().customTools.entries;
    if (views.empty())
        return;
    tav::HistoryGroup group("Clear Custom Tools");
    for (tav::ToolView* view : views)
        view->Delete();
}

void MainWindow::ObjectShaderLoad(void* tool)
{
    TAV_ASSERT(tool);
    if (objectShadersPath.empty() && !finalShadersPath.empty()) {
        objectShadersPath = finalShadersPath;
        saveSettings();
    }
    const QString name =
        QFileDialog::getOpenFileName(this, "Open Object Shader", qs(objectShadersPath), OBJECT_SHADERS_FILTER);
    // A pipe or a device chosen here is refused by the reader, with its reason in the log.
    if (name.isEmpty())
        return;
    keepFolder(objectShadersPath, name);
    if (!hasXmlSuffix(name))
        return;
    auto record = std::make_unique<ShaderCodeFileResult>();
    record->kind = ShaderCodeFileResult::ObjectShaderXML;
    record->path = name.toStdString();
    record->tool = static_cast<tav::Tool*>(tool);
    startShaderCodeRead(std::move(record));
}

void MainWindow::startShaderCodeRead(std::unique_ptr<ShaderCodeFileResult> record)
{
    emit Communicate::instance().BlockAllActions(true, "Loading");
    startTask([read = record.release()] { readShaderCodeFileTask(std::unique_ptr<ShaderCodeFileResult>(read)); });
}

void MainWindow::ObjectShaderSave(void* tool)
{
    TAV_ASSERT(tool);
    const QString name =
        QFileDialog::getSaveFileName(this, "Save Object Shader", qs(objectShadersPath), OBJECT_SHADERS_FILTER);
    if (name.isEmpty())
        return;
    keepFolder(objectShadersPath, name);
    runShowingProblems([&] {
        static_cast<tav::Tool*>(tool)->objectShader.saveXML((hasXmlSuffix(name) ? name : name + ".xml").toStdString());
    });
}

void MainWindow::IncludesOpen()
{
    const QStringList names =
        QFileDialog::getOpenFileNames(this, "Add Header Files", qs(glslIncludePath), INCLUDES_FILTER);
    if (names.isEmpty())
        return;
    keepFolder(glslIncludePath, names.front());
    for (const QString& name : names)
        tav::ShaderIncludeManager::instance().getText(name.toStdString());
}

void MainWindow::KeyframeDelete(int index) { tav::Animation::instance().removeKey(index); }

void MainWindow::CommonDelete(int index) { tav::ShaderIncludeManager::instance().remove(index); }

void MainWindow::CopyTextToClipboard(std::string text)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(qs(text));
    if (clipboard->supportsSelection())
        clipboard->setText(qs(text), QClipboard::Selection);
}

void MainWindow::SaveTextToFile(std::string message, std::string text)
{
    const QString name = QFileDialog::getSaveFileName(this, qs(message), qs(renderImagesPath), TEXT_FILTER);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return;
    QTextStream(&file) << qs(text);
}

void MainWindow::OpenURL(std::string url) { QDesktopServices::openUrl(QUrl(qs(url), QUrl::TolerantMode)); }
