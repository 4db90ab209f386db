#pragma once

// Fixtures of the tool-record tests: the base body built field by field from the record table,
// and a loaded file's tools read, resolved and destroyed again like the scene reader does it.

#include "OpenGL/Passes/ObjectShader.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/RecordFixtures.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/ToolRecord.h"
#include "Scene/Tools/ToolFactory.h"

#include <memory>
#include <sstream>
#include <vector>

namespace tav::test {

// The stream indices a hand-made record refers to.
struct StoredLinks {
    std::vector<int32_t> children;
    int32_t link = -1;
    int32_t element = -1;
};

// The base body with default values and the given links, as files of the current scene version
// store it (versions from 20221107 on): before 20240907 speed and delay are float32, before
// 20240811 the object shader has no interface variables.
inline ByteWriter toolBody(const StoredLinks& links = StoredLinks())
{
    ByteWriter body;
    body.matrix(mat34()).matrix(mat34()).vec(vec3()).vec(vec3());
    for (uint32_t word : Material::DEFAULT_WORDS)
        body.u32(word);
    body.u32(Material::DEFAULT_FLAGS).f32(1.0f).u16(Tool::FlagVisible | Tool::FlagSelected);
    body.i32(int32_t(links.children.size()));
    for (int32_t child : links.children)
        body.i32(child);
    body.i32(links.link).i32(links.element).f32(1.0f);
    if (sceneFileVersion >= 20240907)
        body.f64(1.0).f64(0.0);
    else
        body.f32(1.0f).f32(0.0f);
    body.f64(0.02);
    std::ostringstream shader;
    ObjectShader().write(shader, true);
    std::string shaderBytes = shader.str();
    if (sceneFileVersion < 20240811)
        shaderBytes.resize(shaderBytes.size() - 4);
    return body.raw(shaderBytes);
}

inline std::string toolRecord(uint32_t tag, const std::string& body) { return framed(tag, body); }

// Reads tool records from a file, one per record, and resolves them as the reader does. What it
// read is destroyed with it: first the tools without parent (their subtrees go with them).
class LoadedTools {
public:
    explicit LoadedTools(const std::string& records, const std::vector<Shared<Element>>& elements = {}) : file(records)
    {
        FileInput& in = file.input();
        while (!in.atEnd()) {
            uint32_t tag = 0;
            int32_t size = 0;
            in >> tag >> size;
            if (in.failed())
                break;
            const int32_t payload = sceneFileVersion >= SIZES_COUNT_HEADER_VERSION ? size - 8 : size;
            tools.push_back(readToolRecord(in, tag, payload));
        }
        resolveLoadedTools(tools, elements);
    }
    ~LoadedTools()
    {
        std::vector<Tool*> tops;
        for (Tool* tool : tools)
            if (tool && !tool->Parent)
                tops.push_back(tool);
        for (Tool* tool : tops)
            delete tool;
    }
    LoadedTools(const LoadedTools&) = delete;
    LoadedTools& operator=(const LoadedTools&) = delete;

    Tool* operator[](size_t i) const { return tools.at(i); }
    size_t size() const { return tools.size(); }

    RecordFile file;
    std::vector<Tool*> tools;
};

// Tool tests with the history off, as during a load.
class ToolRecordTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        history.recording = false;
    }
};

} // namespace tav::test
