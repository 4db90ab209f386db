#pragma once

#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderCodeKey.h"
#include "OpenGL/Shaders/ShaderIOVariable.h"
#include "RegularFile.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tav {

class FileInput;
class ShaderCodeXMLReader;
class ShaderManager;

// User code that replaces parts of the program one object is drawn with.
class ObjectShader : public ShaderCode {
public:
    // Unlike a layer, an object shader that does not apply builds nothing until the editor asks.
    ObjectShader() { compileRequested = false; }
    ObjectShader(const ObjectShader&) = default;
    ObjectShader& operator=(const ObjectShader&) = default;
    // Leaves the pending tables of a load and its compile logs: a tool the reader destroys leaves
    // nothing there.
    ~ObjectShader() override;

    // Forgets the references a load recorded for this shader (pending channels and includes), as
    // when its record is thrown away and the shader replaced.
    void leavePendingTables();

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

    // A new empty variable (no interpolation qualifier, float, no name) before `index`, or after the
    // last one when `index` is negative or not below the count; asks for a rebuild.
    ShaderIOVariable& insertIOVariable(int index);
    // Removes the variable at `index` when there is one; asks for a rebuild in any case.
    void removeIOVariable(int index);
    // Trailing white space off every line of every section.
    void normalizeCode() override;

    std::deque<ShaderIOVariable> ioVariables;

    // Whether the object shader applies to a draw with the key: it is enabled, object shaders are on
    // (or this one is on regardless), and the program built for the key's render style in `programs`
    // compiled. A data type other than the last one asks for a rebuild. `compileRequested` builds
    // the key's variant first even when the shader does not apply, so that the editor's compile
    // shows a log. With `autoCompile`, an object shader that applies and has code first builds the
    // key's variant (build); a failed build answers false. One that does not apply builds nothing
    // by itself; one without code builds nothing and applies only with a program given to it.
    bool use(const ShaderCodeKey& key);
    // Builds the variant for the key's render style unless it was tried since the last recompile
    // request: the generated text of both stages, taken from the shader manager's registry when a
    // compiled program is there (equal texts share one program), else test-compiled for its logs
    // (compileErrorTable) and, when it compiles, built through the registry. True when `programs`
    // holds a compiled program for it; a failed build leaves the entry empty and is not retried
    // until a recompile is requested. Keeps `frameBuildOk` for the frame.
    bool build(const ShaderCodeKey& key);
    // The one-text program of both stages for the key.
    std::string programText(const ShaderCodeKey& key) const;
    // The program the manager has made for the text and define lists; a null handle when none.
    static Shared<Shader> findCachedProgram(const ShaderManager& manager, const std::string& text,
                                            const std::string& vertDefs, const std::string& fragDefs);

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
    // The two halves of loadXML: the file read and parsed (on any thread; a reader that is not
    // valid has warned why), then taken into the object shader on the GUI thread.
    static std::unique_ptr<ShaderCodeXMLReader> readXML(const std::string& path, const ReadProgress& progress = {});
    bool applyXML(const ShaderCodeXMLReader& file);
    // Writes the sections and the channels that hold a texture; false, with an error in the log
    // and the file as it was, when it cannot be written.
    bool saveXML(const std::string& path) const;

    static constexpr int SECTION_COUNT = 5;
    static constexpr int32_t MAX_INSTANCES = 65536;

    int64_t lastBuildFrame = -1; // the frame of the first build call of the current frame
    bool frameBuildOk = false;   // every build in the current frame succeeded
    int32_t instances = 1;       // 1..MAX_INSTANCES
    int32_t lastDataType = -1;   // the element data type of the last use
    // Named by objectShaderSectionNames.
    std::vector<std::string> sections = std::vector<std::string>(SECTION_COUNT);
    // The include lists are ShaderCode's own, so the include manager's renames reach the record.

private:
    std::string declarations(bool out) const;
    bool builtFor(int renderStyle) const;
};

// Channels of object shaders read from a scene that sample a shader layer's output: (object
// shader, channel) to (group, index in the group as stored). The reader of the shader-layer groups
// binds them once the groups are read, and empties the table.
extern std::map<std::pair<ObjectShader*, int>, std::pair<int, int>> pendingObjectShaderChannelRefs;

// The names of the code sections, in the order of ObjectShader::sections, as files name them:
// "VertexIOFunctionsCode", "VertexMainLocalCode", "VertexMainWorldCode", "FragmentIOFunctionsCode",
// "FragmentMainCode".
extern const std::array<const char*, ObjectShader::SECTION_COUNT> objectShaderSectionNames;

// The code sections a new object shader starts from, in the order of ObjectShader::sections: the
// default local and world placement and the default fragment outputs.
extern const std::array<const char*, ObjectShader::SECTION_COUNT> objectShaderDefaultCode;

} // namespace tav
