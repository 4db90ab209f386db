#include "OpenGL/Widget/ErrorMarkers.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace tav {

namespace {

// The decimal number between the first '(' of the head and the ')' after it; false when there is
// none or it does not fit an int.
bool parenthesisedLineNumber(const std::string& head, int& number)
{
    const size_t open = head.find('(');
    if (open == std::string::npos)
        return false;
    const size_t close = head.find(')', open + 1);
    if (close == std::string::npos)
        return false;
    const char* first = head.data() + open + 1;
    const char* last = head.data() + close;
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && first != last;
}

} // namespace

TextEditor::ErrorMarkers errorMarkersFromLog(const std::string& log, int lineOffset)
{
    TextEditor::ErrorMarkers markers;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (line.empty() || colon == std::string::npos || colon == 0 || colon + 1 == line.size())
            continue;
        int number = 0;
        if (!parenthesisedLineNumber(line.substr(0, colon), number))
            continue;
        const long long shifted = (long long)number - lineOffset;
        if (shifted < std::numeric_limits<int>::min() || shifted > std::numeric_limits<int>::max())
            continue;
        markers[int(shifted)] = line.substr(colon + 1);
    }
    return markers;
}

} // namespace tav
