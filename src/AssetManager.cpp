/*
 * Collects the OBJ files below a set of folders and pairs each with its thumbnail by index. Every
 * scan goes through scanFolder, which first merges the folder into the known ones and then walks
 * the disk, taking the mutex anew for each listed file. The first scan does this on a pool thread
 * without saving, while refresh empties the lists and scans each remembered folder again. Changes
 * to the folder list reach the settings through storeFolders.
 */
#include "AssetManager.h"

#include "OpenGL/Device/Texture2D.h"
#include "Scene/Base/Settings.h"
#include "SettingsFile.h"

#include <QDir>
#include <QDirIterator>
#include <QMutexLocker>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace tav {

namespace {

QString cleanAbsolutePath(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

// The folder is the other one or holds it; compared as paths, so /d/A does not cover /d/AB.
bool folderCovers(const QString& folder, const QString& other)
{
    const QString a = cleanAbsolutePath(folder);
    const QString b = cleanAbsolutePath(other);
    // The separator is added only if absent: the root is already "/", and "//" would match no
    // clean path.
    return a == b || b.startsWith(a.endsWith('/') ? a : a + '/');
}

Shared<Texture2D> assetThumbnail(const QFileInfo& file)
{
    const QString thumbnail = thumbnailFileName(file);
    if (!QFileInfo(thumbnail).isFile())
        return Shared<Texture2D>();
    return Shared<Texture2D>(new Texture2D(thumbnail.toStdString(), true, GL_CLAMP_TO_EDGE, GL_LINEAR));
}

} // namespace

// Since the name stops at the first dot, "rock.a.obj" and "rock.b.obj" share "rock_thumb.jpg".
QString thumbnailFileName(const QFileInfo& file) { return file.absolutePath() + "/" + file.baseName() + "_thumb.jpg"; }

AssetManager::AssetManager() { startFirstScan(assetFolders); }

AssetManager::~AssetManager()
{
    // Raised before the wait so that the walk ends early. The task uses this object, so it must
    // finish before the members go.
    stopping = true;
    waitForFirstScan();
}

void AssetManager::startFirstScan(const std::deque<std::string>& list)
{
    // The wait comes before the flag is lowered, so a scan told to stop cannot resume.
    waitForFirstScan();
    stopping = false;
    // The list is captured by value because storeFolders can rewrite the settings' list while the
    // task runs.
    firstScan = QtConcurrent::run(QThreadPool::globalInstance(), [this, list] {
        for (const std::string& folder : list) {
            if (stopping)
                return;
            scanFolder(QString::fromStdString(folder), false);
        }
    });
}

void AssetManager::waitForFirstScan() { firstScan.waitForFinished(); }

void AssetManager::scanFolder(const QString& folder, bool save)
{
    const QString path = cleanAbsolutePath(folder);
    {
        const QMutexLocker lock(&mutex);
        for (const QString& known : folders)
            if (folderCovers(known, path))
                return;
        // Scanning /d with /d/A, /e and /d/B known leaves /d and /e.
        const auto held = std::find_if(folders.begin(), folders.end(),
                                       [&path](const QString& known) { return folderCovers(path, known); });
        if (held == folders.end()) {
            folders.push_back(path);
        } else {
            *held = path;
            // The search starts after the replaced entry, since the new path covers itself and
            // would be erased too.
            folders.erase(std::remove_if(std::next(held), folders.end(),
                                         [&path](const QString& known) { return folderCovers(path, known); }),
                          folders.end());
        }
    }
    QDirIterator walk(path, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext() && !stopping) {
        walk.next();
        const QFileInfo file = walk.fileInfo();
        if (file.fileName().isEmpty() || file.suffix().toLower() != "obj")
            continue;
        // The image is read before the mutex is taken, so readers of the lists do not wait for the
        // disk.
        const Shared<Texture2D> thumbnail = assetThumbnail(file);
        const QMutexLocker lock(&mutex);
        // A folder that replaced known ones meets their files again; those stay listed once.
        if (std::find(files.begin(), files.end(), file) != files.end())
            continue;
        // Both lists grow under the same lock, which keeps their indices matched.
        files.push_back(file);
        thumbnails.push_back(thumbnail);
    }
    // storeFolders locks the mutex itself, and a QMutex is not recursive by default, so no lock
    // may be held here.
    if (save)
        storeFolders();
}

void AssetManager::storeFolders()
{
    {
        const QMutexLocker lock(&mutex);
        assetFolders.clear();
        for (const QString& folder : folders)
            assetFolders.push_back(folder.toStdString());
    }
    saveSettings();
}

void AssetManager::clear()
{
    {
        const QMutexLocker lock(&mutex);
        thumbnails.clear();
        files.clear();
        folders.clear();
    }
    storeFolders();
}

void AssetManager::refresh()
{
    std::deque<QString> known;
    {
        const QMutexLocker lock(&mutex);
        // A copy is needed because clear empties the list, in the settings file too; each scan
        // then saves its folder back.
        known = folders;
    }
    clear();
    for (const QString& folder : known)
        scanFolder(folder, true);
}

void AssetManager::reloadThumbnail(const QFileInfo& file)
{
    // Held from the search to the assignment, so the index found still belongs to this file.
    const QMutexLocker lock(&mutex);
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] == file) {
            // Read like the scan reads them, so a reloaded thumbnail shows the same way up.
            thumbnails[i] = assetThumbnail(file);
            return;
        }
}

} // namespace tav
