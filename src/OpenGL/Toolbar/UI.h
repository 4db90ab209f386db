#pragma once

// UI: the singleton of the toolbar widget tree. It owns every widget, found by the id it was made
// with, the menus and the columns that hold them, the five tool boxes, the recent-file entries of
// the file menu, the view and render options record that scene files carry with the start-up
// snapshot of it, and the frame protocol of the immediate-mode GUI. GUI thread only.
//
// Contents
//   - construction, icons, buttons by id, recent files (UI.cpp)
//   - GUI context and frames                           (UIFrame.cpp)
//   - view and render options record, toggle sync      (UIOptions.cpp)

#include "Memory/Singleton.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/Menu.h"
#include "OpenGL/Gui/TextEditor.h"

#include <qnamespace.h>

#include <array>
#include <deque>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

class uiToolBox;
namespace tav {
class ToolView;
}

// The GUI's navigation and editing keys by library index, as Qt keys. The library knows them by
// their virtual-key codes, at which the viewport's key handler marks presses.
inline constexpr std::array<int, 22> GUI_KEYS = {
    Qt::Key_Tab,      Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,    Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Backspace,
    Qt::Key_Space,    Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter,  Qt::Key_A,      Qt::Key_C,
    Qt::Key_V,        Qt::Key_X,      Qt::Key_Y,      Qt::Key_Z};

// Set while the pointer is over a tool box canvas in this GUI frame; kept for the next frame.
extern bool canvasHovered;
extern bool canvasHoveredLastFrame;
// A tool list entry whose view is to be deleted once the frame that shows it has been rendered;
// UI::endFrame deletes it and clears this. Of several marked in one frame, the last one goes.
extern tav::ToolView* pendingToolViewDelete;

// An icon image: fitted to fit x fit (its own size for 0), clamped at its edges, never mirrored,
// registered under cacheName (its path when empty). Buttons share the first texture registered
// under a name; its pixels are kept, so that a later GL context can upload it again after the GUI's
// has released it. A file that cannot be read gives a texture marked as failed, registered alike.
Shared<tav::Texture2D> loadIcon(const std::string& path, int fit, GLenum filter, const std::string& cacheName = {});

class UI : public uiBase, public tav::Singleton<UI> {
    friend class tav::Singleton<UI>;

public:
    // Releases the tree at exit.
    ~UI() override;

    // The first widget made with this id, or null.
    uiButton* button(const std::string& id) const;
    // Every widget made with this id, in construction order (ids repeat: "Glow", "Run", "R" ...).
    std::vector<uiButton*> buttons(const std::string& id) const;
    // Every widget in construction order.
    std::vector<uiButton*> allButtons() const;

    // Button i of recentFileButtons is hidden unless there is a recent file i; else it shows it and
    // holds its path as its name.
    void updateRecentFiles();

    // ---- GUI context and frames (UIFrame.cpp) ---------------------------------------------------
    // Creates the GUI context with its key map and the OpenGL 3 back end, with the classic colours.
    static void initImGui();
    // Opens a GUI frame: the canvas flag is cleared.
    static void newFrame();
    // Renders the frame into the bound framebuffer, keeps the canvas flag for the next frame, then
    // deletes the pending tool list entry's view, once.
    static void endFrame();
    // Releases the back end's and the icons' OpenGL objects and destroys the context. The icons keep
    // their pixels for a later context.
    static void shutdownImGui();

    // ---- view and render options record (UIOptions.cpp) ---------------------------------------
    // Appends the options record, in its current form, at the stream's write position: the display
    // switches, effect strengths and colours of tav::Rendering and the light and projection
    // settings of the main view, 218 bytes. Null: nothing is written.
    void writeOptions(std::ostream* out) const;
    // Reads one record from the start of the stream into the settings (the error state is cleared
    // first, so a stream reads again). From a scene file older than 20211202 the colours are four
    // 16-bit channels. A record that ends early leaves the settings it does not hold as they were,
    // except the view mode, which then becomes 0. Null: nothing is read.
    void readOptions(std::istream* in, bool fromSceneFile);
    // Takes the start-up snapshot of the options.
    void storeDefaultOptions();
    // Restores the start-up options and resynchronises the toggles.
    void resetOptions();
    // Sets the toggles' checked flags from the settings without running a handler, then clicks the
    // render-style button of the current style (which queues its handler).
    void syncCheckStates();

    // The size of the GUI area in pixels.
    int width = 0;
    int height = 0;

    // The shader editors' language, copied first of all.
    TextEditor::LanguageDefinition languageDefinition;

