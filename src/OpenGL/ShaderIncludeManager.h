#pragma once

#include "Memory/Singleton.h"
#include "OpenGL/ShaderInclude.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace tav {

// Include texts of shader code: file includes read once and cached by path, and the user
// includes, addressed by their position in `includes`.
class ShaderIncludeManager : public Singleton<ShaderIncludeManager> {
    friend class Singleton<ShaderIncludeManager>;

public:
    std::unordered_map<std::string, std::string> texts;
    std::deque<ShaderInclude> includes;

private:
    ShaderIncludeManager() = default;
};

} // namespace tav
