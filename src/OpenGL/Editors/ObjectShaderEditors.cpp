/*
 * Draws two ImGui side windows that edit the shader code of the current menu target. Every frame a
 * window rebuilds the generated stage source and the compile state, then binds text editors
 * straight to the target's strings; an edit only flags a recompile, so its effect shows in a later
 * frame. The source also supplies the line where each user section starts, which turns compile-log
 * lines into markers in the section's editor. Widths, editors and the count of open sections live
 * in file-level variables, so they outlast the frame and are shared by whichever target is shown.
 */
#include "OpenGL/Editors/ObjectShaderEditors.h"

#include "OpenGL/Editors/CodeWindowParts.h"
#include "OpenGL/Editors/ErrorMarkers.h"
#include "OpenGL/Editors/ObjectShaderEdits.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/CollapsingSection.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace tav {

namespace {

constexpr ImU32 OBJECT_EDITOR_HEADER_COLOUR = 0xFF000000;

// Indexed like ObjectShader::sections: 0 to 2 belong to the vertex stage, 3 and 4 to the fragment
// stage. The titles also form the ImGui identities of the sections, so they must stay distinct.
const char* const OBJECT_SHADER_SECTION_TITLES[ObjectShader::SECTION_COUNT] = {
    "Vertex IO/functions code", "Vertex main() local code", "Vertex main() world code", "Fragment IO/functions code",
    "Fragment main() code"};
// The position in this table is the value stored in ShaderIOVariable::type, so reordering the
// names would change the meaning of existing variables. The names are padded to six characters so
// that the first can be measured for all of them.
const char* const IO_VARIABLE_TYPE_NAMES[] = {"float ", "vec2  ", "vec3  ", "vec4  ", "int   ", "ivec2 ", "ivec3 ",
                                              "ivec4 ", "uint  ", "uvec2 ", "uvec3 ", "uvec4 ", "mat2  ", "mat3  ",
                                              "mat4  ", "mat2x3", "mat3x2", "mat3x4", "mat4x3"};
// Indexed by ShaderIOVariable::interpolation; entry 0 is blank, for a variable with no qualifier.
// All are padded to the length of the longest.
const char* const IO_VARIABLE_INTERPOLATION_NAMES[] = {"             ", "smooth       ", "flat         ",
                                                       "noperspective"};

// Each window has its own width, starting at 650; beginObjectEditorWindow writes back the width
// ImGui used.
WidthHandle objectEditorWidth{650.0f, false};
WidthHandle mapEditorWidth{650.0f, false};
// Sections open in the previous frame, per tab (vertex, fragment).
// The texture chooser asked for by either window.
int32_t objectTextureRequest = NO_TEXTURE_REQUEST;
// Indexed by ObjectStageTab::stage. It starts at 1 because a first frame has no earlier count to
// share the height by.
std::array<int, 2> openSectionsLastFrame = {1, 1};
std::array<SharedCodeEditor, ObjectShader::SECTION_COUNT> objectSectionEditors;
SharedCodeEditor fullVertexEditor, fullFragmentEditor, mapCodeEditor;

// Describes one stage's slice of the section arrays, so that the same drawing code serves both
// stages. The slices of the two tabs must cover all the sections without overlap: 0 to 2 and 3 to
// 4.
struct ObjectStageTab {
    int stage;        // 0 vertex, 1 fragment
    int firstSection; // of ObjectShader::sections
    int sectionCount;
    const char* suffix; // of the identities: "##Vert" / "Frag"
    const char* tag;    // of the labels: "Vert" / "Frag"
};
const ObjectStageTab OBJECT_VERTEX_TAB{0, 0, 3, "##Vert", "Vert"};
const ObjectStageTab OBJECT_FRAGMENT_TAB{1, 3, 2, "Frag", "Frag"};

const TextEditor::LanguageDefinition& objectEditorLanguage() { return UI::instance().languageDefinition; }

// Counts breaks, not lines: ten lines without a final newline give 9.
int lineBreakCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Pushes three colours, which the windows take off again with PopStyleColor(3) just before End. A
// colour added here needs a higher count there.
void pushObjectEditorHeaderColours()
{
    for (ImGuiCol colour : {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive})
        ImGui::PushStyleColor(colour, OBJECT_EDITOR_HEADER_COLOUR);
}

// The frame both windows share; false, with the window ended, when there is nothing to draw.
bool beginObjectEditorWindow(const char* title, bool& open, WidthHandle& width)
{
    gObjectEditorOpen = true;
    if (!beginSideWindow(title, &open, width, false)) {
        gObjectEditorOpen = false;
        // ImGui wants End for each Begin, even one that returned false. Since it is called here, a
        // caller that gets false must return at once, without End or PopStyleColor.
        ImGui::End();
        return false;
    }
    width.width = ImGui::GetWindowWidth();
    pushObjectEditorHeaderColours();
    return true;
}

// Width handle, separator and the run and compile switches that open both toolbars.
void drawObjectToolbarStart(bool& compileRequested, ObjectShader& shader, WidthHandle& width)
{
    UI& ui = UI::instance();
    drawCodeToolbarStart(width, {*ui.shaderRun, *ui.shaderAutoCompile, *ui.shaderCompile}, shader, compileRequested,
                         6.0f);
}

// Seeds a new generator on each click, so repeated clicks give the linked objects different
// variations.
void randomizeLinkedDynamics(Tool& target)
{
    std::random_device seed;
    std::mt19937 generator(seed());
    randomizeDynamicsLinked(target, generator);
}

void drawObjectToolbar(bool& compileRequested, Tool& target)
{
    UI& ui = UI::instance();
    ObjectShader& shader = target.objectShader;
    drawObjectToolbarStart(compileRequested, shader, objectEditorWidth);
    ImGui::SameLine(0, 6);
    if (ui.Default->clicked(false))
        setDefaultObjectShaderCode(shader);
    ImGui::SameLine(0, 6);
    if (ui.New->clicked(false)) {
        // Empties the texts but keeps the number of sections, which the code below the toolbar
        // relies on when it indexes them in the same frame.
        for (std::string& section : shader.sections)
            section.clear();
        shader.requestRecompile();
    }
    ImGui::SameLine(0, 6);
    if (ui.shaderOpen->clicked(false))
        uiActionQueue.push_back(uiActionObjectShaderLoad);
    ImGui::SameLine(0, 6);
    if (ui.shaderSave->clicked(false))
        uiActionQueue.push_back(uiActionObjectShaderSave);
    ImGui::SameLine(0, 6);
    if (ui.ApplyLinked->clicked(false))
        applyObjectShaderToLinked(target);
    ImGui::SameLine(0, 6);
    if (ui.RandomizeDynamicsLinked->clicked(false))
        randomizeLinkedDynamics(target);
}

void drawObjectIncludeHeader(const char* label, const char* labelWithEntries, ObjectShader& shader,
                             std::deque<std::string>& includes)
{
    if (ImGui::CollapsingHeader(includes.empty() ? label : labelWithEntries)) {
        drawIncludesWindow(shader, includes);
        drawIncludeManager(&shader, &includes);
    } else {
        itemTooltip(includeListTooltip(includes));
    }
}

void drawObjectCompileState(const ObjectShader& shader, int stage, ObjectShaderCompileState& state)
{
    state = objectShaderCompileState(shader, stage);
    CompileHeader header = compileHeader(state.status, state.log);
    // The header has room for one line, so only the text before the first line break is used;
    // without a break, find returns npos and substr keeps it all. The full log is still passed on
    // below.
    if (state.status == 0)
        header.label = state.message.substr(0, state.message.find('\n'));
    drawCompileHeader("Compile##Frag", header, state.status, state.log);
    ImGui::Dummy(ImVec2(0, 3));
}

bool editVariableName(const char* id, std::string& name)
{
    // ImGui edits a fixed buffer, so the name goes through a zero-filled copy. At most 255
    // characters are copied, which leaves the last byte as terminator. The name itself is written
    // only when ImGui reports an edit.
    std::array<char, 256> field{};
    name.copy(field.data(), field.size() - 1);
    if (!ImGui::InputText(id, field.data(), field.size()))
        return false;
    name = field.data();
    return true;
}

void drawObjectIOVariables(ObjectShader& shader)
{
    const char* header = shader.ioVariables.empty() ? "I/O##ObjShader" : "I/O *##ObjShader";
    if (!ImGui::CollapsingHeader(header))
        return;
    const float typeWidth =
        ImGui::CalcTextSize(IO_VARIABLE_TYPE_NAMES[0]).x + ImGui::GetStyle().FramePadding.x * 2 + 10;
    const float interpolationWidth =
        ImGui::CalcTextSize(IO_VARIABLE_INTERPOLATION_NAMES[3]).x + ImGui::GetStyle().FramePadding.x * 2 + 10;
    // The removal waits until the loop is over: taking an entry out at the click would shift the
    // following ones and leave the reference `variable` dangling for the rest of its row.
    int removed = -1;
    for (size_t i = 0; i < shader.ioVariables.size(); ++i) {
        ShaderIOVariable& variable = shader.ioVariables[i];
        // The row number goes into each widget's identity, since the visible labels are the same
        // in every row.
        const std::string n = std::to_string(i);
        if (ImGui::Button(("x##Clear" + n).c_str()))
            removed = int(i);
        itemTooltip("Clear");
        ImGui::SameLine(0, 6);
        ImGui::SetNextItemWidth(interpolationWidth);
        int interpolation = variable.interpolation;
        if (ImGui::Combo(("##Interpolation" + n).c_str(), &interpolation, IO_VARIABLE_INTERPOLATION_NAMES,
                         int(std::size(IO_VARIABLE_INTERPOLATION_NAMES)))) {
            variable.interpolation = uint8_t(interpolation);
            shader.requestRecompile();
        }
        itemTooltip("Interpolation");
        ImGui::SameLine(0, 6);
        ImGui::SetNextItemWidth(typeWidth);
        int type = variable.type;
        if (ImGui::Combo(("##Type" + n).c_str(), &type, IO_VARIABLE_TYPE_NAMES,
                         int(std::size(IO_VARIABLE_TYPE_NAMES)))) {
            variable.type = uint8_t(type);
            shader.requestRecompile();
        }
        itemTooltip("Type");
        ImGui::SameLine(0, 6);
        // The name field takes what is left of the row, less the width of a scrollbar.
        ImGui::SetNextItemWidth(ImGui::GetWindowWidth() - ImGui::GetCursorPosX() - ImGui::GetStyle().ScrollbarSize);
        if (editVariableName(("##Name" + n).c_str(), variable.name))
            shader.requestRecompile();
        itemTooltip("Name");
    }
    if (ImGui::Button("+##Add"))
        shader.insertIOVariable(-1);
    itemTooltip("Add");
    if (removed >= 0)
        shader.removeIOVariable(removed);
}

// Lays out one stage's sections as collapsible editors. The height of an open section depends on
// how many are open, which is known only after the loop, so the count of the previous frame is
// used; after a section is opened or closed the heights settle one frame later.
void drawObjectCodeSections(ObjectShader& shader, const ObjectStageTab& tab, const ObjectShaderStageSource& source,
                            const std::string& log)
{
    beginCollapsingSections(ImGui::GetItemID());
    const float headerHeight = ImGui::GetStyle().FramePadding.y * 2 + ImGui::GetFontSize();
    // Taken from the whole stage source, not from a section, so that all editors of the tab get
    // the same gutter value.
    const int gutter = lineBreakCount(source.text);
    // The open sections share what is below the first header; the last one takes what is left.
    const float top = ImGui::GetCursorPosY();
    int open = 0;
    for (int k = 0; k < tab.sectionCount; ++k) {
        const int s = tab.firstSection + k;
        std::string& text = shader.sections[size_t(s)];
        // The identity leaves out the star that marks a section with code, so it stays the same
        // when the first character is typed or the last one deleted.
        const std::string identity = std::string(OBJECT_SHADER_SECTION_TITLES[s]) + tab.suffix;
        const std::string label = std::string(OBJECT_SHADER_SECTION_TITLES[s]) + (text.empty() ? "" : " *");
        if (!collapsingSection(identity, label, true, 0, nullptr, false)) {
            itemTooltip(text);
            // This 3-pixel gap after a closed section is the one openSectionHeight subtracts; the
            // two must agree.
            ImGui::Dummy(ImVec2(0, 3));
            continue;
        }
        ++open;
        const bool last = k + 1 == tab.sectionCount;
        const float height = last ? ImGui::GetWindowHeight() - ImGui::GetCursorPosY()
                                  : openSectionHeight(ImGui::GetWindowHeight(), top, tab.sectionCount,
                                                      openSectionsLastFrame[size_t(tab.stage)], headerHeight);
        ImGui::BeginChild(("##child" + identity).c_str(), ImVec2(0, last ? 0 : height));
        const int first = std::max(0, source.sectionStart[s]);
        const TextEditor::ErrorMarkers markers = errorMarkersFromLog(log, first);
        if (bindCodeEditor(objectSectionEditors[size_t(s)], text, ("##code" + identity).c_str(),
                           CodeEditorBinding{false, &markers, first, gutter}, objectEditorLanguage()))
            shader.requestRecompile();
        ImGui::EndChild();
    }
    openSectionsLastFrame[size_t(tab.stage)] = open;
}

// Draws one stage's tab. It returns before building anything when the tab is not selected, so only
// the visible stage pays for generating its source. The compile state is fetched first because the
// section editors take their markers from its log.
void drawObjectStageTab(Tool& target, const ObjectStageTab& tab, const char* tabLabel)
{
    if (!ImGui::BeginTabItem(tabLabel))
        return;
    ObjectShader& shader = target.objectShader;
    const ObjectShaderStageSource source = objectShaderStageSource(target, tab.stage == 0);
    ObjectShaderCompileState state;
    drawObjectCompileState(shader, tab.stage, state);
    if (tab.stage == 0)
        drawObjectIncludeHeader("Include##Vert", "Include *##Vert", shader, shader.vertexIncludes);
    else
        drawObjectIncludeHeader("Include##Frag", "Include *##Frag", shader, shader.includes);
    const std::string tag = tab.tag;
    if (ImGui::BeginTabBar(tab.stage == 0 ? "##ObjShaderVertTab" : "##ObjShaderFragTab")) {
        if (ImGui::BeginTabItem(("Edit Code##" + tag).c_str())) {
            drawObjectCodeSections(shader, tab, source, state.log);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem(("Full Code##" + tag).c_str())) {
            // The full listing is bound to a copy that is dropped afterwards; changes are taken
            // from the section editors alone.
            std::string shown = source.text;
            bindCodeEditor(tab.stage == 0 ? fullVertexEditor : fullFragmentEditor, shown,
                           tab.stage == 0 ? "##FullCodeVert" : "##FullCodeFrag", CodeEditorBinding{true, nullptr, 0, 0},
                           objectEditorLanguage());
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::EndTabItem();
}

} // namespace

// Draws the whole object shader window: toolbar, instance count, textures, I/O variables and the
// two stage tabs. A null target closes the window through `open` before any ImGui call, so nothing
// needs unwinding on that path.
void drawObjectShaderWindow(Tool* target, bool& open, bool& compileRequested)
{
    if (!target) {
        open = false;
        return;
    }
    if (!beginObjectEditorWindow("Object Shader", open, objectEditorWidth))
        return;
    ObjectShader& shader = target->objectShader;
    // The section tabs index sections 0 to 4 without a check, so a shorter vector has to be filled
    // up with empty texts first.
    shader.sections.resize(ObjectShader::SECTION_COUNT);
    drawObjectToolbar(compileRequested, *target);
    ImGui::Dummy(ImVec2(0, 3));
    const float toolbarRight = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
    ImGui::SetNextItemWidth(std::max(1.0f, toolbarRight - ImGui::CalcTextSize("Instances").x));
    // The count is held between 1 and MAX_INSTANCES, and changing it requests no recompile here.
    dragInt("Instances", shader.instances, 1.0f, 1, ObjectShader::MAX_INSTANCES, "%d");
    ImGui::Dummy(ImVec2(0, 3));
    drawTexturesWindow(shader, objectTextureRequest);
    drawObjectIOVariables(shader);
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    if (ImGui::BeginTabBar("##ObjShaderTabs")) {
        drawObjectStageTab(*target, OBJECT_VERTEX_TAB, "VERTEX##ObjShader");
        drawObjectStageTab(*target, OBJECT_FRAGMENT_TAB, "FRAGMENT##ObjShader");
        ImGui::EndTabBar();
    }
    ImGui::Dummy(ImVec2(0, 3));
    // Undoes pushObjectEditorHeaderColours; it must come before End, as ImGui expects the style
    // stack balanced within the window.
    ImGui::PopStyleColor(3);
    ImGui::End();
}

// Like the object shader window, but the edited text is the tool's own map code, and changes are
// reported through codeChanged instead of requestRecompile.
void drawSdfMapShaderWindow(Tool* target, bool& open, bool& compileRequested)
{
    // The cast gives null both for a null target and for a tool of another kind, so one test
    // covers both.
    auto* map = dynamic_cast<SDFMapTool*>(target);
    if (!map) {
        open = false;
        return;
    }
    if (!beginObjectEditorWindow("SDF Map Shader", open, mapEditorWidth))
        return;
    UI& ui = UI::instance();
    ObjectShader& shader = map->objectShader;
    drawObjectToolbarStart(compileRequested, shader, mapEditorWidth);
    ImGui::SameLine(0, 6);
    if (ui.Default->clicked(false)) {
        map->code = DEFAULT_SDF_MAP_CODE;
        map->codeChanged = true;
    }
    ImGui::SameLine(0, 6);
    if (ui.RandomizeDynamicsLinked->clicked(false))
        randomizeLinkedDynamics(*map);
    ImGui::Dummy(ImVec2(0, 3));
    drawTexturesWindow(shader, objectTextureRequest);
    const ObjectShaderStageSource source = objectShaderStageSource(*map, false);
    drawObjectIncludeHeader("Include##Frag", "Include *##Frag", shader, shader.includes);
    ObjectShaderCompileState state;
    drawObjectCompileState(shader, 1, state);
    ImGui::Dummy(ImVec2(0, 3));
    if (ImGui::BeginTabBar("##ObjShaderFragTab")) {
        if (ImGui::BeginTabItem("Edit Code##Frag")) {
            const int offset = map->codePrefixLines + std::max(0, source.sectionStart[SectionFragmentIOFunctions]);
            const TextEditor::ErrorMarkers markers = errorMarkersFromLog(state.log, offset);
            if (bindCodeEditor(mapCodeEditor, map->code, "##code", CodeEditorBinding{false, &markers, offset, 0},
                               objectEditorLanguage()))
                map->codeChanged = true;
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::PopStyleColor(3);
    ImGui::End();
}

// Both windows follow the same target and share one compile request. The object shader window is
// drawn first and so has the first chance to take it.
void drawObjectShaderEditors(GLWidget& widget)
{
    if (widget.objectShaderEditorOpen)
        drawObjectShaderWindow(gObjectMenuTarget, widget.objectShaderEditorOpen, widget.compileRequested);
    if (widget.sdfMapShaderEditorOpen)
        drawSdfMapShaderWindow(gObjectMenuTarget, widget.sdfMapShaderEditorOpen, widget.compileRequested);
}

} // namespace tav
