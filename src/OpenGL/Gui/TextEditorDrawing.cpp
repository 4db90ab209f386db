/*
 * Lays out and paints the visible part of the text, and maps between byte columns and horizontal
 * positions. draw() first brings the colours up to date, then fixes the line height and gutter
 * width, which the steps after it and positionAt() use, and paints the lines back to front.
 * columnX(), positionAt() and drawLine() measure with advancePast(), so that the cursor, the mouse
 * and the glyphs agree on where a character lies.
 */
#include "OpenGL/Gui/TextEditor.h"
#include "OpenGL/Gui/TextEditorColouring.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The space between the line numbers and the text.
constexpr float GUTTER_MARGIN = 10.0f;
constexpr int TAB_SIZE = 4;
constexpr double CURSOR_BLINK_SECONDS = 0.8;

// Zero has one digit; 1234 is divided three times and gives 4.
int decimalDigits(int number)
{
    int digits = 1;
    for (number = std::abs(number); number >= 10; number /= 10)
        ++digits;
    return digits;
}

float spaceWidth() { return ImGui::GetFont()->GetCharAdvance(' ') * ImGui::GetFontSize() / ImGui::GetFont()->FontSize; }

// The x after the character that starts at byte `at` of `line`, drawn from `x`; `next` receives the
// byte after it.
float advancePast(const std::string& line, size_t at, float x, size_t& next)
{
    if (line[at] == '\t') {
        const float tab = TAB_SIZE * spaceWidth();
        next = at + 1;
        // Goes to the next stop strictly after x: with stops 28 pixels apart, 14 leads to 28 and
        // 28 leads to 56.
        return (std::floor(x / tab) + 1) * tab;
    }
    unsigned int character = 0;
    const int length = ImTextCharFromUtf8(&character, line.c_str() + at, line.c_str() + line.size());
    // At least one byte is consumed whatever the decoder returns, or the loops over a line would
    // not end.
    next = at + size_t(std::max(1, length));
    const ImFont* font = ImGui::GetFont();
    return x + font->GetCharAdvance(ImWchar(character)) * ImGui::GetFontSize() / font->FontSize;
}

} // namespace

float TextEditor::columnX(const std::string& line, int column) const
{
    float x = 0;
    size_t next = 0;
    for (size_t at = 0; at < size_t(column) && at < line.size(); at = next)
        x = advancePast(line, at, x, next);
    return x;
}

int TextEditor::gutterNumberLimit() const
{
    // Three lines with an offset of 20 give 23.
    return gutterLineCount > 0 ? gutterLineCount : int(buffer.lines().size()) + lineNumberOffset;
}

// Relies on lineHeight and textStart, so draw() must have run before. Points above or below the
// text fall on the first or last line.
TextPosition TextEditor::positionAt(ImVec2 point, ImVec2 origin) const
{
    const std::vector<std::string>& lines = buffer.lines();
    const int line = std::clamp(int(std::floor((point.y - origin.y) / lineHeight)), 0, int(lines.size()) - 1);
    const std::string& text = lines[size_t(line)];
    const float x = point.x - origin.x - textStart;
    float left = 0;
    size_t next = 0;
    for (size_t at = 0; at < text.size(); at = next) {
        const float right = advancePast(text, at, left, next);
        // The middle of a character decides the side: for one from 10 to 20, x = 14 gives the
        // position before it and x = 15 the one after.
        if (x < (left + right) / 2)
            return TextPosition{line, int(at)};
        left = right;
    }
    return TextPosition{line, int(text.size())};
}

void TextEditor::recolour()
{
    // The initial colouredVersion differs from a new buffer's version 0, so the first call does
    // colour.
    if (colouredVersion == buffer.version())
        return;
    const std::vector<std::string>& lines = buffer.lines();
    lineColours.resize(lines.size());
    bool inBlockComment = false;
    widestLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // inBlockComment passes from line to line, so the whole text is rescanned in order: an
        // edit that opens a comment can recolour what follows.
        colourLine(lines[i], language, inBlockComment, lineColours[i]);
        widestLine = std::max(widestLine, columnX(lines[i], int(lines[i].size())));
    }
    colouredVersion = buffer.version();
}

void TextEditor::drawLine(ImDrawList* drawList, int line, ImVec2 lineStart) const
{
    const std::string& text = buffer.lines()[size_t(line)];
    const std::vector<PaletteIndex>& colours = lineColours[size_t(line)];
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    float x = 0;
    size_t at = 0;
    // Draws runs of one colour with a single call and handles white space by itself: "int x;"
    // takes three text calls and one dot. Needs lineColours to match the buffer, which recolour()
    // ensures.
    while (at < text.size()) {
        if (text[at] == '\t' || text[at] == ' ') {
            const float start = x;
            size_t next = 0;
            x = advancePast(text, at, x, next);
            if (showWhitespaces) {
                const ImVec2 middle(lineStart.x + (start + x) / 2, lineStart.y + fontSize / 2);
                if (text[at] == ' ')
                    drawList->AddCircleFilled(middle, 1.5f, 0x90808080, 4);
                else
                    drawList->AddLine(ImVec2(lineStart.x + start + 2, middle.y), ImVec2(lineStart.x + x - 2, middle.y),
                                      0x90808080);
            }
            at = next;
            continue;
        }
        size_t end = at;
        float runEnd = x;
        while (end < text.size() && text[end] != '\t' && text[end] != ' ' && colours[end] == colours[at]) {
            size_t next = 0;
            runEnd = advancePast(text, end, runEnd, next);
            end = next;
        }
        drawList->AddText(font, fontSize, ImVec2(lineStart.x + x, lineStart.y), colour(colours[at]),
                          text.c_str() + at, text.c_str() + end);
        x = runEnd;
        at = end;
    }
}

