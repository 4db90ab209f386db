/*
 * Turns a scene tool into a plain description, and that description into the header, counts, flags
 * and section list of its window. describeObject asks the tool's queries and uses dynamic casts to
 * copy kinds and counts, so the result holds no pointer into the scene. objectWindowLayout then
 * runs two steps in a fixed order: classification sets the header and the flags, and the section
 * list is built from those flags. Nothing is kept between calls, so equal descriptions give equal
 * layouts.
 */
#include "OpenGL/ObjectWindow/ObjectWindowLayout.h"

#include "Scene/Base/Element.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <algorithm>
#include <array>

namespace tav {

namespace {

// Indexed by constraintKind, so the order is fixed: kind 2 gives "HINGE". The range check in
// classifyObjectKind follows this array's size.
const std::array<const char*, 6> CONSTRAINT_KIND_NAMES = {"POINT TO POINT", "FIXED", "HINGE",
                                                          "SLIDER",         "PLANE", "6DOF"};

// The leading space belongs to the suffix, so callers append it directly: "MESH" with type 1
// becomes "MESH PBR". Other values, including the default -1, add nothing.
std::string dataTypeSuffix(int32_t dataType)
{
    if (dataType == 1)
        return " PBR";
    return dataType == 2 ? " UVs" : "";
}

// Row 14 of the header: by the element's kind.
void classifyElement(const ObjectDescription& object, ObjectWindowLayout& layout)
{
    const std::string suffix = dataTypeSuffix(object.dataType);
    const auto meshCounts = [&] {
        layout.vertexCount = object.vertexCount;
        layout.faceCount = object.faceCount;
    };
    // Curves turn off all three conversion targets, and curveLike later keeps convertible false.
    // The face count stays at -1, unknown.
    const auto curveCounts = [&] {
        layout.vertexCount = object.vertexCount;
        layout.edgeCount = object.edgeCount;
        layout.curveLike = true;
        layout.toMesh = layout.toClay = layout.toCloth = false;
    };
    // Picking needs at least two parts to choose between, so counts of 0 and 1 leave the flag off.
    const auto pickByParts = [&] {
        layout.componentPick = object.componentCount > 1;
        layout.patchPick = object.patchCount > 1;
    };
    switch (object.elementKind) {
    case ElementKindMesh:
        layout.header = "MESH" + suffix;
        meshCounts();
        layout.remeshable = layout.customShader = true;
        // An element is not offered conversion to the kind it already has; clay and cloth clear
        // their own flag in the same way.
        layout.toMesh = false;
        pickByParts();
        break;
    case ElementKindClay:
        layout.header = "CLAY" + suffix;
        meshCounts();
        layout.remeshable = layout.customShader = true;
        layout.toClay = false;
        break;
    case ElementKindCloth:
        layout.header = "CLOTH" + suffix;
        meshCounts();
        layout.remeshable = layout.customShader = true;
        layout.toCloth = false;
        break;
    case ElementKindCurve:
    case ElementKindUCurve:
        layout.header = "CURVE";
        curveCounts();
        break;
    case ElementKindRevoluton:
    case ElementKindTube:
    case ElementKindSolidTube:
        layout.header = (object.elementKind == ElementKindRevoluton  ? "REVOLUTON"
                             : object.elementKind == ElementKindTube ? "TUBE"
                                                                     : "SOLID TUBE")
            + suffix;
        // A swept surface is a grid of its two curves, so its counts are products: an axis of 10
        // points and 9 edges with a closed section of 8 points and 8 edges gives 80 vertices and
        // 72 faces. A missing curve counts 0 and makes the product 0.
        layout.vertexCount = object.axisVertexCount * object.sectionVertexCount;
        layout.faceCount = object.axisEdgeCount * object.sectionEdgeCount;
        layout.swept = layout.remeshable = layout.customShader = true;
        break;
    case ElementKindSprite:
    case ElementKindSpriteOther:
        layout.header = "SPRITE";
        layout.sprite = true;
        break;
    case ElementKindDecal:
    case ElementKindDecalOther:
        layout.header = "DECAL";
        // A decal also sets sprite, so it takes every sprite branch in addSections; the decal flag
        // only tells the two apart.
        layout.sprite = layout.decal = true;
        break;
    case ElementKindSpline:
    case ElementKindUSpline:
        layout.header = "SPLINE";
        curveCounts();
        break;
    case ElementKindSimCloth:
        layout.header = "SIM CLOTH" + suffix;
        meshCounts();
        // The three conversion targets keep their default of true here, unlike for mesh, clay and
        // cloth.
        layout.simCloth = layout.remeshable = layout.customShader = true;
        pickByParts();
        break;
    // Without an element, or with a kind not listed, the header stays empty and the counts stay
    // -1. As no excluding flag is set, the object still counts as convertible.
    default: break;
    }
}

// The header rows 1 to 13 by the tool's kind, else row 14 by its element.
void classifyObjectKind(const ObjectDescription& object, ObjectWindowLayout& layout)
{
    // The first query that holds wins, so the order of the tests matters: a tool with an item that
    // also reports being a group is classified by its item. Among items, ender and snake come
    // before the array kind.
    if (object.hasItem) {
        layout.toolItem = true;
        layout.header = object.isEnder ? "ENDER"
            : object.isSnake           ? "SNAKE"
            : object.arrayKind == 1    ? "CHAIN"
            : object.arrayKind == 2    ? "ZIPPER"
                                       : "ARRAY";
        // These are the counts of the axis curve; they stay -1 when describeObject found no curve.
        layout.vertexCount = object.itemAxisVertexCount;
        layout.edgeCount = object.itemAxisEdgeCount;
    } else if (object.isConstraint) {
        layout.constraint = true;
        layout.header = "CONSTRAINT - ";
        // A kind outside the table leaves the header at "CONSTRAINT - " instead of reading past
        // the array.
        if (object.constraintKind >= 0 && object.constraintKind < int32_t(CONSTRAINT_KIND_NAMES.size()))
            layout.header += CONSTRAINT_KIND_NAMES[size_t(object.constraintKind)];
    } else if (object.isRigidBody) {
        layout.rigidBody = true;
        layout.header = std::string("RIGID BODY - ") + (object.isStatic ? "STATIC" : "DYNAMIC");
    } else if (object.isBiTool) {
        // No flag is set for this kind, so addSections handles it like a plain convertible object.
        layout.header = "BINARY";
    } else if (object.isSDFTool) {
        layout.sdf = true;
        layout.header = object.isSDFRoot ? "SDF TREE" : "SDF";
    } else if (object.isSDFMapTool) {
        layout.sdfMap = layout.customShader = true;
        layout.header = "SDF MAP";
    } else if (object.isBone) {
        layout.bone = true;
        layout.header = "BONE";
    } else if (object.isGear) {
        layout.gear = layout.customShader = true;
        layout.header = "GEAR";
    } else if (object.isGroup) {
        layout.group = true;
        layout.header = "GROUP";
    } else {
        classifyElement(object, layout);
    }
    // Must come after the branches above, which set the flags it reads. A mesh sets none of them
    // and is convertible; a tube sets swept and is not, though addSections still gives it the
    // Convert section through that flag.
    layout.convertible = !(layout.sdf || layout.sdfMap || layout.curveLike || layout.swept || layout.sprite);
}

// Appends in window order, so moving a push moves the section on screen. A mesh of one component
// and one patch, outside palette mode, gets Info, Delete, HideShow, UniqueSubdivide, Process,
// Convert, Retopologize, Voxel, Transform, ObjectShader and Material.
void addSections(const ObjectDescription& object, ObjectWindowLayout& layout)
{
    std::vector<ObjectSection>& s = layout.sections;
    // False in palette mode, which drops the sections tested with it: the same mesh then keeps
    // Info, UniqueSubdivide, Process, ObjectShader and Material.
    const bool objects = !layout.paletteMode;
    s.push_back(ObjectSection::Info);
    if (objects && (layout.componentPick || layout.patchPick))
        s.push_back(ObjectSection::Pick);
    if (objects) {
        s.push_back(ObjectSection::Delete);
        s.push_back(ObjectSection::HideShow);
    }
    if (layout.sprite) {
        s.push_back(ObjectSection::SpriteUnique);
        if (objects)
            s.push_back(ObjectSection::SpriteConvert);
        s.push_back(ObjectSection::SpriteParameters);
    }
    if (layout.constraint)
        s.push_back(ObjectSection::ConstraintParameters);
    else if (layout.rigidBody)
        s.push_back(ObjectSection::RigidBodyParameters);
    // Sprites, constraints and rigid bodies already have their own parameter section and skip this
    // whole block, Transform included.
    if (!layout.sprite && !layout.constraint && !layout.rigidBody) {
        // Curves, swept elements, tool items and binary tools set none of these flags and so count
        // as plain.
        const bool plainObject = !(layout.sdf || layout.sdfMap || layout.bone || layout.gear || layout.group);
        if (plainObject)
            s.push_back(ObjectSection::UniqueSubdivide);
        // Tool items need their own test because convertible is true for them; curves and swept
        // elements are already kept out by convertible.
        if (plainObject && layout.convertible && !layout.toolItem)
            s.push_back(ObjectSection::Process);
        if (objects && layout.bone && !layout.group)
            s.push_back(ObjectSection::BoneSubdivide);
        if (objects && (layout.convertible || layout.swept))
            s.push_back(ObjectSection::Convert);
        // Swept elements are remeshable too, but not convertible, which leaves mesh, clay, cloth
        // and sim cloth here.
        if (objects && layout.remeshable && layout.convertible)
            s.push_back(ObjectSection::Retopologize);
        if (objects && !layout.curveLike)
            s.push_back(ObjectSection::Voxel);
        if (objects && layout.simCloth)
            s.push_back(ObjectSection::SimClothParameters);
        if (objects && layout.curveLike)
            s.push_back(ObjectSection::CurveParameters);
        if (objects && layout.toolItem) {
            s.push_back(ObjectSection::Explode);
            s.push_back(ObjectSection::ToolItemParameters);
        }
        if (objects)
            s.push_back(ObjectSection::Transform);
        if (layout.sdf && object.isSDFFast)
            s.push_back(ObjectSection::ShadertoyExport);
        if (layout.sdfMap)
            s.push_back(ObjectSection::SDFMapCode);
        // An SDF map also sets customShader, but its shader section is SDFMapCode; without this
        // test it would get two.
        if (layout.customShader && !layout.sdf && !layout.sdfMap)
            s.push_back(ObjectSection::ObjectShader);
        if (layout.sdf)
            s.push_back(ObjectSection::SDFParameters);
        if (layout.sdfMap)
            s.push_back(ObjectSection::SDFMapParameters);
        if (layout.gear)
            s.push_back(ObjectSection::GearParameters);
    }
    // Applies in palette mode as well. Constraints are the one kind without a material, and a
    // swept element's curves close the list.
    if (!layout.constraint) {
        s.push_back(ObjectSection::Material);
        if (layout.swept)
            s.push_back(ObjectSection::AxisSection);
    }
}

// Limits a container size to the int32_t range. A plain cast of a larger size could turn negative
// and be taken for the unknown count -1.
int32_t countClamped(size_t n) { return int32_t(std::min<size_t>(n, INT32_MAX)); }

// The first cast that fits supplies the counts. A swept element fills only the axis and section
// counts, from which classifyElement forms the totals; an element of another class keeps the
// defaults.
void describeElement(const Element& element, ObjectDescription& object)
{
    object.elementKind = element.Type();
    object.dataType = element.getDataType();
    if (const auto* mesh = dynamic_cast<const Mesh*>(&element)) {
        object.vertexCount = mesh->vertexCount;
        object.edgeCount = mesh->edgeCount;
        object.faceCount = mesh->faceCount;
        object.componentCount = mesh->componentCount;
        object.patchCount = mesh->patchCount;
    } else if (const auto* curve = dynamic_cast<const Curve*>(&element)) {
        object.vertexCount = countClamped(curve->points.size());
        object.edgeCount = countClamped(curve->segments.size());
    } else if (const auto* swept = dynamic_cast<const AxisSection*>(&element)) {
        if (swept->axis) {
            object.axisVertexCount = countClamped(swept->axis->points.size());
            object.axisEdgeCount = countClamped(swept->axis->segments.size());
        }
        if (swept->section) {
            object.sectionVertexCount = countClamped(swept->section->points.size());
            object.sectionEdgeCount = countClamped(swept->section->segments.size());
        }
    }
}

} // namespace

bool ObjectWindowLayout::shows(ObjectSection section) const
{
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

ObjectWindowLayout objectWindowLayout(const ObjectDescription& object)
{
    ObjectWindowLayout layout;
    // Copied before addSections runs, since that reads the mode from the layout and not from the
    // description.
    layout.paletteMode = object.paletteMode;
    layout.hasChildren = object.childCount > 0;
    classifyObjectKind(object, layout);
    addSections(object, layout);
    return layout;
}

ObjectDescription describeObject(const Tool& tool, bool paletteMode)
{
    ObjectDescription object;
    object.paletteMode = paletteMode;
    object.hasItem = tool.hasItem();
    object.isEnder = tool.isEnder();
    object.isSnake = tool.isSnake();
    // The kind comes from the class, not from a query. A tool that is no Array keeps 0, which the
    // header shows as "ARRAY" unless it is an ender or a snake.
    if (const auto* array = dynamic_cast<const Array*>(&tool))
        object.arrayKind = array->kind;
    object.isConstraint = tool.isConstraint();
    if (const auto* constraint = dynamic_cast<const Constraint*>(&tool))
        object.constraintKind = constraint->kind;
    object.isRigidBody = tool.isRigidBody();
    if (const auto* body = dynamic_cast<const RigidBody*>(&tool))
        object.isStatic = body->isStatic != 0;
    object.isBiTool = tool.isBiTool();
    object.isSDFTool = tool.isSDFTool();
    if (const auto* sdf = dynamic_cast<const SDFTool*>(&tool)) {
        // A tool without a group root stands as its own root. The mode is read from the root, so
        // each tool of a tree reports the same fast flag.
        const SDFTool* root = sdf->groupRoot ? sdf->groupRoot : sdf;
        object.isSDFRoot = root == sdf;
        object.isSDFFast = root->evaluationMode == 3;
    }
    object.isSDFMapTool = tool.isSDFMapTool();
    object.isBone = tool.isBone();
    object.isGear = tool.isGear();
    object.isGroup = tool.isGroup();
    object.childCount = countClamped(tool.children.size());
    const Element* element = tool.element();
    // An item's element is its axis curve, so its counts go into separate fields and elementKind
    // stays 0. The cast of a null element gives null, which leaves the item counts at -1.
    if (object.hasItem) {
        if (const auto* axis = dynamic_cast<const Curve*>(element)) {
            object.itemAxisVertexCount = countClamped(axis->points.size());
            object.itemAxisEdgeCount = countClamped(axis->segments.size());
        }
    } else if (element) {
        describeElement(*element, object);
    }
    return object;
}

} // namespace tav