    // ---- the widgets, in construction order; a repeated id is told apart by its place ----------
    // VR request, file menu, history.
    uiImageButton* OculusOn = nullptr;
    uiImageButton* OculusOff = nullptr;
    // Text the shader-playground export leaves for its deferred copy to the clipboard.
    std::string pendingClipboardText;
    uiImageButton* FileMenu = nullptr;
    uiTextButton* Start = nullptr;
    uiTextButton* Open = nullptr;
    uiTextButton* Save = nullptr;
    uiTextButton* SaveAs = nullptr;
    uiTextButton* RenderToFile = nullptr;
    uiTextButton* Help = nullptr;
    uiTextButton* ReportBug = nullptr;
    uiTextButton* License = nullptr;
    uiTextButton* ReleaseHistory = nullptr;
    uiTextButton* Controls = nullptr;
    uiTextButton* ResetUI = nullptr;
    uiTextButton* GetInstantMeshes = nullptr;
    uiSeparatorButton* fileMenuSeparator = nullptr;
    uiTextButton* Recent0 = nullptr;
    uiTextButton* Recent1 = nullptr;
    uiTextButton* Recent2 = nullptr;
    uiTextButton* Recent3 = nullptr;
    uiTextButton* Recent4 = nullptr;
    uiTextButton* Recent5 = nullptr;
    uiTextButton* Recent6 = nullptr;
    uiTextButton* Recent7 = nullptr;
    std::deque<uiTextButton*> recentFileButtons;
    uiImageButton* Undo = nullptr;
    uiImageButton* Redo = nullptr;
    // Assemble tools and their switches.
    uiImageButton* Insert = nullptr;
    uiImageButton* PlaceEnds = nullptr;
    uiImageButton* PlaceCenter = nullptr;
    uiImageButton* InsertPaint = nullptr;
    uiImageButton* Duplicate = nullptr;
    uiImageButton* Multiply = nullptr;
    uiImageButton* DistributeOnSurface = nullptr;
    uiImageButton* CSGUnion = nullptr;
    uiImageButton* CSGSubtraction = nullptr;
    uiImageButton* CSGContour = nullptr;
    uiImageButton* CSGSplit = nullptr;
    uiImageButton* CSGCut = nullptr;
    uiImageButton* CSGClip = nullptr;
    uiImageButton* CSGIntersection = nullptr;
    uiImageButton* CaptureMesh = nullptr;
    uiImageButton* CaptureAlpha = nullptr;
    uiImageButton* VoxUnion = nullptr;
    uiImageButton* VoxSubtraction = nullptr;
    uiImageButton* VoxIntersection = nullptr;
    uiImageButton* SetParent = nullptr;
    uiImageButton* IKPose = nullptr;
    uiImageButton* Move = nullptr;
    uiImageButton* Pose = nullptr;
    uiImageButton* Rotate = nullptr;
    uiImageButton* RotateScale = nullptr;
    uiImageButton* Scale = nullptr;
    uiImageButton* Mirror = nullptr;
    uiImageButton* ConstrainRotation = nullptr;
    uiImageButton* ConstrainTranslation = nullptr;
    uiImageButton* Align = nullptr;
    uiImageButton* MatchTransform = nullptr;
    uiImageButton* FlipNormals = nullptr;
    uiImageButton* MatchMaterial = nullptr;
    uiImageButton* Link = nullptr;
    uiImageButton* Unlink = nullptr;
    uiImageButton* RemoveCollision = nullptr;
    uiImageButton* AddCollision = nullptr;
    uiImageButton* Speed = nullptr;
    uiImageButton* CSGAlternateAdd = nullptr;
    uiImageButton* VoxAlternateAdd = nullptr;
    uiImageButton* ObjectPivot = nullptr;
    uiImageButton* Object = nullptr;
    uiImageButton* Pivot = nullptr;
    uiImageButton* NormalOrientation = nullptr;
    uiImageButton* ScreenOrientation = nullptr;
    uiImageButton* AddToChild = nullptr;
    uiImageButton* AddToParent = nullptr;
    uiImageButton* AddToScene = nullptr;
    uiImageButton* AddToWorld = nullptr;
    uiImageButton* RelativeToChild = nullptr;
    // Sculpt brushes.
    uiImageButton* Add = nullptr;
    uiImageButton* Deform = nullptr;
    uiImageButton* DeformVolume = nullptr;
    uiImageButton* Sub = nullptr;
    uiImageButton* AddStampCenter = nullptr;
    uiImageButton* SubStampCenter = nullptr;
    uiImageButton* AddStampEnds = nullptr;
    uiImageButton* SubStampEnds = nullptr;
    uiImageButton* Smooth = nullptr;
    uiImageButton* Clay = nullptr;
    uiImageButton* Scrape = nullptr;
    uiImageButton* Chisel = nullptr;
    uiImageButton* Carve = nullptr;
    uiImageButton* Crease = nullptr;
    uiImageButton* Ridge = nullptr;
    uiImageButton* Pinch = nullptr;
    uiImageButton* Grow = nullptr;
    uiImageButton* Twist = nullptr;
    uiImageButton* Flatten = nullptr;
    uiImageButton* SculptMove = nullptr;
    uiImageButton* SculptRotate = nullptr;
    uiImageButton* SculptScale = nullptr;
    uiImageButton* ScaleDirection = nullptr;
    uiImageButton* Skew = nullptr;
    uiImageButton* Bend = nullptr;
    uiImageButton* Taper = nullptr;
    uiImageButton* Swirl = nullptr;
    uiImageButton* Paint = nullptr;
    uiImageButton* Fill = nullptr;
    uiImageButton* Gradient = nullptr;
    // SDF operations, by operation code.
    uiImageButton* SDFNOOP = nullptr;
    uiImageButton* SDFAdd = nullptr;
    uiImageButton* SDFAvoid = nullptr;
    uiImageButton* SDFPush = nullptr;
    uiImageButton* SDFSub = nullptr;
    uiImageButton* SDFInt = nullptr;
    uiImageButton* SDFPaint = nullptr;
    uiImageButton* SDFInflate = nullptr;
    uiImageButton* SDFDeflate = nullptr;
    // Render styles, scene animation, simulation, the quick bar's toggles and framing.
    uiImageButton* RenderFlat = nullptr;
    uiImageButton* RenderDepth = nullptr;
    uiImageButton* RenderIds = nullptr;
    uiImageButton* RenderNormals = nullptr;
    uiImageButton* RenderShaded = nullptr;
    uiImageButton* RenderMatCap = nullptr;
    uiImageButton* RenderColor = nullptr;
    uiImageButton* RenderPbr = nullptr;
    uiImageButton* Animate = nullptr;
    uiImageButton* Simulate = nullptr;
    uiImageButton* ResetSimulation = nullptr;
    uiImageButton* ResetVelocities = nullptr;
    uiTextButton* SimulateText = nullptr;
    uiTextButton* ResetSimulationText = nullptr;
    uiTextButton* ResetVelocitiesText = nullptr;
    uiTextButton* SimulateOneFrame = nullptr;
    uiTextButton* RemoveCollisions = nullptr;
    uiTextButton* ResetCollisions = nullptr;
    uiTextButton* SetStartTransforms = nullptr;
    uiTextButton* Ground = nullptr;
    uiImageButton* SolidWire = nullptr;
    uiImageButton* Wireframe = nullptr;
    uiImageButton* Glow = nullptr;
    uiImageButton* Bloom = nullptr;
    uiImageButton* ViewAll = nullptr;
    uiImageButton* FitAll = nullptr;
    // Tabs and playback.
    uiImageButton* CreateTab = nullptr;
    uiImageButton* RenderTab = nullptr;
    uiImageButton* HistoryTab = nullptr;
    uiImageButton* ShadersTab = nullptr;
    uiImageButton* AnimateTab = nullptr;
    uiImageButton* PhysicsTab = nullptr;
    uiImageButton* AnimatePause = nullptr;
    uiImageButton* AnimatePlay = nullptr;
    uiImageButton* AnimatePlayReverse = nullptr;
    uiImageButton* AnimateStart = nullptr;
    uiImageButton* AnimateEnd = nullptr;
    uiImageButton* AnimateLoop = nullptr;
    // Drawing options and the group switch.
    uiImageButton* Groups = nullptr;
    uiImageButton* ClosedContour = nullptr;
    uiImageButton* SmoothDraw = nullptr;
    uiImageButton* DrawStroke = nullptr;
    uiImageButton* DrawFree = nullptr;
    uiImageButton* DrawControl = nullptr;
    uiImageButton* DrawSpline = nullptr;
    uiImageButton* RadiusUniform = nullptr;
    uiImageButton* RadiusFadeIn = nullptr;
    uiImageButton* RadiusFadeOut = nullptr;
    uiImageButton* RadiusFadeInOut = nullptr;
    // Brush symmetry and options.
    uiTextButton* MirrorSymmetryX = nullptr;
    uiTextButton* MirrorSymmetryY = nullptr;
    uiTextButton* MirrorSymmetryZ = nullptr;
    uiTextButton* RotationSymmetryX = nullptr;
    uiTextButton* RotationSymmetryY = nullptr;
    uiTextButton* RotationSymmetryZ = nullptr;
    uiTextButton* BrushMaterial = nullptr;
    uiTextButton* PressureSensitiveSize = nullptr;
    uiTextButton* LockSizeWithZoom = nullptr;
    uiTextButton* SnapToCurves = nullptr;
    uiTextButton* SnapToAxes = nullptr;
    uiTextButton* SnapToGrid = nullptr;
    uiTextButton* SnapToSymmetry = nullptr;
    // Paint channels, then the colour and the light masks ("R", "G", "B" twice).
    uiTextButton* UseColor = nullptr;
    uiTextButton* UseLight = nullptr;
    uiTextButton* UseAlpha = nullptr;
    uiTextButton* UseThickness = nullptr;
    uiTextButton* UseRoughness = nullptr;
    uiTextButton* UseMetalness = nullptr;
    uiTextButton* colorR = nullptr;
    uiTextButton* colorG = nullptr;
    uiTextButton* colorB = nullptr;
    uiTextButton* lightR = nullptr;
    uiTextButton* lightG = nullptr;
    uiTextButton* lightB = nullptr;
    // Display toggles.
    uiTextButton* ShowPivots = nullptr;
    uiTextButton* ShowHandles = nullptr;
    uiTextButton* ShowCurves = nullptr;
    uiTextButton* ShowOBB = nullptr;
    uiTextButton* ShowTwoSided = nullptr;
    uiTextButton* ShowBackface = nullptr;
    uiTextButton* ShowTransparent = nullptr;
    uiTextButton* ShowHighlight = nullptr;
    uiTextButton* ShowHidden = nullptr;
    uiTextButton* ShowSDFShape = nullptr;
    uiTextButton* ShowPhysics = nullptr;
    uiTextButton* AutoscaleUI = nullptr;
    // Post effects and view options; the labels have no id and only show their text.
    uiTextButton* DepthTest = nullptr;
    uiTextButton* EdgeDetect = nullptr;
    uiTextButton* Contours = nullptr;
    uiTextButton* LensChromaticAberration = nullptr;
    uiTextButton* ScreenSpaceAmbientOcclusion = nullptr;
    uiTextButton* ScreenSpaceSubsurfaceScattering = nullptr;
    uiTextButton* ScreenSpaceReflection = nullptr;
    uiTextButton* ssrRaysLabel = nullptr;
    uiTextButton* Fog = nullptr;
    uiTextButton* Shadow = nullptr;
    uiTextButton* LightSource = nullptr;
    uiTextButton* RotateLight = nullptr;
    uiTextButton* Noise = nullptr;
    uiTextButton* jitterLabel = nullptr;
    uiTextButton* dofSizeLabel = nullptr;
    uiTextButton* GlowText = nullptr;
    uiTextButton* BloomText = nullptr;
    uiTextButton* exposureLabel = nullptr;
    uiTextButton* Tonemap = nullptr;
    uiTextButton* gammaLabel = nullptr;
    uiTextButton* TransparentChromaticAberration = nullptr;
    uiTextButton* typeLabel = nullptr;
    uiTextButton* FieldOfView = nullptr;
    uiTextButton* LimitFramesPerSecond = nullptr;
    uiTextButton* FullScreen = nullptr;
    uiTextButton* Turntable = nullptr;
    uiTextButton* Reset = nullptr;
    uiTextButton* TraceMode = nullptr;
    uiTextButton* ShowKeys = nullptr;
    uiTextButton* HalfsizeViewport = nullptr;
    uiTextButton* colorLabel = nullptr;
    uiTextButton* objectsLabel = nullptr;
    uiTextButton* selectLabel = nullptr;
    uiTextButton* ids0Label = nullptr;
    uiTextButton* ids1Label = nullptr;
    // Shader switches, history and key frames.
    uiTextButton* ObjectShadersActive = nullptr;
    uiTextButton* ShaderLayersActive = nullptr;
    uiTextButton* ResetAllCustomShaderLayers = nullptr;
    uiTextButton* ClearAllHistory = nullptr;
    uiTextButton* AddKeyFrame = nullptr;
    uiTextButton* SetKeyFrame = nullptr;
    uiTextButton* ClearAnimation = nullptr;
    // The code windows' buttons: the shader-layer editor, the width handle, the object-shader and
    // SDF-map editors, the managers' Open, the Shaders tab.
    uiImageButton* layerRun = nullptr;
    uiImageButton* layerCompile = nullptr;
    uiImageButton* layerAutoCompile = nullptr;
    uiImageButton* AddMain = nullptr;
    uiImageButton* AdaptFromShadertoy = nullptr;
    uiImageButton* layerOpen = nullptr;
    uiImageButton* layerSave = nullptr;
    uiImageButton* DepthWrite = nullptr;
    uiImageButton* ResizeX = nullptr;
    uiImageButton* shaderRun = nullptr;
    uiImageButton* shaderCompile = nullptr;
    uiImageButton* shaderAutoCompile = nullptr;
    uiImageButton* Default = nullptr;
    uiImageButton* New = nullptr;
    uiImageButton* shaderOpen = nullptr;
    uiImageButton* shaderSave = nullptr;
    uiImageButton* ApplyLinked = nullptr;
    uiImageButton* RandomizeDynamicsLinked = nullptr;
    uiImageButton* managerOpen = nullptr;
    uiImageButton* NewInclude = nullptr;
    uiImageButton* OpenInclude = nullptr;
    uiImageButton* NewShaderLayer = nullptr;
    uiImageButton* OpenShaderLayer = nullptr;
    uiImageButton* RunPreOpaque = nullptr;
    uiImageButton* RunPostOpaque = nullptr;
    uiImageButton* RunPostComposit = nullptr;
    uiImageButton* RunFinal = nullptr;

