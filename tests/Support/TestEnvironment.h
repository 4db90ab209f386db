#pragma once

namespace tav::test {

// Points the per-user folders, the audio driver and the like at test-owned places, before any
// application object exists, so tests never touch the user's files or devices.
void prepareTestEnvironment();

} // namespace tav::test
