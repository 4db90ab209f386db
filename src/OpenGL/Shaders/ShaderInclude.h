#pragma once

#include <set>
#include <string>
#include <utility>

namespace tav {

class ShaderCode;

// One user include ("Common" text) and the shader code objects whose include lists name it. It has
// no side effects of its own: ShaderIncludeManager::remove detaches its users.
class ShaderInclude {
public:
    explicit ShaderInclude(std::string text = std::string()) : text(std::move(text)) {}

    std::string text;
    std::set<ShaderCode*> users;
};

} // namespace tav
