// The main window's shader-layer slots: a layer of one of the four groups loaded from (in the
// background) or saved to an XML or GLSL file, removed, moved one place or duplicated next to
// itself. The GUI names the
// layer by its group and its place in it; a place outside the group changes nothing.

#include "MainWindow/mainwindow.h"

#include "BackgroundTasks.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "Scene/Base/Settings.h"
#include "SettingsFile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>
#include <string>
#include <utility>

namespace {

const char* const SHADER_LAYER_FILTER = "All (*.xml *.glsl);;Shader Layer (*.xml);;GLSL (*.glsl)";

// The group of a layer that exists, or null.
tav::ShaderLayerGroup* groupHolding(int index, int group)
{
    if (group < 0 || group >= tav::Rendering::GROUPS)
        return nullptr;
    tav::ShaderLayerGroup& layers = tav::Rendering::instance().shaderLayerGroup(group);
    return index >= 0 && size_t(index) < layers.size() ? &layers : nullptr;
}

// The folder the dialogs of the group start in: the two last groups share one.
std::string& groupFolder(int group)
{
    switch (group) {
    case tav::Rendering::PRE_SCENE: return preShadersPath;
    case tav::Rendering::POST_SCENE: return postShadersPath;
    default: return finalShadersPath;
    }
}

// The chosen file's folder becomes the group's, and the settings file says so at once.
void keepGroupFolder(int group, const QString& file)
{
    groupFolder(group) = QFileInfo(file).path().toStdString();
    saveSettings();
}

// A new layer at `at` that copies the layer at `source` (counted after the insertion).
void insertLayerCopy(tav::ShaderLayerGroup& layers, size_t at, size_t source)
{
    const Shared<tav::ShaderLayer> copy(new tav::ShaderLayer(QString()));
    layers.insert(layers.begin() + long(at), copy);
    copy.object->copyFrom(layers[source]);
}

} // namespace

void MainWindow::ShaderLayerLoad(int ActiveShaderLayer, int ActiveShaderLayerType)
{
    tav::ShaderLayerGroup* layers = groupHolding(ActiveShaderLayer, ActiveShaderLayerType);
    if (!layers)
        return;
    const tav::ShaderLayer* layer = (*layers)[size_t(ActiveShaderLayer)].object;
    const QString name = QFileDialog::getOpenFileName(
        this, "Open Shader Layer", QString::fromStdString(groupFolder(ActiveShaderLayerType)), SHADER_LAYER_FILTER);
    // A pipe or a device chosen here is refused by the reader, with its reason in the log.
    if (name.isEmpty())
        return;
    keepGroupFolder(ActiveShaderLayerType, name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix != "xml" && suffix != "glsl")
        return;
    auto record = std::make_unique<ShaderCodeFileResult>();
    record->kind = suffix == "xml" ? ShaderCodeFileResult::LayerXML : ShaderCodeFileResult::LayerGLSL;
    record->path = name.toStdString();
    record->group = ActiveShaderLayerType;
    record->layer = layer;
    startShaderCodeRead(std::move(record));
}

void MainWindow::ShaderLayerSave(int ActiveShaderLayer, int ActiveShaderLayerType)
{
    tav::ShaderLayerGroup* layers = groupHolding(ActiveShaderLayer, ActiveShaderLayerType);
    if (!layers)
        return;
    const Shared<tav::ShaderLayer> layer = (*layers)[size_t(ActiveShaderLayer)];
    QString name = QFileDialog::getSaveFileName(
        this, "Save Shader Layer", QString::fromStdString(groupFolder(ActiveShaderLayerType)), SHADER_LAYER_FILTER);
    if (name.isEmpty())
        return;
    keepGroupFolder(ActiveShaderLayerType, name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "glsl") {
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
            file.write(layer.object->code.toUtf8());
        return;
    }
    if (suffix != "xml")
        name += ".xml";
    runShowingProblems([&] { layer.object->saveXML(name.toStdString()); });
}

void MainWindow::ShaderLayerDelete(int ActiveShaderLayer, int ActiveShaderLayerType)
{
    if (tav::ShaderLayerGroup* layers = groupHolding(ActiveShaderLayer, ActiveShaderLayerType))
        layers->erase(layers->begin() + ActiveShaderLayer);
}

void MainWindow::ShaderLayerMoveUp(int ActiveShaderLayer, int ActiveShaderLayerType, bool Duplicate)
{
    tav::ShaderLayerGroup* layers = groupHolding(ActiveShaderLayer, ActiveShaderLayerType);
    if (!layers)
        return;
    const size_t index = size_t(ActiveShaderLayer);
    if (Duplicate)
        insertLayerCopy(*layers, index, index + 1);
    else if (index >= 1)
        std::swap((*layers)[index - 1], (*layers)[index]);
}

void MainWindow::ShaderLayerMoveDown(int ActiveShaderLayer, int ActiveShaderLayerType, bool Duplicate)
{
    tav::ShaderLayerGroup* layers = groupHolding(ActiveShaderLayer, ActiveShaderLayerType);
    if (!layers)
        return;
    const size_t index = size_t(ActiveShaderLayer);
    if (Duplicate)
        insertLayerCopy(*layers, index + 1, index);
    else if (index + 1 < layers->size())
        std::swap((*layers)[index], (*layers)[index + 1]);
}
