// The object window's layout by kind: the header and counts of each tool kind and element kind,
// the flags the sections read, and which sections appear in which order, palette mode included.

#include "OpenGL/ObjectWindow/ObjectWindowLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

using S = ObjectSection;

// The names follow the enumerator values of ObjectSection, since the value itself is the index: 0
// gives "Info" and 27, the last of the 28, gives "AxisSection". A section added to or moved in the
// enum needs the same change here, or the later names shift and the expected lists below compare
// against wrong words. The index has no range check.
const char* sectionName(S section)
{
    static const char* const names[] = {
        "Info",     "Pick",         "Delete",    "HideShow",        "SpriteUnique", "SpriteConvert",
        "Sprite",   "Constraint",   "RigidBody", "UniqueSubdivide", "Process",      "BoneSubdivide",
        "Convert",  "Retopologize", "Voxel",     "SimCloth",        "Curve",        "Explode",
        "ToolItem", "Transform",    "Shadertoy", "SDFMapCode",      "ObjectShader", "SDF",
        "SDFMap",   "Gear",         "Material",  "AxisSection"};
    return names[size_t(section)];
}

// Joins the names with single spaces and no leading or trailing one, so one string comparison
// checks both which sections appear and their order, and a failure prints the two lists whole. A
// layout without sections gives "".
std::string sectionList(const ObjectWindowLayout& layout)
{
    std::string text;
    for (S section : layout.sections)
        text += std::string(text.empty() ? "" : " ") + sectionName(section);
    return text;
}

// The three counts differ from each other, so a layout that mixes up vertices, edges and faces of
// a plain element fails its row. Fields not set here keep the defaults of ObjectDescription.
ObjectDescription element(int32_t kind, int32_t dataType = 0)
{
    ObjectDescription object;
    object.elementKind = kind;
    object.dataType = dataType;
    object.vertexCount = 8;
    object.edgeCount = 12;
    object.faceCount = 6;
    return object;
}

// A count of -1 is what the layout holds when it has none to show. Rows built on element(1) expect
// it too, although their object carries 8, 12 and 6: there the tool kind decides, not the element.
struct KindRow {
    const char* what;
    ObjectDescription object;
    const char* header;
    int32_t verts, edges, faces;
    const char* sections;
};

// Takes the object by value, so the change touches a copy and a row can be written as a single
// expression. The parameter is a plain function pointer, so the lambdas passed in can't capture
// anything.
ObjectDescription with(ObjectDescription object, void (*change)(ObjectDescription&))
{
    change(object);
    return object;
}

