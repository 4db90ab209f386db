#pragma once

// tav::OFile: the output of one native save, a binary file stream on the target path (an
// existing file is truncated). It lives for the duration of the save and closes the file when
// destroyed. Records write into any std::ostream, so they do not depend on this type.

#include <fstream>
#include <string>

namespace tav {

class OFile : public std::ofstream {
public:
    explicit OFile(const std::string& path) : std::ofstream(path, std::ios::binary | std::ios::out | std::ios::trunc) {}
};

} // namespace tav
