// The main window's import slots: sound files for the sound manager, texture images preloaded into
// the texture cache, and the asset library's folders.

#include "MainWindow/mainwindow.h"

#include "AssetManager.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/Base/Settings.h"
#include "Scene/Base/Sound.h"
#include "SettingsFile.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const char* const SOUNDS_FILTER = "All (*.wav)";
const char* const TEXTURES_FILTER = "All (*.png *.jpg *.gif)";

void keepImportFolder(std::string& folder, const QString& file)
{
    folder = QFileInfo(file).path().toStdString();
    saveSettings();
}

} // namespace

void MainWindow::SoundsOpen()
{
    // No sound plays while the dialog is open.
    tav::SoundManager& sounds = tav::SoundManager::instance();
    sounds.pauseEngine();
    const QStringList names =
        QFileDialog::getOpenFileNames(this, "Add Sounds", QString::fromStdString(soundsPath), SOUNDS_FILTER);
    if (!names.isEmpty()) {
        keepImportFolder(soundsPath, names.front());
        for (const QString& name : names)
            sounds.soundTable.insert(name.toStdString());
    }
    sounds.resumeEngine();
}

void MainWindow::TexturesOpen()
{
    const QStringList names =
        QFileDialog::getOpenFileNames(this, "Add Textures", QString::fromStdString(texturesPath), TEXTURES_FILTER);
    if (names.isEmpty())
        return;
    keepImportFolder(texturesPath, names.front());
    // The cache keeps each texture; the handle is not needed here.
    for (const QString& name : names)
        tav::TextureManager::instance().get(name.toStdString(), GL_REPEAT, GL_LINEAR);
}

void MainWindow::AddAssets()
{
    QFileDialog dialog(this, "Add Assets");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, false);
    if (dialog.exec() == QDialog::Accepted)
        tav::AssetManager::instance().scanFolder(dialog.directory().absolutePath(), true);
}

void MainWindow::RefreshAssets() { tav::AssetManager::instance().refresh(); }

void MainWindow::ClearAssets() { tav::AssetManager::instance().clear(); }
