#pragma once

// What the object parameter window shows for an object: the header naming its kind, the counts of
// its "Info" section, the flags its panels read, and the sections in window order. The layout is a
// pure function of a plain description of the object, so that which kind gets which sections can
// be checked without a scene or a GUI; describeObject reads that description from a tool.

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

class Tool;

// Every section and item of the window, in the order the window draws them. The window calls one
// panel function per entry (ObjectPanels.h).
enum class ObjectSection : uint8_t {
    Info,
    Pick,
    Delete,
    HideShow,
    SpriteUnique,
    SpriteConvert,
    SpriteParameters,
    ConstraintParameters,
    RigidBodyParameters,
    UniqueSubdivide, // the " Unique" and " Subdivide" items
    Process,
    BoneSubdivide,
    Convert,
    Retopologize,
    Voxel,
    SimClothParameters,
    CurveParameters,
    Explode,
    ToolItemParameters,
    Transform,
    ShadertoyExport, // the first "Shader": an SDF tree's playground export
    SDFMapCode,      // the second "Shader": an SDF map's own code
    ObjectShader,    // the "Shader" of an object that may carry its own shader code
    SDFParameters,
    SDFMapParameters,
    GearParameters,
    Material,
    AxisSection, // "AXIS", "Params" and "SECTION" of a swept element
};

// The object as the window sees it. Element kind 0 means no element; counts of -1 are unknown.
struct ObjectDescription {
    bool paletteMode = false;
    // The tool's kind, by the queries the header tests in order.
    bool hasItem = false;
    bool isEnder = false;
    bool isSnake = false;
    int32_t arrayKind = 0; // 1 chain, 2 zipper
    bool isConstraint = false;
    int32_t constraintKind = 0;
    bool isRigidBody = false;
    bool isStatic = false;
    bool isBiTool = false;
    bool isSDFTool = false;
    bool isSDFRoot = false;
    bool isSDFFast = false; // the SDF tree runs in its fast mode
    bool isSDFMapTool = false;
    bool isBone = false;
    bool isGear = false;
    bool isGroup = false;
    int32_t childCount = 0;
    // The element (after following a reference to another element).
    int32_t elementKind = 0;
    int32_t dataType = -1; // 1 adds " PBR", 2 " UVs"
    int32_t vertexCount = -1;
    int32_t edgeCount = -1;
    int32_t faceCount = -1;
    int32_t componentCount = 0;
    int32_t patchCount = 0;
    // A swept element's axis and section curves.
    int32_t axisVertexCount = 0;
    int32_t axisEdgeCount = 0;
    int32_t sectionVertexCount = 0;
    int32_t sectionEdgeCount = 0;
    // A tool item's axis curve.
    int32_t itemAxisVertexCount = -1;
    int32_t itemAxisEdgeCount = -1;
};

struct ObjectWindowLayout {
    std::string header;
    int32_t vertexCount = -1;
    int32_t edgeCount = -1;
    int32_t faceCount = -1;

    bool paletteMode = false;
    bool toolItem = false;
    bool constraint = false;
    bool rigidBody = false;
    bool bone = false;
    bool gear = false;
    bool group = false;
    bool sdf = false;
    bool sdfMap = false;
    bool sprite = false;
    bool decal = false;
    bool simCloth = false;
    bool curveLike = false;
    bool toMesh = true;
    bool toClay = true;
    bool toCloth = true;
    bool convertible = false;
    bool swept = false;
    bool remeshable = false;
    bool customShader = false;
    bool componentPick = false;
    bool patchPick = false;
    bool hasChildren = false;

    std::vector<ObjectSection> sections;

    bool shows(ObjectSection section) const;
};

ObjectWindowLayout objectWindowLayout(const ObjectDescription& object);

// The description of a scene tool; palette mode as given.
ObjectDescription describeObject(const Tool& tool, bool paletteMode);

} // namespace tav
