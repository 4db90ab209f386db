/*
 * Translates between paths in memory and paths in a scene file, and settles the name a save goes
 * to. Stored paths come in through resolveRelativeFilePath and go out through storedFilePath; the
 * base file is an argument of both, so neither reads the globals here.
 */
#include "Scene/File/Records/SceneFilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace tav {

std::string gSceneFilePath;
std::string gLoadingScenePath;

namespace {

bool isResource(const std::string& path) { return !path.empty() && path.front() == ':'; }

// The canonical path of an existing file inside `folder` (itself canonical), else empty.
QString fileInside(const QString& folder, const QString& candidate)
{
    const QFileInfo info(candidate);
    if (folder.isEmpty() || !info.isFile())
        return QString();
    const QString canonical = info.canonicalFilePath();
    // The added slash keeps /work/scene2/a.png from counting as inside /work/scene; a root folder
    // already ends in one.
    const QString prefix = folder.endsWith('/') ? folder : folder + '/';
    return canonical.startsWith(prefix) ? canonical : QString();
}

} // namespace

std::string resolveRelativeFilePath(const std::string& path, const std::string& baseFile)
{
    if (path.empty() || isResource(path))
        return path;
    const QString stored = QString::fromStdString(path);
    const QDir folder = QFileInfo(QString::fromStdString(baseFile)).absoluteDir();
    const QString canonicalFolder = folder.canonicalPath();
    QString found = fileInside(canonicalFolder, folder.absoluteFilePath(stored));
    // The second try drops the folders: textures/wood.png is looked for as wood.png beside the
    // base file.
    if (found.isEmpty())
        found = fileInside(canonicalFolder, folder.filePath(QFileInfo(stored).fileName()));
    return found.toStdString();
}

std::string storedFilePath(const std::string& path, const std::string& sceneFile)
{
    if (path.empty() || isResource(path))
        return path;
    const QDir folder = QFileInfo(QString::fromStdString(sceneFile)).absoluteDir();
    return folder.relativeFilePath(QString::fromStdString(path)).toStdString();
}

SaveTarget saveTargetForPath(const std::string& requested)
{
    const QString path = QString::fromStdString(requested);
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot).toLower();
    SaveTarget target;
    target.isObj = extension == ".obj";
    if (extension == ".tvs" || target.isObj) {
        target.path = requested;
        return target;
    }
    // Cuts at the dot within the file name only: /a.b/scene.txt keeps 14 - 9 + 5 = 10 characters
    // and becomes /a.b/scene.tvs.
    const QString stem = path.left(path.size() - fileName.size() + (dot < 0 ? fileName.size() : dot));
    target.path = (stem + ".tvs").toStdString();
    return target;
}

} // namespace tav
