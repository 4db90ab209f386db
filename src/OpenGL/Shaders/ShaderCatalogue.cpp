// The built-in program catalogue: the table of every member's resource files and define lists, and
// the constructor that registers them in table order.

#include "OpenGL/Shaders/ShaderManager.h"

#include "Communicate.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"

#include <QString>

#include <iterator>

namespace tav {

namespace {

// Picks the ShaderManager loader that builds a row's program, and with it the meaning of the
// `second` column: unused for OneFile, another path for TwoFiles, GLSL source for FileAndText. The
// switch in registerCatalogue has one case for each value and no default, so a new value needs its
// own case there; without one, `program` would keep its empty initial state and the row would be
// logged as missing.
enum Loader { OneFile, TwoFiles, FileAndText };

// One built-in program: where its pointer goes, how it is loaded and with which defines. Rows are
// brace-initialised by position, so the field order here is the column order of the table, and
// reordering the four text fields would still compile while swapping their meanings. Registering,
// releasing and listing all walk this same table, so a Shader* member without a row is not touched
// by any of them.
struct CatalogueRow {
    // A pointer to data member: it names a slot in the class, not in one object, which lets a
    // constant table be written before a ShaderManager exists. It is resolved with
    // `this->*row.member`, for writing in registerCatalogue and releasePrograms and for reading in
    // catalogueMembers. If two rows named the same slot, the later row's program would end up in
    // it.
    Shader* ShaderManager::*member;
    // Must agree with `second`: a path under FileAndText would be handed over as GLSL text, and
    // GLSL text under TwoFiles would be turned into a path by resource().
    Loader loader;
    // Several rows may share a file and differ only in their defines: "Copy.glsl" without any
    // gives ShaderCopy, and with GREY_MAX it gives ShaderCopyGreyMax. An edit to such a file
    // therefore affects each program built from it.
    const char* file;   // under ":/shaders/"; the vertex file of two
    // OneFile rows leave this as "" because their single text holds both stages. The FileAndText
    // rows all give "void main() {}", a fragment stage that writes no colour; the depth test and
    // depth writes still work, since GL takes the depth from the rasterised position when the
    // shader does not set it.
    const char* second; // the fragment file, or the fragment text
    // Names are separated by spaces, as in "DEPTH_ONLY RENDER_FAST", and "" stands for none; the
    // table never uses a null pointer here. The OneFile rows leave this column empty and put their
    // defines in `fragDefs`.
    const char* vertDefs;
    // Kept apart from `vertDefs` because the stages often need different sets:
    // ShaderMeshRenderMeshPBR passes MESH_PBR to both but RENDER_PBR to the fragment stage alone.
    // A define that changes what is passed between the stages belongs in both columns, because a
    // fragment input that is used but has no matching vertex output fails at link time.
    const char* fragDefs;
};

// clang-format off
const CatalogueRow catalogue[] = {
    {&ShaderManager::ShaderSkyBox, OneFile, "SkyBox.glsl", "", "", ""},
    {&ShaderManager::ShaderCopySkyBox, OneFile, "CopySkyBox.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterSkyBox, OneFile, "FilterSkyBox.glsl", "", "", ""},
    {&ShaderManager::ShaderFillVec4, OneFile, "FillVec4.glsl", "", "", ""},
    {&ShaderManager::ShaderDrawLetter, OneFile, "DrawLetter.glsl", "", "", ""},
    {&ShaderManager::ShaderCurveColor, OneFile, "Curve/CurveColor.glsl", "", "", ""},
    {&ShaderManager::ShaderDrawSegment, OneFile, "Curve/DrawSegment.glsl", "", "", ""},
    {&ShaderManager::ShaderDrawCircle, OneFile, "Curve/DrawCircle.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMul, OneFile, "Filters/FilterMul.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMul2, OneFile, "Filters/FilterMul.glsl", "", "", "MUL2"},
    {&ShaderManager::ShaderFilterAddFactor, OneFile, "Filters/FilterAddFactor.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterAdd, OneFile, "Filters/FilterAdd.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMixAlpha, OneFile, "Filters/FilterMixAlpha.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMix, OneFile, "Filters/FilterMix.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMixDepth, OneFile, "Filters/FilterMixDepth.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterAdd2, OneFile, "Filters/FilterAdd2.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterAdd3, OneFile, "Filters/FilterAdd3.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterAdd4, OneFile, "Filters/FilterAdd4.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterAdd5, OneFile, "Filters/FilterAdd5.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterAdd2MipMaps, OneFile, "Filters/FilterAdd2MipMaps.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterAddMipMaps, OneFile, "Filters/FilterAddMipMaps.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterThreshold, OneFile, "Filters/FilterThreshold.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterThresholdMul, OneFile, "Filters/FilterThresholdMul.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterChroma, OneFile, "Filters/FilterChroma.glsl", "", "", ""},
    {&ShaderManager::ShaderLensChroma, OneFile, "Filters/LensChroma.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMedian, OneFile, "Filters/FilterMedian.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterBlur, OneFile, "Filters/FilterBlur.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterBlurSimple, OneFile, "Filters/FilterBlur.glsl", "", "", "SIMPLE"},
    {&ShaderManager::ShaderFilterGaussianBlur, OneFile, "Filters/FilterGaussianBlur.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterBlurFloat, OneFile, "Filters/FilterBlurFloat.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterBlurVec3, OneFile, "Filters/FilterBlurVec3.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMin, OneFile, "Filters/FilterMin.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMax, OneFile, "Filters/FilterMax.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMinMaxDepthOnly, OneFile, "Filters/FilterMinMaxDepthOnly.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterMinMax, OneFile, "Filters/FilterMinMax.glsl", "", "", ""},
    {&ShaderManager::ShaderFilterClamp, OneFile, "Filters/FilterClamp.glsl", "", "", ""},
    {&ShaderManager::ShaderParabola, OneFile, "Filters/Parabola.glsl", "", "", ""},
    {&ShaderManager::ShaderSphere, OneFile, "Filters/Sphere.glsl", "", "", ""},
    {&ShaderManager::ShaderChamfer, OneFile, "Filters/Chamfer.glsl", "", "", ""},
    {&ShaderManager::ShaderNoise, OneFile, "Filters/Noise.glsl", "", "", ""},
    {&ShaderManager::ShaderCopy, OneFile, "Copy.glsl", "", "", ""},
    {&ShaderManager::ShaderCopyGreyMax, OneFile, "Copy.glsl", "", "", "GREY_MAX"},
    {&ShaderManager::ShaderMirrorVertical, OneFile, "MirrorVertical.glsl", "", "", ""},
    {&ShaderManager::ShaderFogOrthogonal, OneFile, "FogOrthogonal.glsl", "", "", ""},
    {&ShaderManager::ShaderEdgeDetection, OneFile, "EdgeDetection.glsl", "", "", ""},
    {&ShaderManager::ShaderSimpleEdgeDetection, OneFile, "SimpleEdgeDetection.glsl", "", "", ""},
    {&ShaderManager::ShaderCopyDepth, OneFile, "CopyDepth.glsl", "", "", ""},
    {&ShaderManager::ShaderCopyHints, OneFile, "CopyHints.glsl", "", "", ""},
    {&ShaderManager::ShaderCombineDepthNormal, OneFile, "CombineDepthNormal.glsl", "", "", ""},
    {&ShaderManager::ShaderNormals, OneFile, "Normals.glsl", "", "", ""},
    {&ShaderManager::ShaderMesh, OneFile, "Mesh/Mesh.glsl", "", "", ""},
    {&ShaderManager::ShaderMeshColor, OneFile, "Mesh/MeshColor.glsl", "", "", ""},
    {&ShaderManager::ShaderLightning, OneFile, "Mesh/Lightning.glsl", "", "", ""},
    {&ShaderManager::ShaderMeshHandle, TwoFiles, "Mesh/vMeshHandle.glsl", "Mesh/fMeshHandle.glsl", "", "MESH"},
    {&ShaderManager::ShaderCurveRenderPBR, TwoFiles, "Curve/vCurveRender.glsl", "Curve/fCurveRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderCurveRender, TwoFiles, "Curve/vCurveRender.glsl", "Curve/fCurveRender.glsl", "", ""},
    {&ShaderManager::ShaderCurveSnakeRenderPBR, TwoFiles, "Curve/vCurveSnakeRender.glsl", "Curve/fCurveRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderCurveSnakeRender, TwoFiles, "Curve/vCurveSnakeRender.glsl", "Curve/fCurveRender.glsl", "", ""},
    {&ShaderManager::ShaderBezierMeshSimple, OneFile, "Mesh/BezierMeshSimple.glsl", "", "", ""},
    {&ShaderManager::ShaderClayRenderCurve, OneFile, "Clay/ClayRenderCurve.glsl", "", "", ""},
    {&ShaderManager::ShaderClayFacesNormal, OneFile, "Clay/ClayFacesNormal.glsl", "", "", ""},
    {&ShaderManager::ShaderClayVertsNormals, OneFile, "Clay/ClayVertsNormals.glsl", "", "", ""},
    {&ShaderManager::ShaderClayDeform, OneFile, "Clay/ClayDeform.glsl", "", "", ""},
    {&ShaderManager::ShaderClaySmooth, OneFile, "Clay/ClaySmooth.glsl", "", "", ""},
    {&ShaderManager::ShaderClayPosition, OneFile, "Clay/ClayPosition.glsl", "", "", ""},
    {&ShaderManager::ShaderClayPositionBlend, OneFile, "Clay/ClayPosition.glsl", "", "", "BLEND"},
    {&ShaderManager::ShaderClayDeformVolume, OneFile, "Clay/ClayDeformVolume.glsl", "", "", ""},
    {&ShaderManager::ShaderClayTwist, OneFile, "Clay/ClayTwist.glsl", "", "", ""},
    {&ShaderManager::ShaderClayPinch, OneFile, "Clay/ClayPinch.glsl", "", "", ""},
    {&ShaderManager::ShaderClayAddSub, OneFile, "Clay/ClayAddSub.glsl", "", "", ""},
    {&ShaderManager::ShaderClayAddContinuous, OneFile, "Clay/ClayAddContinuous.glsl", "", "", ""},
    {&ShaderManager::ShaderClayCrease, OneFile, "Clay/ClayCrease.glsl", "", "", ""},
    {&ShaderManager::ShaderClayAddSubDir, OneFile, "Clay/ClayAddSubDir.glsl", "", "", ""},
    {&ShaderManager::ShaderClayAddSubStamp, OneFile, "Clay/ClayAddSubStamp.glsl", "", "", ""},
    {&ShaderManager::ShaderClaySubPlane, OneFile, "Clay/ClaySubPlane.glsl", "", "", ""},
    {&ShaderManager::ShaderClayMaterial, OneFile, "Clay/ClayMaterial.glsl", "", "", ""},
    {&ShaderManager::ShaderClaySmoothMaterial, OneFile, "Clay/ClaySmoothMaterial.glsl", "", "", ""},
    {&ShaderManager::ShaderClaySelectPaint, OneFile, "Clay/ClaySelectPaint.glsl", "", "", ""},
    {&ShaderManager::ShaderClaySelectGradient, OneFile, "Clay/ClaySelectGradient.glsl", "", "", ""},
    {&ShaderManager::ShaderClayMove, OneFile, "Clay/ClayMove.glsl", "", "", ""},
    {&ShaderManager::ShaderClayScale, OneFile, "Clay/ClayScale.glsl", "", "", ""},
    {&ShaderManager::ShaderClayRotate, OneFile, "Clay/ClayRotate.glsl", "", "", ""},
    {&ShaderManager::ShaderClaySkew, OneFile, "Clay/ClaySkew.glsl", "", "", ""},
    {&ShaderManager::ShaderClayBend, OneFile, "Clay/ClayBend.glsl", "", "", ""},
    {&ShaderManager::ShaderClayTaper, OneFile, "Clay/ClayTaper.glsl", "", "", ""},
    {&ShaderManager::ShaderClaySwirlX, OneFile, "Clay/ClaySwirl.glsl", "", "", "X_AXIS"},
    {&ShaderManager::ShaderClaySwirlY, OneFile, "Clay/ClaySwirl.glsl", "", "", "Y_AXIS"},
    {&ShaderManager::ShaderClaySwirlZ, OneFile, "Clay/ClaySwirl.glsl", "", "", "Z_AXIS"},
    {&ShaderManager::ShaderClothElongations, OneFile, "Cloth/ClothElongations.glsl", "", "", ""},
    {&ShaderManager::ShaderClothSimulation, OneFile, "Cloth/ClothSimulation.glsl", "", "", ""},
    {&ShaderManager::ShaderBoxRender, TwoFiles, "Mesh/vBox.glsl", "Mesh/fMeshRender.glsl", "", ""},
    {&ShaderManager::ShaderBoxRenderPBR, TwoFiles, "Mesh/vBox.glsl", "Mesh/fMeshRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderBoxRenderDepthOnly, FileAndText, "Mesh/vBox.glsl", "void main() {}", "DEPTH_ONLY RENDER_FAST", ""},
    {&ShaderManager::ShaderBoxRenderFast, TwoFiles, "Mesh/vBox.glsl", "Mesh/fMeshRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderBoxHandle, TwoFiles, "Mesh/vBox.glsl", "Mesh/fMeshHandle.glsl", "DEPTH_ONLY RENDER_FAST", ""},
    {&ShaderManager::ShaderRevolutionRender, TwoFiles, "Mesh/vRevolution.glsl", "Mesh/fMeshRender.glsl", "", ""},
    {&ShaderManager::ShaderRevolutionRenderPBR, TwoFiles, "Mesh/vRevolution.glsl", "Mesh/fMeshRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderRevolutionRenderDepthOnly, FileAndText, "Mesh/vRevolution.glsl", "void main() {}", "DEPTH_ONLY RENDER_FAST", ""},
    {&ShaderManager::ShaderRevolutionRenderFast, TwoFiles, "Mesh/vRevolution.glsl", "Mesh/fMeshRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderRevolutionHandle, TwoFiles, "Mesh/vRevolution.glsl", "Mesh/fMeshHandle.glsl", "DEPTH_ONLY RENDER_FAST", ""},
    {&ShaderManager::ShaderMeshRenderPBR, TwoFiles, "Mesh/vMeshRender.glsl", "Mesh/fMeshRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderMeshRenderMeshPBR, TwoFiles, "Mesh/vMeshRender.glsl", "Mesh/fMeshRender.glsl", "MESH_PBR", "MESH_PBR RENDER_PBR"},
    {&ShaderManager::ShaderMeshRenderMeshTex, TwoFiles, "Mesh/vMeshRender.glsl", "Mesh/fMeshRender.glsl", "MESH_TEX", "MESH_TEX RENDER_PBR"},
    {&ShaderManager::ShaderMeshRender, TwoFiles, "Mesh/vMeshRender.glsl", "Mesh/fMeshRender.glsl", "", ""},
    {&ShaderManager::ShaderMeshRenderFast, TwoFiles, "Mesh/vMeshRender.glsl", "Mesh/fMeshRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderMeshRenderColorOnly, TwoFiles, "Mesh/vMeshRender.glsl", "Mesh/fMeshRender.glsl", "", "RENDER_PBR RENDER_INKLUX"},
    {&ShaderManager::ShaderMeshSnakeRenderPBR, TwoFiles, "Mesh/vMeshSnakeRender.glsl", "Mesh/fMeshRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderMeshSnakeRenderMeshPBR, TwoFiles, "Mesh/vMeshSnakeRender.glsl", "Mesh/fMeshRender.glsl", "MESH_PBR", "MESH_PBR RENDER_PBR"},
    {&ShaderManager::ShaderMeshSnakeRenderMeshTex, TwoFiles, "Mesh/vMeshSnakeRender.glsl", "Mesh/fMeshRender.glsl", "MESH_TEX", "MESH_TEX RENDER_PBR"},
    {&ShaderManager::ShaderMeshSnakeRender, TwoFiles, "Mesh/vMeshSnakeRender.glsl", "Mesh/fMeshRender.glsl", "", ""},
    {&ShaderManager::ShaderMeshSnakeRenderFast, TwoFiles, "Mesh/vMeshSnakeRender.glsl", "Mesh/fMeshRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderClayRenderPBR, TwoFiles, "Clay/vClayRender.glsl", "Mesh/fMeshRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderClayRenderMeshPBR, TwoFiles, "Clay/vClayRender.glsl", "Mesh/fMeshRender.glsl", "MESH_PBR", "MESH_PBR RENDER_PBR"},
    {&ShaderManager::ShaderClayRenderMeshTex, TwoFiles, "Clay/vClayRender.glsl", "Mesh/fMeshRender.glsl", "MESH_TEX", "MESH_TEX RENDER_PBR"},
    {&ShaderManager::ShaderClayRender, TwoFiles, "Clay/vClayRender.glsl", "Mesh/fMeshRender.glsl", "", ""},
    {&ShaderManager::ShaderClayRenderFast, TwoFiles, "Clay/vClayRender.glsl", "Mesh/fMeshRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderClayRenderDepthOnly, FileAndText, "Clay/vClayRender.glsl", "void main() {}", "DEPTH_ONLY", ""},
    {&ShaderManager::ShaderClaySnakeRenderPBR, TwoFiles, "Clay/vClaySnakeRender.glsl", "Mesh/fMeshRender.glsl", "", "RENDER_PBR"},
    {&ShaderManager::ShaderClaySnakeRenderMeshPBR, TwoFiles, "Clay/vClaySnakeRender.glsl", "Mesh/fMeshRender.glsl", "MESH_PBR", "MESH_PBR RENDER_PBR"},
    {&ShaderManager::ShaderClaySnakeRenderMeshTex, TwoFiles, "Clay/vClaySnakeRender.glsl", "Mesh/fMeshRender.glsl", "MESH_TEX", "MESH_TEX RENDER_PBR"},
    {&ShaderManager::ShaderClaySnakeRender, TwoFiles, "Clay/vClaySnakeRender.glsl", "Mesh/fMeshRender.glsl", "", ""},
    {&ShaderManager::ShaderClaySnakeRenderFast, TwoFiles, "Clay/vClaySnakeRender.glsl", "Mesh/fMeshRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderMeshRenderPaint, OneFile, "Mesh/MeshRenderPaint.glsl", "", "", ""},
    {&ShaderManager::ShaderMeshDepthPeel, OneFile, "Mesh/MeshDepthPeel.glsl", "", "", ""},
    {&ShaderManager::ShaderMeshDepth, OneFile, "Mesh/MeshDepth.glsl", "", "", ""},
    {&ShaderManager::ShaderMeshDepthPeelComponent, OneFile, "Mesh/MeshDepthPeelComponent.glsl", "", "", ""},
    {&ShaderManager::ShaderSpriteRenderAnimatedPBR, TwoFiles, "Sprite/vSpriteRender.glsl", "Sprite/fSpriteRender.glsl", "RENDER_PBR", "ANIMATED RENDER_PBR"},
    {&ShaderManager::ShaderSpriteRenderPBR, TwoFiles, "Sprite/vSpriteRender.glsl", "Sprite/fSpriteRender.glsl", "RENDER_PBR", "RENDER_PBR"},
    {&ShaderManager::ShaderSpriteRender, TwoFiles, "Sprite/vSpriteRender.glsl", "Sprite/fSpriteRender.glsl", "", ""},
    {&ShaderManager::ShaderSpriteRenderFast, TwoFiles, "Sprite/vSpriteRender.glsl", "Sprite/fSpriteRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderSpriteSnakeRenderAnimatedPBR, TwoFiles, "Sprite/vSpriteSnakeRender.glsl", "Sprite/fSpriteRender.glsl", "RENDER_PBR", "ANIMATED RENDER_PBR"},
    {&ShaderManager::ShaderSpriteSnakeRenderPBR, TwoFiles, "Sprite/vSpriteSnakeRender.glsl", "Sprite/fSpriteRender.glsl", "RENDER_PBR", "RENDER_PBR"},
    {&ShaderManager::ShaderSpriteSnakeRender, TwoFiles, "Sprite/vSpriteSnakeRender.glsl", "Sprite/fSpriteRender.glsl", "", ""},
    {&ShaderManager::ShaderSpriteSnakeRenderFast, TwoFiles, "Sprite/vSpriteSnakeRender.glsl", "Sprite/fSpriteRender.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderDecalRenderAnimatedPBR, TwoFiles, "Sprite/vDecalRender.glsl", "Sprite/fDecalRenderPBR.glsl", "RENDER_PBR", "ANIMATED RENDER_PBR"},
    {&ShaderManager::ShaderDecalRenderPBR, TwoFiles, "Sprite/vDecalRender.glsl", "Sprite/fDecalRenderPBR.glsl", "RENDER_PBR", "RENDER_PBR"},
    {&ShaderManager::ShaderDecalRender, TwoFiles, "Sprite/vDecalRender.glsl", "Sprite/fDecalRenderNonPBR.glsl", "", ""},
    {&ShaderManager::ShaderDecalRenderFast, TwoFiles, "Sprite/vDecalRender.glsl", "Sprite/fDecalRenderNonPBR.glsl", "RENDER_FAST", "RENDER_FAST"},
    {&ShaderManager::ShaderNormalize, OneFile, "Normalize.glsl", "", "", ""},
    {&ShaderManager::ShaderTonemapUncharted2, OneFile, "Tonemap.glsl", "", "", "TONEMAP UNCHARTED2"},
    {&ShaderManager::ShaderTonemap, OneFile, "Tonemap.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositColor, OneFile, "CompositColor.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositPBR, OneFile, "CompositPBR.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositGlow, OneFile, "CompositGlow.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositFlat, OneFile, "CompositFlat.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositFlatBack, OneFile, "CompositFlatBack.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositIDs, OneFile, "CompositIDs.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositShaded, OneFile, "CompositShaded.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositShadedBack, OneFile, "CompositShadedBack.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositMatCap, OneFile, "CompositMatCap.glsl", "", "", ""},
    {&ShaderManager::ShaderCompositMatCapBack, OneFile, "CompositMatCap.glsl", "", "", "BACKFACE"},
    {&ShaderManager::ShaderCompositNormals, OneFile, "CompositNormals.glsl", "", "", ""},
    {&ShaderManager::ShaderDepthMapOrthogonal, OneFile, "DepthMapOrthogonal.glsl", "", "", ""},
    {&ShaderManager::ShaderDepthMapPerspective, OneFile, "DepthMapPerspective.glsl", "", "", ""},
    {&ShaderManager::ShaderSSAO, OneFile, "SSAO.glsl", "", "", ""},
    {&ShaderManager::ShaderSSSS, OneFile, "SSSS.glsl", "", "", ""},
    {&ShaderManager::ShaderSSR, OneFile, "SSR.glsl", "", "", ""},
    {&ShaderManager::ShaderGrowIDs, OneFile, "GrowIDs.glsl", "", "", ""},
    {&ShaderManager::ShaderSimpleContour, OneFile, "SimpleContour.glsl", "", "", ""},
    {&ShaderManager::ShaderContour, OneFile, "Contour.glsl", "", "", ""},
    {&ShaderManager::ShaderContourWire, OneFile, "ContourWire.glsl", "", "", ""},
    {&ShaderManager::ShaderFillSelection, OneFile, "FillSelection.glsl", "", "", ""},
    {&ShaderManager::ShaderContourSelection, OneFile, "ContourSelection.glsl", "", "", ""},
    {&ShaderManager::ShaderContourSelectionWire, OneFile, "ContourSelectionWire.glsl", "", "", ""},
    {&ShaderManager::ShaderObjectType, OneFile, "ObjectType.glsl", "", "", ""},
    {&ShaderManager::ShaderMixRefract, OneFile, "MixRefract.glsl", "", "", ""},
    {&ShaderManager::ShaderMixRefractTestOpaque, OneFile, "MixRefract.glsl", "", "", "TEST_OPAQUE"},
    {&ShaderManager::ShaderShadowComposit, OneFile, "ShadowComposit.glsl", "", "", ""},
    {&ShaderManager::ShaderLightSphere, OneFile, "LightSphere.glsl", "", "", ""},
    {&ShaderManager::ShaderPoint, OneFile, "Point.glsl", "", "", ""},
    {&ShaderManager::ShaderQuad, OneFile, "Quad.glsl", "", "", ""},
    {&ShaderManager::ShaderMouseTexturedQuad, OneFile, "MouseTexturedQuad.glsl", "", "", ""},
    {&ShaderManager::ShaderSegment, OneFile, "Segment.glsl", "", "", ""},
};
// clang-format on

const char* const preloadedIncludes[] = {"RenderFlags", "MaterialUtils", "Hashes",        "Math",
                                         "Graphics",    "hg_sdf",        "SimplexNoise13"};

// Turns a table path into a Qt resource path, so "Mesh/vBox.glsl" becomes
// ":/shaders/Mesh/vBox.glsl". The leading ":/" makes Qt read from the resources built into the
// program instead of the disk. `file` must not be null, since appending a null pointer to a
// std::string is undefined; an empty string would yield just the folder.
std::string resource(const char* file) { return std::string(":/shaders/") + file; }

} // namespace

// Every row has been attempted by the time construction ends, so a member that is null afterwards
// points to a failed load, not to one still pending.
ShaderManager::ShaderManager() { registerCatalogue(); }

// Goes through the table once, building each row's program with the loader it asks for and storing
// the plain pointer in the row's member, then requests the common include texts. It is run by the
// constructor and again by restoreCatalogue after a release. A row that fails is logged and the
// loop carries on, so one absent file does not cost the other programs.
void ShaderManager::registerCatalogue()
{
    for (const CatalogueRow& row : catalogue) {
        // Declared inside the loop so that each row starts empty; declared outside, a row that
        // assigned nothing would inherit the program of the row before it.
        Shared<Shader> program;
        switch (row.loader) {
        // Only `file` is passed on. For ShaderFilterBlurSimple this means the path
        // ":/shaders/Filters/FilterBlur.glsl", no vertex defines and SIMPLE as the fragment
        // define.
        case OneFile: program = programFromFile(resource(row.file), row.vertDefs, row.fragDefs); break;
        case TwoFiles:
            // Both columns are paths here and both get the prefix. The vertex file comes first;
            // sharing fragment files is common, as with Mesh/fMeshRender.glsl, which serves the
            // box, revolution, mesh and clay rows.
            program = programFromFiles(resource(row.file), resource(row.second), row.vertDefs, row.fragDefs);
            break;
        case FileAndText:
            // `second` goes in without resource() because it is the fragment source itself; with
            // the prefix, the text would begin with ":/shaders/" and no longer be GLSL.
            program = programFromFileAndText(resource(row.file), row.second, row.vertDefs, row.fragDefs);
            break;
        }
        // The member receives a plain pointer that takes no part in ownership, while `program`
        // itself ends with this iteration. The store comes before the check on purpose of order: a
        // failed row also overwrites its member, so no pointer from an earlier registration stays
        // behind.
        this->*row.member = program.object;
        // Reports the failure and moves on to the next row. The message carries the path as
        // written in the table, without the ":/shaders/" prefix, and for a TwoFiles row that is
        // the vertex file. Code that uses a member has to allow for its program not having loaded.
        if (!program)
            Communicate::instance().log(QString("Missing built-in shader file %1").arg(row.file), Communicate::Error);
    }
    // The returned text is dropped, so the calls are made only for their effect inside
    // ShaderIncludeManager. The path is put together here instead of by resource() because these
    // names lack both the Include folder and the extension: "Math" becomes
    // ":/shaders/Include/Math.h". This part runs again whenever the catalogue is registered again.
    for (const char* name : preloadedIncludes)
        ShaderIncludeManager::instance().getText(std::string(":/shaders/Include/") + name + ".h");
}

// Drops the built-in programs in a fixed order: first the catalogue members, then the SDF
// programs, last the Programs container. Afterwards each catalogue member is null until
// restoreCatalogue or another registration fills it, so drawing code must not use the members in
// between.
void ShaderManager::releasePrograms()
{
    // Clearing the members first means that none of them can be left pointing at a program that
    // goes away when Programs is emptied below. It also sets the null state that restoreCatalogue
    // looks for.
    for (const CatalogueRow& row : catalogue)
        this->*row.member = nullptr;
    // The loop above reaches only members that have a table row, so the SDF programs need this
    // separate step. It runs while Programs has not yet been cleared.
    forgetSDFPrograms();
    // Last, once the manager's catalogue pointers are gone. Copies taken earlier, such as a vector
    // from catalogueMembers, are not reset by this function and should be fetched again after a
    // restore.
    Programs.clear();
}

// The counterpart of releasePrograms: it registers the whole table again after a release and does
// nothing while the catalogue is in place, so it can be called repeatedly without building the
// programs anew. The programs it creates are new objects, and pointers kept from before the
// release do not refer to them.
void ShaderManager::restoreCatalogue()
{
    // The first row, ShaderSkyBox, answers for the whole table. That is enough because
    // registerCatalogue and releasePrograms each handle all rows in one go, so the members are
    // filled or cleared together. Code that reset this one member alone would trigger a full
    // registration here, and code that cleared only other members would not be noticed.
    if (this->*catalogue[0].member == nullptr)
        registerCatalogue();
}

// Returns a snapshot of the member pointers in table order, so element i belongs to row i; with
// the present table, element 0 is ShaderSkyBox. The vector is the caller's own, but the programs
// are not, and a later release or registration does not update it. Although the method is const,
// the pointers give access to modifiable Shader objects, because const covers the member pointers
// and not what they point to.
std::vector<Shader*> ShaderManager::catalogueMembers() const
{
    std::vector<Shader*> members;
    // The final size is known from the table, so one allocation is enough for all the pointers.
    members.reserve(std::size(catalogue));
    // Null members are copied too instead of being skipped. This keeps the positions in step with
    // the table and the size equal to the number of rows, but callers must check each entry before
    // using it; right after releasePrograms all of them are null.
    for (const CatalogueRow& row : catalogue)
        members.push_back(this->*row.member);
    return members;
}

} // namespace tav