const std::vector<KindRow>& kindRows()
{
    // Built at the first call and kept, so the returned reference stays valid. The SDF rows differ
    // in two flags at once: root and fast together give "SDF TREE" and the Shadertoy section,
    // while neither gives "SDF" without it.
    static const std::vector<KindRow> rows = {
        {"ender",
         with({},
              [](ObjectDescription& o) {
                  // The one row of this table with counts: the 5 and 4 of the item's axis come
                  // back as vertices and edges, and faces stay at -1.
                  o.hasItem = o.isEnder = true;
                  o.itemAxisVertexCount = 5;
                  o.itemAxisEdgeCount = 4;
              }),
         "ENDER", 5, 4, -1, "Info Delete HideShow UniqueSubdivide Convert Voxel Explode ToolItem Transform Material"},
        {"snake", with({}, [](ObjectDescription& o) { o.hasItem = o.isSnake = true; }), "SNAKE", -1, -1, -1,
         "Info Delete HideShow UniqueSubdivide Convert Voxel Explode ToolItem Transform Material"},
        {"chain",
         with({},
              [](ObjectDescription& o) {
                  o.hasItem = true;
                  // Kinds 1, 2 and 3 change only the header, to CHAIN, ZIPPER and ARRAY; the three
                  // rows expect the same sections.
                  o.arrayKind = 1;
              }),
         "CHAIN", -1, -1, -1, "Info Delete HideShow UniqueSubdivide Convert Voxel Explode ToolItem Transform Material"},
        {"zipper",
         with({},
              [](ObjectDescription& o) {
                  o.hasItem = true;
                  o.arrayKind = 2;
              }),
         "ZIPPER", -1, -1, -1,
         "Info Delete HideShow UniqueSubdivide Convert Voxel Explode ToolItem Transform Material"},
        {"array",
         with({},
              [](ObjectDescription& o) {
                  o.hasItem = true;
                  o.arrayKind = 3;
              }),
         "ARRAY", -1, -1, -1, "Info Delete HideShow UniqueSubdivide Convert Voxel Explode ToolItem Transform Material"},
        {"6dof constraint",
         with({},
              [](ObjectDescription& o) {
                  // Both flags are set to pin their precedence: the constraint wins, so the header
                  // isn't "BINARY" and the sections of a two-target tool, such as Process and
                  // Voxel, stay away.
                  o.isConstraint = o.isBiTool = true;
                  o.constraintKind = 5;
              }),
         "CONSTRAINT - 6DOF", -1, -1, -1, "Info Delete HideShow Constraint"},
        {"constraint kind 9",
         with({},
              [](ObjectDescription& o) {
                  o.isConstraint = true;
                  // A kind without a name keeps the prefix, with its trailing space, and still
                  // gets the Constraint section.
                  o.constraintKind = 9;
              }),
         "CONSTRAINT - ", -1, -1, -1, "Info Delete HideShow Constraint"},
        {"static body", with(element(1), [](ObjectDescription& o) { o.isRigidBody = o.isStatic = true; }),
         "RIGID BODY - STATIC", -1, -1, -1, "Info Delete HideShow RigidBody Material"},
        {"dynamic body", with(element(1), [](ObjectDescription& o) { o.isRigidBody = true; }), "RIGID BODY - DYNAMIC",
         -1, -1, -1, "Info Delete HideShow RigidBody Material"},
        {"two-target", with({}, [](ObjectDescription& o) { o.isBiTool = true; }), "BINARY", -1, -1, -1,
         "Info Delete HideShow UniqueSubdivide Process Convert Voxel Transform Material"},
        {"SDF root", with({}, [](ObjectDescription& o) { o.isSDFTool = o.isSDFRoot = o.isSDFFast = true; }), "SDF TREE",
         -1, -1, -1, "Info Delete HideShow Voxel Transform Shadertoy SDF Material"},
        {"slow SDF leaf", with({}, [](ObjectDescription& o) { o.isSDFTool = true; }), "SDF", -1, -1, -1,
         "Info Delete HideShow Voxel Transform SDF Material"},
        {"SDF map", with({}, [](ObjectDescription& o) { o.isSDFMapTool = true; }), "SDF MAP", -1, -1, -1,
         "Info Delete HideShow Voxel Transform SDFMapCode SDFMap Material"},
        {"bone with children",
         with({},
              [](ObjectDescription& o) {
                  // Having children doesn't take Convert away from a bone; the last test checks
                  // the same for a bone without any.
                  o.isBone = true;
                  o.childCount = 2;
              }),
         "BONE", -1, -1, -1, "Info Delete HideShow BoneSubdivide Convert Voxel Transform Material"},
        {"gear", with(element(1), [](ObjectDescription& o) { o.isGear = true; }), "GEAR", -1, -1, -1,
         "Info Delete HideShow Convert Voxel Transform ObjectShader Gear Material"},
        {"group",
         with({},
              [](ObjectDescription& o) {
                  // Compared with the "no element" row, a group loses UniqueSubdivide and Process
                  // and keeps the rest.
                  o.isGroup = true;
                  o.childCount = 3;
              }),
         "GROUP", -1, -1, -1, "Info Delete HideShow Convert Voxel Transform Material"},
        {"no element",
         {},
         "",
         -1,
         -1,
         -1,
         "Info Delete HideShow UniqueSubdivide Process Convert Voxel Transform Material"},
    };
    return rows;
}

TEST(ObjectWindowLayoutTest, EachToolKindHasItsHeaderCountsAndSections)
{
    // The checks are EXPECTs tagged with the row's name, so one wrong kind doesn't hide the
    // results of those after it.
    for (const KindRow& row : kindRows()) {
        const ObjectWindowLayout layout = objectWindowLayout(row.object);
        EXPECT_EQ(layout.header, row.header) << row.what;
        EXPECT_EQ(layout.vertexCount, row.verts) << row.what;
        EXPECT_EQ(layout.edgeCount, row.edges) << row.what;
        EXPECT_EQ(layout.faceCount, row.faces) << row.what;
        EXPECT_EQ(sectionList(layout), row.sections) << row.what;
    }
}

// Unlike KindRow this holds no object: the test builds one from kind and dataType, because these
// rows differ in nothing else.
struct ElementRow {
    int32_t kind;
    int32_t dataType;
    const char* header;
    int32_t verts, edges, faces;
    const char* sections;
};

