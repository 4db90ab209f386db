#pragma once

#include "Memory/Singleton.h"
#include "OpenGL/Shaders/ShaderInclude.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace tav {

// Include files are named by scene files and shader code, so a name may reach a device, a pipe or
// a huge file: only a regular file of at most this many bytes is read.
inline constexpr int64_t MAX_INCLUDE_FILE_BYTES = int64_t(16) << 20;

// The text of an include file, line ends as "\n"; false when it is no regular file of at most
// MAX_INCLUDE_FILE_BYTES or cannot be read.
bool readIncludeFile(const std::string& path, std::string& text);

// Include texts of shader code: file includes (built-in include files and header files the user
// added) read once and cached by path, and the user includes, addressed by their position in
// `includes`. User include i is named "Common i"; its key in include lists is "?Common i".
class ShaderIncludeManager : public Singleton<ShaderIncludeManager> {
    friend class Singleton<ShaderIncludeManager>;

public:
    // The include's text, empty when there is none. A file is read on its first successful request
    // and cached; one that does not open is tried again next time.
    std::string getText(const std::string& name);

    // The user include index a name ends in: its last space-separated word read as a number, 0 when
    // that is not a number, -1 when the name ends in a space.
    static int32_t indexOf(const std::string& name);
    static std::string includeKey(const std::string& name, bool user);
    static std::string includeNameFromKey(const std::string& key);
    // "?Common i".
    static std::string userIncludeKey(int32_t index);

    // Removes user include `index`: its users lose its key, the users of later includes have their
    // keys renumbered to the new positions, and every one of them is asked to recompile.
    void remove(int32_t index);

    std::unordered_map<std::string, std::string> texts;
    std::deque<ShaderInclude> includes;

private:
    ShaderIncludeManager() = default;
};

} // namespace tav
