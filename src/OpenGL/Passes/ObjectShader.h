#pragma once

#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderCodeKey.h"
#include "OpenGL/Shaders/ShaderIOVariable.h"

#include <array>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace tav {

class FileInput;

// User code that replaces parts of the program one object is drawn with.
class ObjectShader : public ShaderCode {
public:
    ObjectShader() = default;
    ObjectShader(const ObjectShader&) = default;
    ObjectShader& operator=(const ObjectShader&) = default;
    // Leaves the pending include tables of a load: a tool the reader destroys leaves nothing there.
    ~ObjectShader() override;

    // The "in" declarations of every interface variable, in order (fragment stage).
    std::string inputDeclarations() const;
    // The "out" declarations of every interface variable, in order (vertex stage).
    std::string outputDeclarations() const;

    // Every code section is empty.
    bool isEmpty() const
    {
        for (const std::string& section : sections)
            if (!section.empty())
                return false;
        return true;
    }

    std::deque<ShaderIOVariable> ioVariables;

    // Whether the object shader applies to a draw with the key: it is enabled, object shaders are on
    // (or this one is on regardless), and the program built for the key's render style in `programs`
    // compiled. A data type other than the last one asks for a rebuild. With `autoCompile`, an object
    // shader that applies and has code first builds the key's variant (build); a failed build
    // answers false. One that does not apply builds nothing; one without code builds nothing and
    // applies only with a program given to it.
    bool use(const ShaderCodeKey& key);
    // Builds the variant for the key's render style unless it was tried since the last recompile
    // request: the generated text of both stages, compiled through the shader manager's registry
    // (equal texts share one program). True when `programs` holds a compiled program for it; a
    // failed build leaves the entry empty and is not retried until a recompile is requested.
    bool build(const ShaderCodeKey& key);
    // The one-text program of both stages for the key.
    std::string programText(const ShaderCodeKey& key) const;

    // ---- record in the tool stream (Scene/File/Records/ObjectShaderRecord.cpp) -----------------------------
    // Appends the record in the newest layout; the code sections are written empty unless
    // writeCode.
    void write(std::ostream& out, bool writeCode) const;
    // The exact byte count write produces with the same flag.
    int32_t streamSize(bool writeCode) const;
    // Reads a record by the version of the file being read.
    void read(FileInput& in);

    // ---- XML file (Scene/File/Records/ObjectShaderXML.cpp) ---------------------------------------------------
    // The code sections and the texture channels; includes, variables, instances and flags stay.
    // A section without its element is cleared; a channel without one keeps its texture, one with
    // a path that names no image (relative to the file's folder) gets the missing-texture image.
    // Nothing is rebuilt. False, with a warning and the object shader as it was, when the file
    // cannot be read, is empty, is no XML or has no "Vandrelis_Object_Shader" root.
    bool loadXML(const std::string& path);
    // Writes the sections and the channels that hold a texture; false, with an error in the log
    // and the file as it was, when it cannot be written.
    bool saveXML(const std::string& path) const;

    static constexpr int SECTION_COUNT = 5;
    int32_t instances = 1;
    int32_t lastDataType = -1; // the element data type of the last use
    // Named by objectShaderSectionNames.
    std::vector<std::string> sections = std::vector<std::string>(SECTION_COUNT);
    // The include lists are ShaderCode's own, so the include manager's renames reach the record.

private:
    std::string declarations(bool out) const;
};

// The names of the code sections, in the order of ObjectShader::sections, as files name them:
// "VertexIOFunctionsCode", "VertexMainLocalCode", "VertexMainWorldCode", "FragmentIOFunctionsCode",
// "FragmentMainCode".
extern const std::array<const char*, ObjectShader::SECTION_COUNT> objectShaderSectionNames;

// The code sections a new object shader starts from, in the order of ObjectShader::sections: the
// default local and world placement and the default fragment outputs.
extern const std::array<const char*, ObjectShader::SECTION_COUNT> objectShaderDefaultCode;

} // namespace tav
