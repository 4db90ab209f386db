#pragma once

// Program-wide flags through which the element factory, the swept-element reader and the scene
// reader talk to each other during one load. Plain values: they are written on the load worker
// while the GUI thread leaves them alone.

#include <cstdint>
#include <unordered_set>

namespace tav {

// Set by the element factory when it meets a tag it does not know (the attempt is abandoned);
// cleared on every recognised tag and by the load task before it retries.
extern bool elementErrorFlag;

// Selects the nested layout of swept-element records in files without header. Set before the
// first attempt of a load and cleared for the retry.
extern bool headerlessLayoutSwitch;

// Set by the factory for the older revolution record (tag 0xE0000004), cleared for every other
// recognised tag; read by the swept-element reader.
extern bool olderRevolutionRecordFlag;

// Elements the factory built and then discarded because their record was damaged or unusable.
// The scene reader resets it at the start of a load and counts them with the elements it deletes.
extern int32_t discardedElementCount;

// Profile curves of old revolution records already turned into the current axes during this load,
// so that a profile several revolutions share is turned once. The scene reader empties it at the
// start of a load.
extern std::unordered_set<const void*> convertedProfileCurves;

} // namespace tav
