#pragma once

// tav::Scene: the owner of the scene tree. The program-wide scene is the singleton; a background
// load builds a second, detached instance as its target (SceneReader.h) and the finishing step on
// the GUI thread moves or appends its content into the singleton.
//
// Each frame the scene instance lists are refilled from the root; the picking queries resolve the
// instance ids read back from the id buffer against them. Instance ids are one-based: id k names
// row k - 1 of the scene instance lists, 0 names nothing.
//
// Contents
//   - the tree, its walks and links                  (Scene.cpp)
//   - instance lists and picking queries             (SceneInstances.cpp)
//   - tree edits, each one history step              (SceneTreeEdits.cpp)
//   - physics hooks                                  (ScenePhysicsHooks.cpp)

#include "Math/Box.h"
#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "Memory/Singleton.h"
#include "Scene/Tools/Tools.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

class Element;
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
    // tool of one depth before the next depth, children in child order. Nothing for null.
    static void forEachTool(Tool* start, const std::function<void(Tool*)>& fn);
    // True when the file can be opened for reading (a folder cannot).
    static bool fileExists(const std::string& path);

    // Empties the scene with the history's recording suspended: resets the pick state, empties both
    // instance lists, destroys the root and, unless noRoot, creates a fresh empty one. Sets the
    // changed flag.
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

    // ---- instance lists (SceneInstances.cpp) -------------------------------------------------
    // Refills the scene instance lists from the root and sorts them by the render settings' show
    // options; clearToolbox also empties the toolbox instance lists. `released` tells that a mouse
    // button went up in this frame; it is kept in rebuiltOnRelease for the collection of the
    // toolbox instances.
    void rebuildInstances(bool clearToolbox, bool released = false);
    // Empties the toolbox instance lists.
    void clearInstanceLists();
    // Appends to the toolbox instance lists the rows of tool placed by placement and each transform
    // onto the pick target of mode: 1 (or nothing picked) none, 2 the picked top instance, 3 the
    // picked instance; with allLinked onto the picked tool's selected ring as well. Other modes do
    // nothing.
    void collectPickedToolInstances(Tool* tool, const mat34& placement, const std::vector<mat34>& transforms, int mode,
                                    bool allLinked);

    // 0 for the root, else the id of the tool's first instance. A tool without instance is a
    // programming error.
    int32_t toolIndex(const Tool* tool) const;
    // The tools of the instance and of its ancestor instances with their world transforms as the
    // tools adjust them, from the highest ancestor reached down to the instance: at most maxLevels,
    // ending early at a top-level instance. Empty and false for an invalid id.
    bool instanceChain(int32_t id, std::deque<Tool*>& tools, std::deque<mat34>& transforms, int maxLevels) const;
    // Appends the tool of the instance (the root for id 0), with links its selected ring members
    // (with sameParent those sharing its parent) instead, each followed by its descendants when
    // withChildren; a tool reached twice that way is listed at its first place only. An id naming
    // no instance is a programming error.
    void collectInstanceTools(std::vector<Tool*>& out, int32_t id, bool links, bool sameParent,
                              bool withChildren) const;
    // The tool and world transform of the instance's parent instance (the instance itself when it is
    // top-level). Null, identity and false for an invalid id.
    bool parentOfInstance(int32_t id, Tool*& outTool, mat34& outTransform) const;
    // The id of the instance's parent instance (its own for a top-level one); 0 for an invalid id.
    int32_t parentInstanceId(int32_t id) const;
    // Clears the picked tool and top tool; for a valid id stores the instance, its tool, its top
    // instance and that one's tool. False for an invalid id.
    bool setPickedInstance(int32_t id);
    // The tools and world transforms of the instance, its parent instance and its top instance;
    // with store the pick state is reset and then set to them. Null tools, identities and false for
    // an invalid id.
    bool pickInstance(int32_t id, Tool*& outTopTool, Tool*& outParentTool, Tool*& outTool, mat34& outTopTransform,
                      mat34& outParentTransform, mat34& outTransform, bool store);
    // Appends, in instance order, every listed tool whose element is the given one, and for a snake
    // its item when that carries it. True when anything was appended.
    bool findToolsUsingElement(const Element* element, std::vector<Tool*>& out) const;

    // ---- tree edits (SceneTreeEdits.cpp) ------------------------------------------------------
    // The history group "Change Parent": the tool goes under newParent (the root for null or for
    // the tool itself) and keeps its place in the world. A new parent below the tool first moves
    // under the root, keeping its own place, so no cycle arises.
    void changeParent(Tool* tool, Tool* newParent);
    // The history group "Replace Object": a plain tool carrying the element takes the tool's
    // place: its transform, pivot, material and attributes, its children (in their order), and its
    // parent, or its role as a tool item's item. The old tool is deleted. Answers the new tool.
    Tool* replaceObject(Tool* tool, const Shared<Element>& element);
    // One copy of the tool's subtree per pivot, in list order, placed by transform and that pivot
    // and added under parent; SDF copies join the parent's SDF group. Sets `changed`. Empty for no
    // tool.
    std::vector<Tool*> addToolCopies(Tool* parent, Tool* tool, const mat34& transform,
                                     const std::vector<mat34>& pivots);
    // addToolCopies under every member of the pick target's link group (selectedLinks with links
    // and sameParent): the root for mode 1 or an invalid pick id, the picked instance's top tool
    // for mode 2, the picked tool for mode 3; no copies for another mode. Appends the new tools to
    // result and answers it.
    std::vector<Tool*>& addToolCopiesAtPick(std::vector<Tool*>& result, int32_t pickId, Tool* tool,
                                            const mat34& transform, const std::vector<mat34>& pivots, int mode,
                                            bool links, bool sameParent);
    // Moves the top-level tools of a loaded scene under this root, in order, one "Change Parent"
    // step each (which also records the tool's arrival, so that undoing it leaves the tool to its
    // command), and destroys the loaded scene.
    bool adoptLoadedTools(std::unique_ptr<Scene> loaded);

    // ---- physics hooks (ScenePhysicsHooks.cpp) -------------------------------------------------
    // The history group "Physics Start Transforms": every rigid body and constraint end makes its
    // placement its start.
    void setPhysicsStartTransforms();
    // Every rigid body and constraint end goes back to its start placement without its engine
    // object, simulated cloth back to its reference shape; the exclusions are applied again.
    void resetPhysics();
    // Every rigid body's engine body stops.
    void stopRigidBodies();
    // The frame's physics step: collects the bodies, applies gravity, exclusions and the ground;
    // while the simulation runs, steps the world by dt and lets the tools follow it.
    void stepPhysics(double dt);

    // Before a save: every element carried by the toolbox entries' tools and the tools under the
    // root copies its GPU-held state back into memory, and so does every shader layer's own output.
    void downloadGpuData();

    // Saves by the extension of the path (compared case-blind): ".tvs" writes the native scene
    // file (SceneWriter.h), ".obj" exports the tree under the root as OBJ objects (ObjExport.h);
    // any other extension, or none, returns false and writes nothing. False when the save failed.
    bool saveScene(const std::string& path);

    // Set by the instance rebuild when a listed tool is a curve object.
    bool curveObjects = false;
    // The last instance rebuild ran in a frame in which a mouse button went up.
    bool rebuiltOnRelease = false;
    // The scene's bounding sphere; the view normalises world positions as (p - centre) / radius.
    dvec3 centre;
    double radius = 1.0;
    // Top of the scene tree; null before the first clearScene(false) and after clearScene(true).
    std::unique_ptr<Root> root;
    // The instances of every tool under the root, refilled every frame.
    InstanceLists sceneInstances;
    // The instances of a toolbox tool being placed onto a picked object.
    InstanceLists toolboxInstances;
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
    // Row of a one-based id, or -1 when it names no instance.
    int32_t rowOfId(int32_t id) const;
};

// Refreshes the scene's bounding sphere from the boxes of all its instances in world space: centre
// the box centre, radius half the box diagonal times factor. A scene without anything to bound gets
// centre 0, radius factor and the cube of half-size factor. With recentre the root's children and
// the main view's light are moved by minus the centre, which becomes 0, and the answer is the cube
// of half-size radius. Answers the box, also stored in outBox. Records no undo command.
Box computeSceneBounds(Scene& scene, Box& outBox, double factor, bool recentre);

} // namespace tav
