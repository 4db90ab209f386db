/*
 * Maps each ObjectSection value to the function that draws it, so the window can walk its layout
 * without knowing the single panels. The same ObjectPanel is passed on by reference, and with it
 * the one accordion counter that the section headers advance. The order of the calls therefore
 * decides both the place of a section and its number in the accordion.
 */
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"

namespace tav {

void drawObjectSection(ObjectSection section, ObjectPanel& panel)
{
    // There is no default: a value without a case draws nothing, and a compiler that checks enum
    // switches can point out a new enumerator that was not added here.
    switch (section) {
    case ObjectSection::Info: drawInfoPanel(panel); break;
    case ObjectSection::Pick: drawPickPanel(panel); break;
    // Delete, like HideShow, SpriteUnique and UniqueSubdivide, draws bare items without a header
    // and so leaves the accordion counter alone.
    case ObjectSection::Delete: drawDeleteItem(panel); break;
    case ObjectSection::HideShow: drawHideShowItem(panel); break;
    case ObjectSection::SpriteUnique: drawSpriteUniqueItem(panel); break;
    case ObjectSection::SpriteConvert: drawSpriteConvertPanel(panel); break;
    case ObjectSection::SpriteParameters: drawSpritePanel(panel); break;
    case ObjectSection::ConstraintParameters: drawConstraintPanel(panel); break;
    case ObjectSection::RigidBodyParameters: drawRigidBodyPanel(panel); break;
    case ObjectSection::UniqueSubdivide: drawUniqueSubdivideItems(panel); break;
    case ObjectSection::Process: drawProcessPanel(panel); break;
    case ObjectSection::BoneSubdivide: drawBoneSubdividePanel(panel); break;
    case ObjectSection::Convert: drawConvertPanel(panel); break;
    case ObjectSection::Retopologize: drawRetopologizePanel(panel); break;
    case ObjectSection::Voxel: drawVoxelPanel(panel); break;
    case ObjectSection::SimClothParameters: drawSimClothPanel(panel); break;
    case ObjectSection::CurveParameters: drawCurvePanel(panel); break;
    case ObjectSection::Explode: drawExplodeItem(panel); break;
    case ObjectSection::ToolItemParameters: drawToolItemPanel(panel); break;
    case ObjectSection::Transform: drawTransformPanel(panel); break;
    case ObjectSection::ShadertoyExport: drawShadertoyExportPanel(panel); break;
    case ObjectSection::SDFMapCode: drawSDFMapCodePanel(panel); break;
    case ObjectSection::ObjectShader: drawObjectShaderPanel(panel); break;
    case ObjectSection::SDFParameters: drawSDFPanel(panel); break;
    case ObjectSection::SDFMapParameters: drawSDFMapPanel(panel); break;
    case ObjectSection::GearParameters: drawGearPanel(panel); break;
    case ObjectSection::Material: drawMaterialPanel(panel); break;
    case ObjectSection::AxisSection: drawAxisSectionPanel(panel); break;
    }
}

} // namespace tav
