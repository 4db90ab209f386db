#pragma once

// tav::ShaderManager: the program-wide catalogue of GLSL programs.
//
// Contents:
//  - the registry `Programs` of every program built from text, and the builders (ShaderManager.cpp);
//  - the built-in catalogue: one member per program, registered from the resources under
//    ":/shaders/" by the constructor (ShaderCatalogue.cpp, which holds the table of files and
//    define lists);
//  - the signed-distance-field members, filled on demand from the generated texts by
//    compileSDFShaders (ShaderManagerSDF.cpp).
// No GL call is made here, except by the SDF loader: a program compiles when it is first enabled.

#include "Memory/Shared.h"
#include "Memory/Singleton.h"
#include "OpenGL/Shaders/Shader.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

// The most SDFs one tree can hold on this GPU: the records of the SDF programs' uniform block that
// fit its largest block (set at GL initialisation, 64 until then).
extern int gMaxSDFs;

class ShaderManager : public Singleton<ShaderManager> {
    friend class Singleton<ShaderManager>;

public:
    // The program for a text holding both stages and the two define lists (names separated by
    // spaces), made on the first request and shared by every request whose text differs only in
    // comments and white space. A null handle for an empty text.
    Shared<Shader> buildProgram(const std::string& text, const std::string& vertDefs, const std::string& fragDefs);
    // The program buildProgram would hand out for the same arguments, when it has made one; a null
    // handle otherwise. Makes nothing.
    Shared<Shader> findProgram(const std::string& text, const std::string& vertDefs, const std::string& fragDefs) const;
    // One file holding both stages; a file that does not open gives a null handle.
    Shared<Shader> programFromFile(const std::string& filename, const std::string& vertDefs,
                                   const std::string& fragDefs);
    // The vertex file's text directly followed by the fragment file's; a file that does not open
    // counts as empty.
    Shared<Shader> programFromFiles(const std::string& vertFile, const std::string& fragFile,
                                    const std::string& vertDefs, const std::string& fragDefs);
    // The vertex file, then the fragment marker line, then the fragment text.
    Shared<Shader> programFromFileAndText(const std::string& vertFile, const std::string& fragText,
                                          const std::string& vertDefs, const std::string& fragDefs);
    // programFromFile without define lists, every `token` (not empty) of the file's text replaced
    // by `value` first: the program is found and registered under the text it compiles.
    Shared<Shader> programFromFileReplacing(const std::string& filename, const std::string& token,
                                            const std::string& value);

    // The built-in members in catalogue order.
    std::vector<Shader*> catalogueMembers() const;
    // Destroys every program, with the context current (the view's teardown): the built-in members
    // are null until restoreCatalogue.
    void releasePrograms();
    // Registers the built-in members again after releasePrograms; nothing while they are there.
    void restoreCatalogue();

    // The SDF programs over three calls: the first puts up the message "Compiling SDF shaders",
    // the second waits a frame, the third loads the eighteen programs (compiling the ten drawing
    // ones, and stopping the program when one does not compile) and clears the message. False
    // until the programs are ready, then true at once. Without a current context no call counts.
    bool compileSDFShaders();
    // The third call's work, from the texts in `folder`: every SDF member still null is built from
    // its file, the token "MAX_SDFS" of its text replaced by its size (0 for one primitive, 32 for
    // the uniform arrays, gMaxSDFs for the uniform block), and a drawing program compiled. A file
    // that does not read stops the program with an assertion naming it.
    void loadSDFPrograms(const std::string& folder);
    // The program of an SDF group: a drawing program, or with voxel one of the distance programs
    // of conversion to a mesh; with pbr its material outputs, with ops its operation program, with
    // block the uniform block in place of the uniform arrays. Null until compileSDFShaders built it.
    Shader* sdfGroupProgram(bool voxel, bool pbr, bool ops, bool block) const;

    uint8_t SDFState = 0; // 0 nothing asked yet, 1 message shown, 2 one call waited, 3 programs loaded
    // Set when user shader code changed (or a scene was loaded): the next frame runs the shader-layer
    // groups once without drawing so that they rebuild, then clears it.
    bool ShaderLayersDirty = false;
    // Owns every program built from text, keyed by define lists and normalised text.
    std::unordered_map<std::string, Shared<Shader>> Programs;

