#include "Support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace tav::test {

void prepareTestEnvironment()
{
    // Each test process has folders of its own: test processes run side by side, and the GUI
    // library writes and reads its settings file in the data folder while they do. Processes a
    // test starts (death tests, the program under test) share their parent's.
    static QByteArray home = qgetenv("VANDRELIS_TEST_HOME");
    if (home.isEmpty()) {
        static const QTemporaryDir folder(QDir::tempPath() + "/vandrelis-tests-XXXXXX");
        home = folder.path().toUtf8();
        qputenv("VANDRELIS_TEST_HOME", home);
    }
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    QDir().mkpath(QString::fromUtf8(home + "/runtime"));
    QFile::setPermissions(QString::fromUtf8(home + "/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("SDL_AUDIODRIVER", "dummy");
}

} // namespace tav::test
