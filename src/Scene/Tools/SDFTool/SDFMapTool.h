#pragma once

// tav::SDFMapTool: an SDF shape given by user code (type 14), a GLSL function "float map(vec3 p)"
// drawn through the tool's object shader, cut to a clip box and scaled. Its record: the base body
// without element (its object shader without code, the code being generated), then the code, the
// clip corners and the scale.

#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFMapParameters.h"

#include <string>

namespace tav {

class SDFMapTool : public Tool {
public:
    // The element is the shared unit cube; clears the "Features" material flag and switches the
    // object shader on: the map function is drawn through it.
    SDFMapTool(std::string code, const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial);
    // Built from its record: the tool and map defaults, then the record read in the default
    // layout.
    explicit SDFMapTool(FileInput& in);

    int32_t type() const override;
    // Never a group: the shape is drawn on the shared unit cube, not by children.
    bool isGroup() const override;
    // A new map tool of this code and parameters with the given placement and this tool's
    // material, then copyAttributesTo with linking on.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // The base links, then the unit cube again as element: none is stored.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;
    // Strokes do not sculpt distance fields.
    void applyStroke(const std::deque<Sculptor*>& strokes) override;
    // The clip box in the cube's normalised frame; the scale plays no part.
    Box boundingBox(bool wholeGroup = false) override;

    // With object shaders on, the map program is assembled into the object shader first.
    Shader* selectShader(Element* carried, const TRenderState& pass) override;
    // Through the object shader when it applies, else the tool's box.
    void render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                const InstanceIds& ids) override;
    // With defer and children the base bake; else a plain tool with the mesh of the map function
    // (none is made yet).
    Tool* bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh) override;
    Mesh* voxelizeToMesh();

    // Writes the object shader's five sections from the code and the map includes when the code
    // changed since the last assembly, and asks for a rebuild; untouched otherwise. False while
    // object shaders are off.
    bool assembleShaderCode();
    // The map uniforms of the current program: rotation axis, iterations, correction, box, scale.
    bool setUniforms();
    // New code, assembled at the next draw.
    void setCode(std::string newCode);

    // Repairs the three clip ranges after an edit (SDFMapParameters::orderClipRanges).
    void orderClipRanges() { parameters.orderClipRanges(); }

    std::string code;
    // Lines of generated text ahead of the user code in the fragment declarations, so that
    // compiler messages can be mapped to the user's lines. Never saved.
    int codePrefixLines = 0;
    SDFMapParameters parameters;
    // The code changed since the object shader was last assembled from it.
    bool codeChanged = true;
};

} // namespace tav