TEST(ObjectWindowLayoutTest, EachElementKindHasItsHeaderCountsAndSections)
{
    // The full list of an editable surface. It is the plain list below plus Retopologize after
    // Convert and ObjectShader after Transform.
    const char* const mesh = "Info Delete HideShow UniqueSubdivide Process Convert Retopologize Voxel Transform "
                             "ObjectShader Material";
    // Curves lose Process, Convert and Voxel of the plain list and gain Curve before Transform.
    const char* const curve = "Info Delete HideShow UniqueSubdivide Curve Transform Material";
    // Swept kinds have no Process, and their AxisSection comes last, even after Material.
    const char* const swept = "Info Delete HideShow UniqueSubdivide Convert Voxel Transform ObjectShader Material "
                              "AxisSection";
    // Sprites and decals share this list, which has neither Transform nor UniqueSubdivide; their
    // own three sections stand in the middle.
    const char* const sprite = "Info Delete HideShow SpriteUnique SpriteConvert Sprite Material";
    // Also what an object without an element gets. Kinds 2, 10 and 18 fall back to it with an
    // empty header and no counts, although their object has counts set.
    const char* const plain = "Info Delete HideShow UniqueSubdivide Process Convert Voxel Transform Material";
    // The data type adds a suffix to the header: 1 gives " PBR", 2 gives " UVs" and 0 nothing.
    // Surfaces show vertices and faces, curves show vertices and edges, and no row shows all
    // three.
    const std::vector<ElementRow> rows = {
        {1, 1, "MESH PBR", 8, -1, 6, mesh},
        {1, 2, "MESH UVs", 8, -1, 6, mesh},
        {2, 0, "", -1, -1, -1, plain},
        {3, 0, "CLAY", 8, -1, 6, mesh},
        {4, 1, "CLOTH PBR", 8, -1, 6, mesh},
        {5, 0, "CURVE", 8, 12, -1, curve},
        {6, 0, "CURVE", 8, 12, -1, curve},
        // A tube's counts are the products of its axis and section counts.
        {7, 0, "REVOLUTON", 12, -1, 6, swept},
        {8, 2, "TUBE UVs", 12, -1, 6, swept},
        {9, 0, "SOLID TUBE", 12, -1, 6, swept},
        {10, 0, "", -1, -1, -1, plain},
        {11, 0, "SPRITE", -1, -1, -1, sprite},
        {12, 0, "SPRITE", -1, -1, -1, sprite},
        {13, 0, "DECAL", -1, -1, -1, sprite},
        {14, 0, "DECAL", -1, -1, -1, sprite},
        {15, 0, "SPLINE", 8, 12, -1, curve},
        {16, 0, "SPLINE", 8, 12, -1, curve},
        {17, 0, "SIM CLOTH", 8, -1, 6,
         "Info Delete HideShow UniqueSubdivide Process Convert Retopologize Voxel SimCloth Transform ObjectShader "
         "Material"},
        {18, 0, "", -1, -1, -1, plain},
    };
    for (const ElementRow& row : rows) {
        ObjectDescription object = element(row.kind, row.dataType);
        // Set for every kind, not just the swept ones, so the other rows also prove that these
        // fields are ignored: a mesh still reports 8 vertices. For a tube 4 * 3 gives the 12
        // vertices and 3 * 2 the 6 faces.
        object.axisVertexCount = 4;
        object.sectionVertexCount = 3;
        object.axisEdgeCount = 3;
        object.sectionEdgeCount = 2;
        const ObjectWindowLayout layout = objectWindowLayout(object);
        EXPECT_EQ(layout.header, row.header) << "kind " << row.kind;
        EXPECT_EQ(layout.vertexCount, row.verts) << "kind " << row.kind;
        EXPECT_EQ(layout.edgeCount, row.edges) << "kind " << row.kind;
        EXPECT_EQ(layout.faceCount, row.faces) << "kind " << row.kind;
        EXPECT_EQ(sectionList(layout), row.sections) << "kind " << row.kind;
    }
}

