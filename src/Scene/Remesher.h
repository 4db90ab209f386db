#pragma once

// The bridge to Instant Meshes, an external retopology program the user installs: a tool's mesh is
// written to "vandrelis_in.obj" in the data folder, the program at the settings' remesher path
// runs on it, and the "vandrelis_out.obj" it leaves there is read back as a new mesh. The program
// is started directly with its arguments as a list (no shell), so spaces or quotes in the paths
// reach it unchanged. GUI thread; it blocks until the program ends or the time-out passes.

namespace tav {

class Mesh;
class Tool;

// How long the program may run: a batch run, and an interactive session of the user.
constexpr int REMESH_AUTOMATIC_TIMEOUT_MS = 30 * 60 * 1000;
constexpr int REMESH_MANUAL_TIMEOUT_MS = 4 * 60 * 60 * 1000;

// automatic runs the program in batch mode ("-b -o <output> <input>"); otherwise it opens the
// input for the user ("<input>"), who saves the result to the output path. The answer is a new mesh
// (data type 0, owned by the caller) with the source mesh's normalisation; null, leaving the tool as
// it was, when the tool has no mesh geometry, or, with an error in the log, when the input cannot be
// written, the program cannot start, fails, crashes, outlasts the time-out (0: the mode's default)
// or leaves no usable output. An output left by an earlier run is never read.
Mesh* remeshWithInstantMeshes(Tool* tool, bool automatic, int timeoutMilliseconds = 0);

} // namespace tav
