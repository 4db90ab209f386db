#include "OpenGL/Gui/UI.h"

#include "OpenGL/GLView.h"
#include "OpenGL/Rendering.h"
#include "Scene/SceneStream.h"

namespace {

using namespace tav;

// Without a viewport (a save from a tool or a test) the record carries the view's initial values.
const GLView& optionsView()
{
    static const GLView initialView;
    return mainView ? *mainView : initialView;
}

void writeDisplayOptions(std::ostream& out, const Rendering& r)
{
    writeBool(out, r.ShowPivots);
    writeBool(out, r.ShowHandles);
    writeBool(out, r.ShowCurves);
    writeBool(out, r.ShowTwoSided);
    writeBool(out, r.ShowBackface);
    writeBool(out, r.ShowTransparent);
    writeBool(out, r.DepthTest);
    writeBool(out, r.Fog);
    writeBool(out, r.EdgeDetect);
    writeBool(out, r.Contours);
    writeVec4(out, r.ContoursColor);
    writeBool(out, r.LensChromaticAberration);
    writeVec4(out, r.ReservedColor1);
    writeBool(out, r.ReservedOption);
    writeVec4(out, r.ReservedColor0);
}

void writeEffectsAndLight(std::ostream& out, const Rendering& r, const GLView& view)
{
    writeBool(out, r.ScreenSpaceAmbientOcclusion);
    writeFloat(out, r.SSAOStrength);
    writeBool(out, r.Noise);
    writeFloat(out, r.NoiseStrength);
    writeBool(out, r.Shadow);
    writeFloat(out, view.shadowStrength);
    writeDvec3(out, view.lightBasePosition);
    writeFloat(out, view.lightRadius);
    writeBool(out, view.showLightSource);
    writeBool(out, view.rotateLight);
    writeFloat(out, view.lightRotateSpeed);
    writeBool(out, r.Glow);
    writeFloat(out, r.GlowValue);
    writeBool(out, r.Bloom);
    writeFloat(out, r.BloomValue);
    writeFloat(out, r.ExposureValue);
    writeInt32(out, r.Tonemap);
    writeFloat(out, r.Gamma);
}

void writeStyleAndProjection(std::ostream& out, const Rendering& r, const GLView& view)
{
    writeVec4(out, r.BackgroundColor);
    writeVec4(out, r.ObjectsColor);
    writeVec4(out, r.SelectionColor);
    writeInt32(out, r.Ids0);
    writeInt32(out, r.Ids1);
    writeInt32(out, r.RenderStyle);
    writeBool(out, r.ShowHighlight);
    writeBool(out, r.ShowPhysics);
    writeBool(out, r.ScreenSpaceReflection);
    writeFloat(out, r.SSRStrength);
    writeBool(out, r.SolidWire);
    writeBool(out, r.Wireframe);
    writeBool(out, view.cameraMode == 1);
    writeFloat(out, view.fieldOfView);
    writeInt32(out, r.SSRRays);
    writeInt32(out, r.SDFIterations);
    writeBool(out, r.ScreenSpaceSubsurfaceScattering);
    writeFloat(out, r.SSSSStrength);
}

} // namespace

void UI::writeOptions(std::ostream* out) const
{
    if (!out)
        return;
    const Rendering& rendering = Rendering::instance();
    const GLView& view = optionsView();
    writeDisplayOptions(*out, rendering);
    writeEffectsAndLight(*out, rendering, view);
    writeStyleAndProjection(*out, rendering, view);
}
