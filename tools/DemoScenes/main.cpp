// Writes the demo scenes of the start window into the folder given as the first argument, each
// built by its recipe through the scene model and saved with the scene writer, and beside them
// "demo_scenes.qrc", which lists them under ":/scenes/". Every scene is made in a process of its
// own (the program runs itself with "--recipe <index>"), so that no render setting, shader layer or
// include of one recipe carries over into the file of the next. Fails the build when a recipe
// logs an error or its file cannot be written. It runs without a display or GL context: nothing is
// drawn, so a recipe must not ask the renderer (the instance rebuild, say) about its scene.

#include "DemoSceneRecipe.h"

#include "Communicate.h"
#include "Scene/Scene.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The program's singletons live until exit; they are not leaks of this short run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const char* const RECIPE_FLAG = "--recipe";
const char* const QRC_NAME = "demo_scenes.qrc";

int writeOneScene(const DemoSceneRecipe& recipe, const QString& folder)
{
    const QString file = QDir(folder).filePath(QString::fromUtf8(recipe.path));
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        std::fprintf(stderr, "cannot make the folder of %s\n", qPrintable(file));
        return 1;
    }
    int errors = 0;
    QObject::connect(&Communicate::instance(), &Communicate::LogInfo, [&](const QString& text, int level) {
        std::fprintf(stderr, "%s: %s\n", recipe.path, qPrintable(text));
        if (level == Communicate::Error)
            ++errors;
    });
    tav::Scene& scene = tav::Scene::instance();
    scene.clearScene(false);
    recipe.build(scene);
    const bool written = scene.saveScene(file.toStdString());
    // The tools go before the program-wide registries they are listed in.
    scene.clearScene(true);
    if (!written)
        std::fprintf(stderr, "%s: the scene could not be written\n", recipe.path);
    return written && errors == 0 ? 0 : 1;
}

bool writeResourceList(const std::vector<DemoSceneRecipe>& recipes, const QString& folder)
{
    QFile qrc(QDir(folder).filePath(QRC_NAME));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/scenes\">\n";
    for (const DemoSceneRecipe& recipe : recipes) {
        const QString path = QString::fromUtf8(recipe.path).toHtmlEscaped();
        out << "    <file alias=\"" << path << "\">" << QDir(folder).filePath(path) << "</file>\n";
    }
    out << "  </qresource>\n</RCC>\n";
    out.flush();
    return qrc.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::vector<DemoSceneRecipe> recipes = allDemoSceneRecipes();
    if (argc == 4 && std::strcmp(argv[2], RECIPE_FLAG) == 0) {
        const size_t index = std::strtoul(argv[3], nullptr, 10);
        if (index >= recipes.size())
            return 2;
        return writeOneScene(recipes[index], QString::fromLocal8Bit(argv[1]));
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    int failed = 0;
    for (size_t i = 0; i < recipes.size(); ++i) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {folder, RECIPE_FLAG, QString::number(qulonglong(i))});
        const bool finished = process.waitForFinished(-1);
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "demo scene %s failed\n", recipes[i].path);
            ++failed;
        }
    }
    if (!writeResourceList(recipes, folder)) {
        std::fprintf(stderr, "cannot write %s\n", QRC_NAME);
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
