#pragma once

#include "OpenGL/ShaderCode.h"
#include "OpenGL/ShaderIOVariable.h"

#include <deque>
#include <string>

namespace tav {

// User code that replaces parts of the program one object is drawn with.
class ObjectShader : public ShaderCode {
public:
    // The "in" declarations of every interface variable, in order (fragment stage).
    std::string inputDeclarations() const;
    // The "out" declarations of every interface variable, in order (vertex stage).
    std::string outputDeclarations() const;

    std::deque<ShaderIOVariable> ioVariables;

private:
    std::string declarations(bool out) const;
};

} // namespace tav