    // The built-in programs, not owned: `Programs` keeps them alive until the view's teardown.
    Shader* ShaderSkyBox = nullptr;
    Shader* ShaderCopySkyBox = nullptr;
    Shader* ShaderFilterSkyBox = nullptr;
    Shader* ShaderFillVec4 = nullptr;
    Shader* ShaderDrawLetter = nullptr;
    Shader* ShaderCurveColor = nullptr;
    Shader* ShaderDrawSegment = nullptr;
    Shader* ShaderDrawCircle = nullptr;
    Shader* ShaderFilterMul = nullptr;
    Shader* ShaderFilterMul2 = nullptr;
    Shader* ShaderFilterAddFactor = nullptr;
    Shader* ShaderFilterAdd = nullptr;
    Shader* ShaderFilterMixAlpha = nullptr;
    Shader* ShaderFilterMix = nullptr;
    Shader* ShaderFilterMixDepth = nullptr;
    Shader* ShaderFilterAdd2 = nullptr;
    Shader* ShaderFilterAdd3 = nullptr;
    Shader* ShaderFilterAdd4 = nullptr;
    Shader* ShaderFilterAdd5 = nullptr;
    Shader* ShaderFilterAdd2MipMaps = nullptr;
    Shader* ShaderFilterAddMipMaps = nullptr;
    Shader* ShaderFilterThreshold = nullptr;
    Shader* ShaderFilterThresholdMul = nullptr;
    Shader* ShaderFilterChroma = nullptr;
    Shader* ShaderLensChroma = nullptr;
    Shader* ShaderFilterMedian = nullptr;
    Shader* ShaderFilterBlur = nullptr;
    Shader* ShaderFilterBlurSimple = nullptr;
    Shader* ShaderFilterGaussianBlur = nullptr;
    Shader* ShaderFilterBlurFloat = nullptr;
    Shader* ShaderFilterBlurVec3 = nullptr;
    Shader* ShaderFilterMin = nullptr;
    Shader* ShaderFilterMax = nullptr;
    Shader* ShaderFilterMinMaxDepthOnly = nullptr;
    Shader* ShaderFilterMinMax = nullptr;
    Shader* ShaderFilterClamp = nullptr;
    Shader* ShaderParabola = nullptr;
    Shader* ShaderSphere = nullptr;
    Shader* ShaderChamfer = nullptr;
    Shader* ShaderNoise = nullptr;
    Shader* ShaderCopy = nullptr;
    Shader* ShaderCopyGreyMax = nullptr;
    Shader* ShaderMirrorVertical = nullptr;
    Shader* ShaderFogOrthogonal = nullptr;
    Shader* ShaderEdgeDetection = nullptr;
    Shader* ShaderSimpleEdgeDetection = nullptr;
    Shader* ShaderCopyDepth = nullptr;
    Shader* ShaderCopyHints = nullptr;
    Shader* ShaderCombineDepthNormal = nullptr;
    Shader* ShaderNormals = nullptr;
    Shader* ShaderMesh = nullptr;
    Shader* ShaderMeshColor = nullptr;
    Shader* ShaderLightning = nullptr;
    Shader* ShaderMeshHandle = nullptr;
    Shader* ShaderCurveRenderPBR = nullptr;
    Shader* ShaderCurveRender = nullptr;
    Shader* ShaderCurveSnakeRenderPBR = nullptr;
    Shader* ShaderCurveSnakeRender = nullptr;
    Shader* ShaderBezierMeshSimple = nullptr;
    Shader* ShaderClayRenderCurve = nullptr;
    Shader* ShaderClayFacesNormal = nullptr;
    Shader* ShaderClayVertsNormals = nullptr;
    Shader* ShaderClayDeform = nullptr;
    Shader* ShaderClaySmooth = nullptr;
    Shader* ShaderClayPosition = nullptr;
    Shader* ShaderClayPositionBlend = nullptr;
    Shader* ShaderClayDeformVolume = nullptr;
    Shader* ShaderClayTwist = nullptr;
    Shader* ShaderClayPinch = nullptr;
    Shader* ShaderClayAddSub = nullptr;
    Shader* ShaderClayAddContinuous = nullptr;
    Shader* ShaderClayCrease = nullptr;
    Shader* ShaderClayAddSubDir = nullptr;
    Shader* ShaderClayAddSubStamp = nullptr;
    Shader* ShaderClaySubPlane = nullptr;
    Shader* ShaderClayMaterial = nullptr;
    Shader* ShaderClaySmoothMaterial = nullptr;
    Shader* ShaderClaySelectPaint = nullptr;
    Shader* ShaderClaySelectGradient = nullptr;
    Shader* ShaderClayMove = nullptr;
    Shader* ShaderClayScale = nullptr;
    Shader* ShaderClayRotate = nullptr;
    Shader* ShaderClaySkew = nullptr;
    Shader* ShaderClayBend = nullptr;
    Shader* ShaderClayTaper = nullptr;
    Shader* ShaderClaySwirlX = nullptr;
    Shader* ShaderClaySwirlY = nullptr;
    Shader* ShaderClaySwirlZ = nullptr;
    Shader* ShaderClothElongations = nullptr;
    Shader* ShaderClothSimulation = nullptr;
    Shader* ShaderBoxRender = nullptr;
    Shader* ShaderBoxRenderPBR = nullptr;
    Shader* ShaderBoxRenderDepthOnly = nullptr;
    Shader* ShaderBoxRenderFast = nullptr;
    Shader* ShaderBoxHandle = nullptr;
    Shader* ShaderRevolutionRender = nullptr;
    Shader* ShaderRevolutionRenderPBR = nullptr;
    Shader* ShaderRevolutionRenderDepthOnly = nullptr;
    Shader* ShaderRevolutionRenderFast = nullptr;
    Shader* ShaderRevolutionHandle = nullptr;
    Shader* ShaderMeshRenderPBR = nullptr;
    Shader* ShaderMeshRenderMeshPBR = nullptr;
    Shader* ShaderMeshRenderMeshTex = nullptr;
    Shader* ShaderMeshRender = nullptr;
    Shader* ShaderMeshRenderFast = nullptr;
    Shader* ShaderMeshRenderColorOnly = nullptr;
    Shader* ShaderMeshSnakeRenderPBR = nullptr;
    Shader* ShaderMeshSnakeRenderMeshPBR = nullptr;
    Shader* ShaderMeshSnakeRenderMeshTex = nullptr;
    Shader* ShaderMeshSnakeRender = nullptr;
    Shader* ShaderMeshSnakeRenderFast = nullptr;
    Shader* ShaderClayRenderPBR = nullptr;
    Shader* ShaderClayRenderMeshPBR = nullptr;
    Shader* ShaderClayRenderMeshTex = nullptr;
    Shader* ShaderClayRender = nullptr;
    Shader* ShaderClayRenderFast = nullptr;
    Shader* ShaderClayRenderDepthOnly = nullptr;
    Shader* ShaderClaySnakeRenderPBR = nullptr;
    Shader* ShaderClaySnakeRenderMeshPBR = nullptr;
    Shader* ShaderClaySnakeRenderMeshTex = nullptr;
    Shader* ShaderClaySnakeRender = nullptr;
    Shader* ShaderClaySnakeRenderFast = nullptr;
    Shader* ShaderMeshRenderPaint = nullptr;
    Shader* ShaderMeshDepthPeel = nullptr;
    Shader* ShaderMeshDepth = nullptr;
    Shader* ShaderMeshDepthPeelComponent = nullptr;
    Shader* ShaderSpriteRenderAnimatedPBR = nullptr;
    Shader* ShaderSpriteRenderPBR = nullptr;
    Shader* ShaderSpriteRender = nullptr;
    Shader* ShaderSpriteRenderFast = nullptr;
    Shader* ShaderSpriteSnakeRenderAnimatedPBR = nullptr;
    Shader* ShaderSpriteSnakeRenderPBR = nullptr;
    Shader* ShaderSpriteSnakeRender = nullptr;
    Shader* ShaderSpriteSnakeRenderFast = nullptr;
    Shader* ShaderDecalRenderAnimatedPBR = nullptr;
    Shader* ShaderDecalRenderPBR = nullptr;
    Shader* ShaderDecalRender = nullptr;
    Shader* ShaderDecalRenderFast = nullptr;
    Shader* ShaderNormalize = nullptr;
    Shader* ShaderTonemapUncharted2 = nullptr;
    Shader* ShaderTonemap = nullptr;
    Shader* ShaderCompositColor = nullptr;
    Shader* ShaderCompositPBR = nullptr;
    Shader* ShaderCompositGlow = nullptr;
    Shader* ShaderCompositFlat = nullptr;
    Shader* ShaderCompositFlatBack = nullptr;
    Shader* ShaderCompositIDs = nullptr;
    Shader* ShaderCompositShaded = nullptr;
    Shader* ShaderCompositShadedBack = nullptr;
    Shader* ShaderCompositMatCap = nullptr;
    Shader* ShaderCompositMatCapBack = nullptr;
    Shader* ShaderCompositNormals = nullptr;
    Shader* ShaderDepthMapOrthogonal = nullptr;
    Shader* ShaderDepthMapPerspective = nullptr;
    Shader* ShaderSSAO = nullptr;
    Shader* ShaderSSSS = nullptr;
    Shader* ShaderSSR = nullptr;
    Shader* ShaderGrowIDs = nullptr;
    Shader* ShaderSimpleContour = nullptr;
    Shader* ShaderContour = nullptr;
    Shader* ShaderContourWire = nullptr;
    Shader* ShaderFillSelection = nullptr;
    Shader* ShaderContourSelection = nullptr;
    Shader* ShaderContourSelectionWire = nullptr;
    Shader* ShaderObjectType = nullptr;
    Shader* ShaderMixRefract = nullptr;
    Shader* ShaderMixRefractTestOpaque = nullptr;
    Shader* ShaderShadowComposit = nullptr;
    Shader* ShaderLightSphere = nullptr;
    Shader* ShaderPoint = nullptr;
    Shader* ShaderQuad = nullptr;
    Shader* ShaderMouseTexturedQuad = nullptr;
    Shader* ShaderSegment = nullptr;