void TextEditor::drawErrorTooltip(int markedLine, const std::string& message) const
{
    ImGui::BeginTooltip();
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.2f, 0.2f, 1.0f));
    ImGui::Text("Error at line %d:", lineNumberOffset + markedLine);
    ImGui::PopStyleColor();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 0.2f, 1.0f));
    ImGui::TextUnformatted(message.c_str());
    ImGui::PopStyleColor();
    ImGui::EndTooltip();
}

void TextEditor::scrollToCursor()
{
    const TextPosition cursor = buffer.cursor();
    const ImGuiStyle& style = ImGui::GetStyle();
    // The scrollbar's thickness is taken off so that the cursor does not end up beneath it.
    const float visibleHeight = ImGui::GetWindowHeight() - style.ScrollbarSize;
    const float visibleWidth = ImGui::GetWindowWidth() - style.ScrollbarSize;
    const float top = cursor.line * lineHeight;
    if (top < ImGui::GetScrollY())
        ImGui::SetScrollY(top);
    else if (top + lineHeight > ImGui::GetScrollY() + visibleHeight)
        ImGui::SetScrollY(top + lineHeight - visibleHeight);
    const float x = textStart + columnX(buffer.lines()[size_t(cursor.line)], cursor.column);
    // Leaves the gutter's width to the left of the cursor, so column 0 scrolls back to 0 and shows
    // the line numbers again.
    if (x - textStart < ImGui::GetScrollX())
        ImGui::SetScrollX(std::max(0.0f, x - textStart));
    else if (x + 2 * spaceWidth() > ImGui::GetScrollX() + visibleWidth)
        ImGui::SetScrollX(x + 2 * spaceWidth() - visibleWidth);
}

void TextEditor::draw(ImVec2 origin)
{
    recolour();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const std::vector<std::string>& lines = buffer.lines();
    lineHeight = ImGui::GetFontSize();
    const std::string widestNumber = std::string(size_t(decimalDigits(gutterNumberLimit())), '0');
    // Room for the widest number with a space on either side, then the margin.
    textStart = ImGui::CalcTextSize(widestNumber.c_str()).x + 2 * spaceWidth() + GUTTER_MARGIN;

    const float scrollY = ImGui::GetScrollY();
    // Lines outside the window are skipped: with a line height of 16, a scroll of 40 and a window
    // 100 high, indices 2 to 8 are drawn.
    const int first = std::max(0, int(scrollY / lineHeight));
    const int last = std::min(int(lines.size()) - 1, int((scrollY + ImGui::GetWindowHeight()) / lineHeight));
    const float right = origin.x + std::max(ImGui::GetWindowWidth() + ImGui::GetScrollX(), textStart + widestLine);
    const bool focused = ImGui::IsWindowFocused();
    const bool cursorShown = focused && std::fmod(ImGui::GetTime(), CURSOR_BLINK_SECONDS) < CURSOR_BLINK_SECONDS / 2;
    const TextPosition selectionStart = buffer.selectionStart();
    const TextPosition selectionEnd = buffer.selectionEnd();
    const TextPosition cursor = buffer.cursor();

    for (int line = first; line <= last; ++line) {
        const std::string& text = lines[size_t(line)];
        const float y = origin.y + line * lineHeight;
        const ImVec2 lineStart(origin.x + textStart, y);
        if (buffer.hasSelection() && line >= selectionStart.line && line <= selectionEnd.line) {
            const float from = line == selectionStart.line ? columnX(text, selectionStart.column) : 0;
            const float to = line == selectionEnd.line ? columnX(text, selectionEnd.column)
                                                       : columnX(text, int(text.size())) + spaceWidth();
            // Nothing is drawn on the last line when the selection ends at its column 0.
            if (to > from)
                drawList->AddRectFilled(ImVec2(lineStart.x + from, y), ImVec2(lineStart.x + to, y + lineHeight),
                                        SELECTION_COLOUR);
        }
        const auto marker = errorMarkers.find(line + 1);
        if (marker != errorMarkers.end()) {
            const ImVec2 markTop(origin.x, y), markBottom(right, y + lineHeight);
            drawList->AddRectFilled(markTop, markBottom, ERROR_MARKER_COLOUR);
            if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(markTop, markBottom))
                drawErrorTooltip(marker->first, marker->second);
        }
        const std::string number = std::to_string(lineNumberOffset + line + 1);
        const float numberWidth = ImGui::CalcTextSize(number.c_str()).x;
        // Right-aligned, so the units of all numbers stand below each other.
        drawList->AddText(ImVec2(lineStart.x - GUTTER_MARGIN - spaceWidth() - numberWidth, y), LINE_NUMBER_COLOUR,
                          number.c_str());
        drawLine(drawList, line, lineStart);
        if (cursorShown && line == cursor.line) {
            const float x = lineStart.x + columnX(text, cursor.column);
            drawList->AddRectFilled(ImVec2(x, y), ImVec2(x + 1, y + lineHeight), CURSOR_COLOUR);
        }
    }
    // Drawing into the draw list does not enlarge the window's content; this item does, giving the
    // scrollbars their range. The two extra spaces match the room scrollToCursor() keeps right of
    // the cursor.
    ImGui::Dummy(ImVec2(textStart + widestLine + 2 * spaceWidth(), float(lines.size()) * lineHeight));
    if (cursorMoved)
        scrollToCursor();
    // Cleared so that later frames leave the user's own scrolling alone.
    cursorMoved = false;
}
