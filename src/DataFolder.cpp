#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

std::string dataFolder;
std::string settingsFilePath;

std::string dataFolderFromLocation(const std::string& location)
{
    if (!location.empty() && location.back() == '/')
        return location;
    return location + "/";
}

void initDataFolder()
{
    // Without an application object Qt knows no application name and would answer the shared
    // data folder itself; the name keeps our files in a folder of their own.
    QCoreApplication::setApplicationName("Vandrelis");
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    dataFolder = dataFolderFromLocation(location.toUtf8().toStdString());
    settingsFilePath = dataFolder + "vandrelis.xml";
    QDir().mkpath(location);
}