    // The signed-distance-field programs, null until their loader fills them.
    Shader* ShaderSimpleSDF = nullptr;
    Shader* ShaderSimpleSDFIds = nullptr;
    Shader* ShaderSDF_Uniforms = nullptr;
    Shader* ShaderSDF_PBR_Uniforms = nullptr;
    Shader* ShaderSDF_Uniforms_Ops = nullptr;
    Shader* ShaderSDF_PBR_Uniforms_Ops = nullptr;
    Shader* ShaderSDF_UBO = nullptr;
    Shader* ShaderSDF_PBR_UBO = nullptr;
    Shader* ShaderSDF_UBO_Ops = nullptr;
    Shader* ShaderSDF_PBR_UBO_Ops = nullptr;
    Shader* ShaderSDF_Voxel_Uniforms = nullptr;
    Shader* ShaderSDF_Voxel_PBR_Uniforms = nullptr;
    Shader* ShaderSDF_Voxel_Uniforms_Ops = nullptr;
    Shader* ShaderSDF_Voxel_PBR_Uniforms_Ops = nullptr;
    Shader* ShaderSDF_Voxel_UBO = nullptr;
    Shader* ShaderSDF_Voxel_PBR_UBO = nullptr;
    Shader* ShaderSDF_Voxel_UBO_Ops = nullptr;
    Shader* ShaderSDF_Voxel_PBR_UBO_Ops = nullptr;

private:
    ShaderManager();

    void registerCatalogue();
    // Nulls the SDF members and starts their stages again (the programs are being released).
    void forgetSDFPrograms();

    // A program from a file-made text: `origins` names the file and line of each line of `text`.
    Shared<Shader> buildProgram(const std::string& text, const std::string& vertDefs, const std::string& fragDefs,
                                const std::vector<std::string>& origins, const std::string& name);
    // The program of one file's text, named after the file.
    Shared<Shader> programFromFileText(const std::string& text, const std::string& filename,
                                       const std::string& vertDefs, const std::string& fragDefs);
};

} // namespace tav
