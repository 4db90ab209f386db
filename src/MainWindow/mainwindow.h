#pragma once

#include <QMainWindow>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class GLWidget;
class uiToolBox;
struct MainWindowUi;
struct SceneLoadResult;
struct ShaderCodeFileResult;
namespace tav {
class Tool;
}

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

    // The current scene file (UTF-8) and the title that names it after the program's name; empty
    // for none.
    void setCurrentFile(const QString& name);
    // A file loaded only in part: the title names it as incomplete, and no file is the current one,
    // so that a save asks where to write instead of overwriting what the file still holds.
    void showIncompleteFile(const QString& name);

    // Clears the document before a replacing load or a new scene: the current file (the title
    // stays until a file is made current), the history, the shader layers and common includes,
    // the scene, the tool views' tools and the view's pick and interaction.
    void resetScene();

public slots:
    // The Tool box's tool changed: a placement in progress goes on with the new tool.
    void onToolViewChanged();

    // ---- start scenes (MainWindowStartScenes.cpp) -----------------------------------------------
    // The start window's choice: 0 an empty scene, 2..37 a built-in scene made here or a demo scene
    // loaded from the resources (appended with append), 38 + k recent file k. Unless appending to
    // it, a scene that holds something is first offered for saving ("Save current scene?": Yes
    // writes it at once, a cancelled or failed save changes nothing) and then cleared with the
    // title and the options. Afterwards the toolbar shows the render style, tab and tool that suit
    // the scene, and the history records again. A demo scene that is not in the resources, or a
    // recent file past the list, changes nothing.
    void StartScene(int option, bool append);

    // ---- file slots and dialogs (MainWindowFiles.cpp) ---------------------------------------
    // The start window opens in the GUI's next frame.
    void NewScene();
    // After "Save current scene?" (a Yes saves at once; a cancelled or failed save stops here)
    // the document is cleared and the history records again.
    void EmptyScene();
    void OpenScene();
    // Loads the file, the name as given or with ".tvs" or ".obj" appended, in the background; into
    // a scene that holds something only after asking whether to replace or append it (and, with
    // "Save Current Scene" checked, once the scene has been saved).
    void LoadScene(std::string filename, bool Append);
    void SaveScene();
    void SaveAsScene();
    void RenderToFile();
    void tool_load(void* data);
    void LoadTool(std::string filename, void* toolbox);
    void AddCustomTools();
    void LoadCustomTools(std::deque<std::string> filenames);
    void RefreshCustomTools();
    void ClearCustomTools();
    // The object shader of the tool (a tav::Tool) from an XML file, which must exist and end in
    // ".xml" in any case, read in the background and rebuilt with the code it brought; the dialog
    // starts in the object-shader folder, or the final-shader one while there is none yet.
    void ObjectShaderLoad(void* tool);
    // The object shader of the tool to an XML file, named with ".xml" appended unless it ends so
    // in any case.
    void ObjectShaderSave(void* tool);
    void IncludesOpen();
    void KeyframeDelete(int index);
    void CommonDelete(int index);
    void CopyTextToClipboard(std::string text);
    void SaveTextToFile(std::string message, std::string text);
    void OpenURL(std::string url);

    // ---- shader-layer slots (MainWindowShaderLayers.cpp) -----------------------------------------
    // The layer at ActiveShaderLayer of group ActiveShaderLayerType (0..3) takes an XML layer file
    // or, from a ".glsl" file, its code as UTF-8 text, read in the background; the dialog starts in
    // the group's folder (the two last groups share one) and the chosen folder becomes it.
    void ShaderLayerLoad(int ActiveShaderLayer, int ActiveShaderLayerType);
    // The layer to a ".glsl" file (its code as UTF-8) or else as XML, ".xml" appended unless the
    // name ends so (in any case).
    void ShaderLayerSave(int ActiveShaderLayer, int ActiveShaderLayerType);
    void ShaderLayerDelete(int ActiveShaderLayer, int ActiveShaderLayerType);
    // One place up or down within the group (nothing at its end), or with Duplicate a copy of the
    // layer inserted above or below it.
    void ShaderLayerMoveUp(int ActiveShaderLayer, int ActiveShaderLayerType, bool Duplicate);
    void ShaderLayerMoveDown(int ActiveShaderLayer, int ActiveShaderLayerType, bool Duplicate);

    // ---- imports (MainWindowImports.cpp) --------------------------------------------------------
    // Sound files into the sound manager's table, the audio paused while the dialog is open.
    void SoundsOpen();
    // Texture images into the texture cache, each read once.
    void TexturesOpen();
    // A folder of the asset library, scanned at once and kept in the settings file.
    void AddAssets();
    void RefreshAssets();
    void ClearAssets();

    // ---- finishing step of the background tasks (MainWindowFinalize.cpp) -------------------
    // On the GUI thread, for every DoneThread of a task: takes the payload (ThreadCommand) into the
    // scene, the tool boxes or the tool panel and deletes it.
    void FinalizeThread(void* data, int thread_command);

