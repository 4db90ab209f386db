#pragma once

// The version of the scene file being read, a yyyymmdd date (0 for a file without header). The
// scene reader sets it before it reads any record; every tool, element and option reader consults
// it for its version gates. Written by the load worker while the user interface is blocked, read
// by the GUI thread only after the load has finished.

#include <cstdint>

namespace tav {

extern int32_t sceneFileVersion;

// The version every save writes; readers refuse newer files.
constexpr int32_t CURRENT_SCENE_FILE_VERSION = 20250326;

// From this version on, chunk and record sizes count their own 8 header bytes.
constexpr int32_t SIZES_COUNT_HEADER_VERSION = 20170421;

} // namespace tav
