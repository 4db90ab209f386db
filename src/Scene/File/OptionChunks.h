#pragma once

// The option chunks the scene writer emits, in file order, each with the writer of its payload.
// Where the owning subsystem keeps no state of its own yet, its chunk carries that subsystem's
// initial settings, so that readers of the file find a well-formed payload.

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace tav {

class Scene;
class Tool;
struct ViewCamera;

// The payload of each chunk: the view and render options record (UI::writeOptions); the view
// camera (the scene's centre and radius, then the camera's position, orientation and scale); the
// render settings (the two shader switches, the shader mouse mode and position, then one record per
// shader-layer group); the user shader includes; the camera animation; the physics chunk (the
// exclusion pairs, by the written tools' places in the file, then the physics options).
struct OptionChunkWriter {
    uint32_t tag;
    void (*write)(const Scene& scene, const std::vector<Tool*>& writtenTools, std::ostream& out);
};

extern const std::array<OptionChunkWriter, 6> OPTION_CHUNK_WRITERS;

// The finishing step of a load, on the GUI thread once the load task has ended: rebuilds the
// shader-layer groups from the render-settings chunk the reader kept (appending them to the current
// ones with `append`) and drops the kept bytes. True when the file had no such chunk or it was read
// whole; a damaged one is reported and keeps what was read before the damage.
bool applyLoadedRenderSettings(bool append);

// The other parts of that finishing step, each from the chunk the reader kept and nothing without
// one; the kept bytes stay until the step closes them all.
// The view and render options.
void applyLoadedViewOptions();
// The scene's bounding sphere, and the camera's place, turn and scale when a camera is given; a
// yaw-pitch camera takes its angles from the turn, the pitch clamped, and is rebuilt from them.
// False for a chunk cut short or holding a value that is not finite, which changes nothing.
bool applyLoadedViewCamera(Scene& scene, ViewCamera* camera);
// The collision exclusions between the loaded tools (in file order, toolsInFileOrder) and the
// simulation speed, gravity and ground, from the files that hold them.
void applyLoadedPhysics(const std::vector<Tool*>& loadedTools);
// The camera keys and their playback state (Animation::read).
void applyLoadedAnimation(bool append);
// The common includes of the chunk the reader kept, after the current ones when appending (else in
// their place); then every include entry recorded while reading (IncludeRefTable) is renamed to
// its common's new place and made one of its users. An entry naming a common the file does not
// hold is left as it is, with a warning. The tables are empty afterwards, also without a chunk.
void restoreCommonIncludes(bool append);

} // namespace tav
