#pragma once

// The program's signal bus. Toolbar actions, the in-view GUI, the view, the tools and the
// background tasks emit here; MainWindow, GLWidget and a few handlers installed by MainWindow
// are the only receivers. Slot connections are automatic, so a worker's emission is queued onto
// the GUI thread in emission order.

#include "Memory/Singleton.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <string>

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::deque<std::string>)

class Communicate : public QObject, public tav::Singleton<Communicate> {
    Q_OBJECT
    friend class tav::Singleton<Communicate>;

public:
    // Levels of a log line; the in-app log marks them " i  ", "[w] " and "[e] ".
    enum LogLevel : int { Information = 0, Warning = 1, Error = 2 };

    // The one-shot quiet flag: set it to drop the next user message of any producer.
    void setQuiet() { quiet.store(true); }
    // True when the flag was set; clears it in the same step (background tasks test it too).
    bool takeQuiet() { return quiet.exchange(false); }

    // Emits LogInfo unless the quiet flag drops this one message.
    void log(const QString& text, int level);

    // The short on-screen message (GUI thread only): the text made readable, shown for the
    // message duration.
    void setMessage(const std::string& text);
    // Lowers the remaining time by dt; once it has run out the message is gone. Answers the
    // message as it stands then.
    std::string takeMessage(float dt);

signals:
    void ShowWindow();
    void LockBrushSize();
    void tool_load(void* toolbox);
    void StartScene(int option, bool append);
    void NewScene();
    void OpenScene();
    void LoadScene(std::string filename, bool append = false);
    void LoadTool(std::string filename, void* toolbox);
    void LoadCustomTools(std::deque<std::string> filenames);
    void SaveScene();
    void SaveAsScene();
    void RenderToFile();
    void SaveTextToFile(std::string message, std::string text);
    void CommonDelete(int CommonIndex);
    void ShaderLayerLoad(int ActiveShaderLayer, int ActiveShaderLayerType);
    void ShaderLayerSave(int ActiveShaderLayer, int ActiveShaderLayerType);
    void ShaderLayerDelete(int ActiveShaderLayer, int ActiveShaderLayerType);
    void ShaderLayerMoveUp(int ActiveShaderLayer, int ActiveShaderLayerType, bool Duplicate);
    void ShaderLayerMoveDown(int ActiveShaderLayer, int ActiveShaderLayerType, bool Duplicate);
    void ObjectShaderLoad(void* tool);
    void ObjectShaderSave(void* tool);
    void KeyframeDelete(int index);
    void SoundsOpen();
    void TexturesOpen();
    void IncludesOpen();
    void AddCustomTools();
    void AddAssets();
    void RefreshCustomTools();
    void RefreshAssets();
    void ClearCustomTools();
    void ClearAssets();
    void DoneThread(void* data, int thread_command);
    void BlockAllActions(bool v, std::string name = std::string());
    void signalUpdateViews();
    void SetRenderStyle();
    void signalClosePopup();
    void openMenu(void* tool, bool asObject = true);
    void unpick();
    void clear_selection();
    void historyUpdate();
    void historyPop();
    void historyPopFront();
    void changeRotationMultiplierObjects(float multiplier);
    void LogInfo(QString text, int level); // level: a LogLevel
    void UpdateUIBrushSize();
    void UpdateUIBrushStrength();
    void trace_mode(bool v);
    void turntable(bool v);
    void reset_ui();
    void CopyTextToClipboard(std::string text);
    void OpenURL(std::string url);

public slots:
    void slotClosePopup();

private:
    Communicate();

    std::string message;
    float remainingTime = 0.0f;
    float messageDuration = 5.0f;
    std::atomic<bool> quiet{false};
};
