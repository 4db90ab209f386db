#pragma once

// The scene reader: turns a scene file into the content of a detached tav::Scene on the load
// worker. It builds the tools and elements, restores their links, repairs what a damaged file
// broke, destroys whatever nothing refers to, and leaves the option chunks pending
// (PendingPayloads.h) with the toolbox entries in toolBoxEntries, for the finishing step on the GUI
// thread.
//
// The scene file is outside input: a damaged file gets a log message and never a crash, a hang or
// an allocation beyond its own size.
//
// Contract: the history is off (the load task clears it on the GUI thread before it starts);
// loadScene never touches the history's state or the physics world — the physics chunk stays
// pending like the other option chunks. Loaded tools keep their stream index (their position in
// the file), so the physics payload's tool references can be resolved later.

#include <string>
#include <vector>

namespace tav {

class Scene;
class Tool;

enum class LoadResult {
    // The whole file was read.
    Loaded,
    // The file is truncated or damaged: everything read before the damage is in the target and
    // usable, the rest is lost. The caller keeps the scene but must not make the file the current
    // save target, so that a later save cannot overwrite what is still in it.
    Incomplete,
    // Nothing of the file was kept: it cannot be opened, its version is newer than this reader's,
    // or an element record of an unknown kind was met (then elementErrorFlag is set and the load
    // task may retry in the other record layout). The target holds no tool of the file.
    Failed,
};

// Reads the file into target, which must have a root. Logs "Loading '<path>' ...", the file
// version, the counts of what was loaded and of what was deleted, and every problem met.
LoadResult loadScene(Scene& target, const std::string& path);

// The tools of a scene just loaded, under its root and in the tool-box entries, each at its stream
// index (its place in the file); null where the file's record was not kept. For the physics
// chunk's references, before the tools move into the program's scene.
std::vector<Tool*> toolsInFileOrder(Scene& loaded);

} // namespace tav
