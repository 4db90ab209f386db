#pragma once

// tav::Scene: the owner of the scene tree. The program-wide scene is the singleton; a background
// load builds a second, detached instance as its target (SceneReader.h) and the finishing step on
// the GUI thread moves or appends its content into the singleton.
//
// The instance lists, the picking queries built on them and the scene bounds come with the tool
// instance lists; the tree edits and physics hooks with their own operations.

#include "Math/Vector.h"
#include "Memory/Singleton.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace tav {

class History;
class Root;
class Tool;

class Scene : public Singleton<Scene> {
public:
    // An empty scene without root; clearScene(false) gives it one.
    Scene();
    // clearScene(true): destroys the root and every tool below it.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Calls fn on start and every tool below it, breadth first: a tool before its children, every
    // tool of one depth before the next depth, children in child order.
    static void forEachTool(Tool* start, const std::function<void(Tool*)>& fn);
    // True when the file can be opened for reading (a folder cannot).
    static bool fileExists(const std::string& path);

    // Empties the scene with the history's recording suspended: resets the pick state, destroys
    // the root and, unless noRoot, creates a fresh empty one. Sets the changed flag.
    History& clearScene(bool noRoot);

    // The selected members of the tool's link ring, starting at the tool; with sameKind only those
    // of the tool's type.
    static std::deque<Tool*> linkedTools(Tool* tool, bool sameKind);
    // linkedTools when links is set, else the tool alone.
    static std::deque<Tool*> linkedToolsOrSelf(bool links, Tool* tool, bool sameKind);

    // Sets the animation time and passes it down the whole tree.
    void advanceTime(double t);

    // Empties the tool map and refills it from the root's tree (the root itself is not entered).
    void recollectTools();
    // Before a save: every element carried by the toolbox entries' tools and the tools under the
    // root copies its GPU-held state back into memory.
    void downloadGpuData();

    // Saves by the extension of the path (compared case-blind): ".tvs" writes the native scene
    // file (SceneWriter.h); any other extension, or none, returns false and writes nothing (the
    // OBJ export comes with the OBJ files). False when the native save failed.
    bool saveScene(const std::string& path);

    // Set by the instance rebuild when a listed tool is a curve object.
    bool curveObjects = false;
    // The scene's bounding sphere; the view normalises world positions as (p - centre) / radius.
    dvec3 centre;
    double radius = 1.0;
    // Top of the scene tree; null before the first clearScene(false) and after clearScene(true).
    std::unique_ptr<Root> root;
    // Tool id to tool, filled by the tools' registerIds.
    std::unordered_map<int32_t, Tool*> toolMap;
    // Set whenever the tree is recreated, grown by tool copies, or loaded.
    bool changed = true;
    // The tools and zero-based instance indices of the last pick: its top instance, its parent
    // instance and the picked instance itself.
    Tool* pickedTopTool = nullptr;
    Tool* pickedParentTool = nullptr;
    Tool* pickedTool = nullptr;
    int32_t pickedTopInstance = 0;
    int32_t pickedParentInstance = 0;
    int32_t pickedInstance = 0;

private:
    void resetPick();
};

} // namespace tav