    // ---- containers --------------------------------------------------------------------------
    uiClickMenu* renderStyleMenu = nullptr;
    uiHoldMenu* insertMenu = nullptr;
    uiHoldMenu* csgMenu = nullptr;
    uiClickMenu* alternateAddMenu = nullptr;
    uiHoldMenu* transformMenu = nullptr;
    uiClickMenu* transformTargetMenu = nullptr;
    uiHoldMenu* materialMenu = nullptr;
    uiHoldMenu* linkMenu = nullptr;
    uiHoldMenu* collisionMenu = nullptr;
    uiClickMenu* orientationMenu = nullptr;
    uiClickMenu* addToMenu = nullptr;
    // The menu at the top of the sculpt column: file commands, a separator, the recent files.
    uiFixedFaceMenu* fileMenu = nullptr;
    uiHoldMenu* brushMenu = nullptr;
    uiHoldMenu* stampMenu = nullptr;
    uiHoldMenu* deformMenu = nullptr;
    uiHoldMenu* paintMenu = nullptr;
    uiClickMenu* drawModeMenu = nullptr;
    uiClickMenu* radiusMenu = nullptr;
    // The two columns of the "wActions" window.
    uiLayout* assembleColumn = nullptr;
    uiLayout* sculptColumn = nullptr;
    // The quick bar's rows: no modifier, Control held, Shift held, in the headset.
    uiLayout* quickBar = nullptr;
    uiLayout* quickBarControl = nullptr;
    uiLayout* quickBarShift = nullptr;
    uiLayout* quickBarVR = nullptr;
    uiLayout* tabBar = nullptr;
    uiLayout* playbackBar = nullptr;
    uiToolBox* toolBoxTool = nullptr;
    uiToolBox* toolBoxItem = nullptr;
    uiToolBox* toolBoxAxis = nullptr;
    uiToolBox* toolBoxSection = nullptr;
    uiToolBox* toolBoxAlpha = nullptr;
    // The five boxes in creation order: Tool, Item, Axis, Section, Alpha.
    std::vector<uiToolBox*> toolBoxes;
    // Shown over the view while it is locked.
    Shared<tav::Texture2D> lockImage;

private:
    UI();

    template <class Button, class... Arguments>
    Button* make(Arguments&&... arguments);
    template <class Container, class... Arguments>
    Container* makeContainer(Arguments&&... arguments);
    uiLayout* makeLayout(bool vertical, const std::vector<uiBase*>& entries);
    void buildWidgets();
    void buildToolBoxes();
    void wire();
    void buildColumns();
    void buildRows();
    void setInitialFlags();
    void bindActions();
    // The GL objects of every icon the tree loaded, with the GUI context current.
    static void releaseIconGLObjects();

    // Every button in construction order; the UI owns them, the menus, separators and columns, and
    // the tool boxes for the run, and frees them at exit, when no GL context is left.
    std::vector<std::unique_ptr<uiButton>> widgets;
    std::vector<std::unique_ptr<uiBase>> containers;
    std::vector<std::unique_ptr<uiLayout>> layouts;
    std::stringstream defaultOptions;
};