TEST(ObjectWindowLayoutTest, TheConversionFlagsFollowTheElementKind)
{
    const ObjectWindowLayout mesh = objectWindowLayout(element(1));
    // The element is a mesh already, so this one conversion is not on offer while clay and cloth
    // are.
    EXPECT_FALSE(mesh.toMesh);
    EXPECT_TRUE(mesh.toClay && mesh.toCloth && mesh.convertible && mesh.remeshable && mesh.customShader);
    const ObjectWindowLayout curve = objectWindowLayout(element(5));
    // With || inside EXPECT_FALSE every flag has to be false, and with && inside EXPECT_TRUE every
    // flag has to be true; a failure doesn't tell which one broke the rule.
    EXPECT_FALSE(curve.toMesh || curve.toClay || curve.toCloth || curve.convertible);
    EXPECT_TRUE(curve.curveLike);
    const ObjectWindowLayout tube = objectWindowLayout(element(8));
    EXPECT_TRUE(tube.toMesh && tube.toClay && tube.toCloth && tube.swept && tube.remeshable);
    // convertible is a flag of its own and not the sum of the three targets: a tube can become
    // mesh, clay and cloth, yet it is false.
    EXPECT_FALSE(tube.convertible);
    const ObjectWindowLayout decal = objectWindowLayout(element(13));
    // A decal counts as a sprite as well, which is how both kinds come to the same section list.
    EXPECT_TRUE(decal.sprite && decal.decal);
    EXPECT_FALSE(decal.convertible);
}

TEST(ObjectWindowLayoutTest, PickIsOfferedOnlyForAMeshOfSeveralComponentsOrPatches)
{
    for (int32_t kind : {1, 17}) {
        ObjectDescription object = element(kind);
        // One component and one patch are the whole mesh, so there is nothing to pick between; the
        // offer starts at two.
        object.componentCount = object.patchCount = 1;
        EXPECT_FALSE(objectWindowLayout(object).shows(S::Pick)) << "kind " << kind;
        object.componentCount = 2;
        ObjectWindowLayout layout = objectWindowLayout(object);
        EXPECT_TRUE(layout.shows(S::Pick) && layout.componentPick && !layout.patchPick) << "kind " << kind;
        // Back to one, so that the patches alone bring the section and componentPick has to turn
        // off again.
        object.componentCount = 1;
        object.patchCount = 3;
        layout = objectWindowLayout(object);
        EXPECT_TRUE(layout.shows(S::Pick) && layout.patchPick && !layout.componentPick) << "kind " << kind;
        // Pick comes directly after Info, before Delete.
        EXPECT_EQ(layout.sections[1], S::Pick) << "kind " << kind;
    }
    // Clay has the section list of a mesh in the table above, but even four components and four
    // patches don't bring Pick.
    ObjectDescription clay = element(3);
    clay.componentCount = clay.patchCount = 4;
    EXPECT_FALSE(objectWindowLayout(clay).shows(S::Pick));
}

TEST(ObjectWindowLayoutTest, PaletteModeShowsNoSceneEdits)
{
    ObjectDescription mesh = element(1);
    mesh.paletteMode = true;
    // Two components would bring Pick outside palette mode, so its absence from the list below is
    // the mode's doing. Delete, HideShow, Convert, Retopologize, Voxel and Transform go as well.
    mesh.componentCount = 2;
    mesh.childCount = 1;
    EXPECT_EQ(sectionList(objectWindowLayout(mesh)), "Info UniqueSubdivide Process ObjectShader Material");
    ObjectDescription sprite = element(11);
    sprite.paletteMode = true;
    // SpriteConvert is dropped while SpriteUnique and Sprite remain.
    EXPECT_EQ(sectionList(objectWindowLayout(sprite)), "Info SpriteUnique Sprite Material");
    ObjectDescription array;
    // hasItem alone, without an array kind, is enough here: ToolItem and Explode, which the item
    // rows above expect, are both gone.
    array.hasItem = true;
    array.paletteMode = true;
    EXPECT_EQ(sectionList(objectWindowLayout(array)), "Info UniqueSubdivide Material");
}

TEST(ObjectWindowLayoutTest, ABoneWithoutChildrenOffersItsSubdivisionsAndConversions)
{
    ObjectDescription bone;
    bone.isBone = true;
    const ObjectWindowLayout layout = objectWindowLayout(bone);
    EXPECT_TRUE(layout.shows(S::BoneSubdivide) && layout.shows(S::Convert));
    // BoneSubdivide takes the place of UniqueSubdivide; a bone never gets both in these tests.
    EXPECT_FALSE(layout.shows(S::UniqueSubdivide) || layout.hasChildren);
}

} // namespace
} // namespace tav::test
