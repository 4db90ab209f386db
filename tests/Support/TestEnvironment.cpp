#include "Support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace tav::test {

void prepareTestEnvironment()
{
    const QByteArray home = QDir::tempPath().toUtf8() + "/vandrelis-tests";
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    QDir().mkpath(QString::fromUtf8(home + "/runtime"));
    QFile::setPermissions(QString::fromUtf8(home + "/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("SDL_AUDIODRIVER", "dummy");
}

} // namespace tav::test
