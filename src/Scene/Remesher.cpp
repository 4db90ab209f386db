/*
 * Sends a tool's mesh through an external program and brings the answer back as a new mesh.
 * remeshWithInstantMeshes clears any earlier output, exports the input, runs the program and then
 * reads the result, in that order, and a step that fails ends the job with null. The steps are
 * linked only by two fixed file names in the data folder, so two runs sharing that folder must not
 * overlap.
 */
#include "Scene/Remesher.h"

#include "Communicate.h"
#include "DataFolder.h"
#include "Scene/Base/Settings.h"
#include "Scene/Elements/ElementMeshCache.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/ToolTree/Tool.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace tav {

namespace {

// Waiting for the program to start, and for it to go after it was killed.
constexpr int START_TIMEOUT_MS = 30 * 1000;
constexpr int KILL_TIMEOUT_MS = 10 * 1000;

void report(const QString& message) { Communicate::instance().log(message, Communicate::Error); }

// True when the program ran to its end with exit code 0; otherwise reports why not.
bool runRemesher(const QStringList& arguments, int timeout)
{
    QProcess process;
    process.setProgram(QString::fromStdString(instantMeshesPath));
    process.setArguments(arguments);
    // Nobody reads its output: a full pipe must not stop it.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(START_TIMEOUT_MS)) {
        report("Instant Meshes finished with error.");
        return false;
    }
    if (!process.waitForFinished(timeout)) {
        process.kill();
        // kill only asks for the end; this wait lets the process go before its QProcess is
        // destroyed at the return.
        process.waitForFinished(KILL_TIMEOUT_MS);
        report(QString("Instant Meshes did not finish within %1 minutes and was stopped.").arg(timeout / 60000.0));
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        report("Instant Meshes finished with error.");
        return false;
    }
    return true;
}

// The result read from the output file, or null with the reason reported.
Mesh* readResult(const QString& output, const Mesh& source)
{
    if (!QFile::exists(output)) {
        report("Cannot find output from Instant Meshes.");
        return nullptr;
    }
    // Held by the unique_ptr so that the early returns free a half-read mesh; release hands it to
    // the caller.
    auto result = std::make_unique<Mesh>(0);
    if (!result->readObj(output.toStdString(), true)) {
        report("Cannot find output from Instant Meshes.");
        return nullptr;
    }
    if (result->invalid || result->isEmpty()) {
        report("Cannot import non-manifold mesh.");
        return nullptr;
    }
    result->normOffset = source.normOffset;
    result->normScale = source.normScale;
    return result.release();
}

} // namespace

Mesh* remeshWithInstantMeshes(Tool* tool, bool automatic, int timeoutMilliseconds)
{
    if (!tool)
        return nullptr;
    const Shared<Element> element = tool->elementHandle;
    if (!element.object)
        return nullptr;
    ElementMeshCache meshes;
    const Mesh* source = meshes.meshOf(element.object);
    if (!source)
        return nullptr;

    const QString input = QString::fromStdString(dataFolder + "vandrelis_in.obj");
    const QString output = QString::fromStdString(dataFolder + "vandrelis_out.obj");
    // In an interactive session the user may close the program without saving, and it may still
    // exit with 0; with the old file gone, readResult's existence test catches that.
    if (QFile::exists(output) && !QFile::remove(output)) {
        report("Cannot remove the earlier output of Instant Meshes: " + output);
        return nullptr;
    }
    if (!source->exportObj(input.toStdString()))
        return nullptr;
    const QStringList arguments = automatic ? QStringList{"-b", "-o", output, input} : QStringList{input};
    // A negative value also takes the default, so QProcess never gets -1, which would wait for
    // ever; 0 in batch mode gives 1800000 ms.
    const int timeout = timeoutMilliseconds > 0 ? timeoutMilliseconds
                                                : (automatic ? REMESH_AUTOMATIC_TIMEOUT_MS : REMESH_MANUAL_TIMEOUT_MS);
    if (!runRemesher(arguments, timeout))
        return nullptr;
    return readResult(output, *source);
}

} // namespace tav
