#pragma once

// tav::AssetManager: the asset library, the folders whose OBJ meshes the tools list offers, with a
// thumbnail for each mesh that has one ("<name up to its first dot>_thumb.jpg" beside it). Folders
// are scanned recursively, the first time on a background task over the folders of the settings
// file; the settings file keeps the folder list. The three lists are read and changed under the
// asset mutex only; a scan takes it once per file, so the tools list can draw between two files.

#include "Memory/Shared.h"
#include "Memory/Singleton.h"

#include <QFileInfo>
#include <QFuture>
#include <QMutex>
#include <QString>

#include <atomic>
#include <deque>
#include <string>

namespace tav {

class Texture2D;

// The thumbnail of an asset: beside it, its name up to the first dot followed by "_thumb.jpg".
QString thumbnailFileName(const QFileInfo& file);

class AssetManager : public Singleton<AssetManager> {
    friend class Singleton<AssetManager>;

public:
    // Stops the first scan and waits for it.
    ~AssetManager() override;

    // Scans the folders on a background task (the first scan: one is made at construction, over a
    // copy of the settings' folders). A scan still running is waited for first.
    void startFirstScan(const std::deque<std::string>& folders);
    void waitForFirstScan();

    // Adds the folder (as a clean absolute path) and lists its OBJ files, unless a known folder
    // covers it (is it, or holds it); a new folder that holds known ones takes the place of the
    // first and the others go. With save the settings file keeps the new list.
    void scanFolder(const QString& folder, bool save);
    // The settings' folder list becomes this one, and the settings file is written.
    void storeFolders();
    // Forgets every folder, file and thumbnail; the settings file keeps none.
    void clear();
    // Scans the known folders again from nothing: files gone from disk go, new thumbnails show.
    void refresh();
    // The thumbnail of the listed file is read again from its file; nothing for a file not listed.
    void reloadThumbnail(const QFileInfo& file);

    QMutex mutex;
    std::deque<QString> folders;
    std::deque<QFileInfo> files;
    // One per file, at the same place; empty for a file without thumbnail.
    std::deque<Shared<Texture2D>> thumbnails;

private:
    AssetManager();

    QFuture<void> firstScan;
    std::atomic<bool> stopping{false};
};

} // namespace tav