protected:
    // Shift+F10 resets the physics velocities; Qt tool tips never show.
    bool event(QEvent* e) override;
    // Put off while a task blocks the actions, the view has an unfinished action or a popup is open
    // (the popups and the start window close instead), and taken up again after the first frame
    // without them; asks before unsaved objects are lost. An accepted close releases the viewport
    // and checks that no tool, element or shader outlives it.
    void closeEvent(QCloseEvent* e) override;

private:
    void connectBus();
    // What puts a close off: a task blocks the actions, the view has an unfinished action or a
    // popup of the in-view GUI is open.
    bool closeMustWait() const;
    // After a frame: a close put off is taken up again once nothing makes it wait.
    void resumeCloseRequest();
    // Loads, saves and imports run blocked: when one has logged a warning or an error by the time
    // its block lifts, the log window opens, so that the message is read whole.
    void showProblemsOfBlockedWork(bool blocking);
    // Runs a file step that does not block (a shader file read or written at once), then opens the
    // log window when it logged a warning or an error.
    void runShowingProblems(const std::function<void()>& fileStep);

    // Saves under the current file, or asks for one; true once the scene is written. Empty scenes
    // are not saved.
    bool saveSceneNow();
    bool saveSceneAsNow();
    // Before the scene is replaced: asks whether to save a scene that is not empty and saves it at
    // once on Yes. False when the user cancelled or the save did not happen, so the scene stays.
    bool offerToSaveScene();
    // Names the file by its save target, makes it current and recent and hands it to the viewport,
    // which writes it in its next frame, or at once with now. False when nothing was written (a
    // later write counts as written) or the path is empty.
    bool saveSceneTo(const std::string& path, bool now);
    // The replace-or-append question: 0 cancelled, 1 new scene, 2 append; saveFirst tells the
    // check box.
    int askReplaceOrAppend(bool& saveFirst);
    // A scene load's outcome: a failed one restores what the load changed before it started.
    void finishSceneLoad(SceneLoadResult& record);
    // A tool for the tool box (a copy, unless the box does not take that kind of tool) and the tool
    // itself for the tool panel; without a tool the step the request opened is dropped.
    void finishToolLoad(uiToolBox* toolbox, tav::Tool* tool);
    // Blocks the interface and reads the file of shader code in the background.
    void startShaderCodeRead(std::unique_ptr<ShaderCodeFileResult> record);
    // The file read takes the place of the layer's or the object shader's code (a refused one
    // changes nothing), and the block lifts.
    void finishShaderCodeRead(ShaderCodeFileResult& record);
    // The last custom tool of a request has been delivered: its group closes and the block lifts.
    void finishCustomTools();

    GLWidget* glWidget = nullptr;
    // A close was asked for and put off; no request is dropped.
    bool closePending = false;
    // "Load tools" is open while a custom-tools task delivers.
    bool customToolsGroupOpen = false;
    QString title;
    int problemsBeforeBlock = 0;
    MainWindowUi* ui = nullptr;
};
