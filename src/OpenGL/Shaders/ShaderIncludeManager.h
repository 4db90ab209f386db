#pragma once

#include "Memory/Singleton.h"
#include "OpenGL/Shaders/ShaderInclude.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

// Include files are named by scene files and shader code, so a name may reach a device, a pipe or
// a huge file: only a regular file of at most this many bytes is read.
inline constexpr int64_t MAX_INCLUDE_FILE_BYTES = int64_t(16) << 20;

// The text of an include file, line ends as "\n"; false when it is no regular file of at most
// MAX_INCLUDE_FILE_BYTES or cannot be read.
bool readIncludeFile(const std::string& path, std::string& text);

// File name → text.
using IncludeTexts = std::unordered_map<std::string, std::string>;

// The include files that the code names by "#include" lines, and those their texts name in turn,
// read without the cache so that a file of shader code loading on a worker reads them too, and
// its first build on the GUI thread finds them ready. User includes and files that cannot be read
// are left out; so is what lies beyond MAX_INCLUDE_FILE_BYTES * 4 in all, which the build reads.
IncludeTexts readNamedIncludeFiles(const std::vector<std::string>& codes);

// Include texts of shader code: file includes (built-in include files and header files the user
// added) read once and cached by path, and the user includes, addressed by their position in
// `includes`. User include i is named "Common i"; its key in include lists is "?Common i".
class ShaderIncludeManager : public Singleton<ShaderIncludeManager> {
    friend class Singleton<ShaderIncludeManager>;

public:
    // The include's text, empty when there is none. A file is read on its first successful request
    // and cached; one that does not open is tried again next time.
    std::string getText(const std::string& name);
    // Texts read by readNamedIncludeFiles into the cache; a file cached already keeps its text.
    void addTexts(IncludeTexts read);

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
