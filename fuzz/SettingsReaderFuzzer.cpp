// libFuzzer target over the settings reader: any bytes, read as the settings file, must change
// the settings or leave them, never crash, hang or leak.

#include "DataFolder.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Settings.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace {

tav::GLView view;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    settingsFilePath = QDir::tempPath().toStdString() + "/vandrelis-settings-fuzz-"
        + std::to_string(QCoreApplication::applicationPid()) + ".xml";
    tav::mainView = &view;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(settingsFilePath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    loadSettings();
    // The lists grow by what each file holds; every input starts from none.
    recentFiles.clear();
    assetFolders.clear();
    std::remove(settingsFilePath.c_str());
    return 0;
}
