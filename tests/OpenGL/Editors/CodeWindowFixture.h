#pragma once

// The GUI frames of the code-window tests: a headless GUI context over the shared OpenGL context
// (the toolbar's icons are textures), the text a frame drew, and items found by their identity
// where the frame placed them.

#include "Support/GLGuiFrameFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

namespace tav::test {

class CodeWindowTest : public GLGuiFrameTest {
protected:
    // A frame of the panel at `panelSize`: by default too small to cover the windows the body begins.
    void windowFrame(const std::function<void()>& body) { frame(body, panelSize); }

    // The text the frame drew, as the GUI's log collects it. The log stops at the end of the first
    // window that ends, so the body draws one window (or none, drawing into the panel). Logging
    // opens no tree node or header.
    std::string drawnText(const std::function<void()>& body)
    {
        const QString path = QDir(logFolder.path()).filePath("drawn.txt");
        QFile::remove(path);
        const QByteArray name = path.toLocal8Bit();
        windowFrame([&] {
            ImGui::LogToFile(0, name.constData());
            body();
            ImGui::LogFinish();
        });
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    // A left click at the point: one frame pressed, one released.
    void clickAt(ImVec2 point, const std::function<void()>& body)
    {
        pointer = point;
        down = true;
        windowFrame(body);
        down = false;
        windowFrame(body);
    }

    // Where the item of `label`, in the window whose identity stack tops at `seed`, lies: the pointer
    // sweeps the area in steps until the frame finds the item hovered. (-1, -1) when it is not found.
    ImVec2 findItem(const char* label, ImGuiID seed, ImRect area, const std::function<void()>& body)
    {
        const ImGuiID id = ImHashStr(label, 0, seed);
        for (float y = area.Min.y + 1; y < area.Max.y; y += 3)
            for (float x = area.Min.x + 2; x < area.Max.x; x += 12) {
                pointer = ImVec2(x, y);
                windowFrame(body);
                if (ImGui::GetCurrentContext()->HoveredId == id)
                    return pointer;
            }
        return ImVec2(-1, -1);
    }

    static ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }

    ImVec2 panelSize = ImVec2(1, 1);
    QTemporaryDir logFolder;
};

} // namespace tav::test
