#include "OpenGL/Editors/ErrorMarkers.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <sstream>

namespace tav {

namespace {

// The decimal number spanning [first, last); false when there is none or it does not fit an int.
bool decimal(const char* first, const char* last, int& number)
{
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && first != last;
}

// The decimal number between the first '(' of the head and the ')' after it.
bool parenthesisedLineNumber(const std::string& head, int& number)
{
    const size_t open = head.find('(');
    if (open == std::string::npos)
        return false;
    const size_t close = head.find(')', open + 1);
    if (close == std::string::npos)
        return false;
    return decimal(head.data() + open + 1, head.data() + close, number);
}

bool allDigits(const std::string& text, size_t first, size_t last)
{
    if (first >= last)
        return false;
    for (size_t i = first; i < last; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Mesa writes "0:6(16): error: ...": source string, line and, in parentheses, the column. The
// line is the number after the first ':', and the message follows the "):" that ends the head.
bool mesaLineAndMessage(const std::string& line, int& number, std::string& message)
{
    const size_t colon = line.find(':');
    const size_t open = line.find('(');
    if (colon == std::string::npos || open == std::string::npos || open < colon)
        return false;
    const size_t close = line.find(')', open + 1);
    if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != ':')
        return false;
    if (!allDigits(line, 0, colon) || !allDigits(line, open + 1, close))
        return false;
    if (!decimal(line.data() + colon + 1, line.data() + open, number) || close + 2 == line.size())
        return false;
    message = line.substr(close + 2);
    return true;
}

} // namespace

TextEditor::ErrorMarkers errorMarkersFromLog(const std::string& log, int lineOffset)
{
    TextEditor::ErrorMarkers markers;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        int number = 0;
        std::string message;
        if (!mesaLineAndMessage(line, number, message)) {
            const size_t colon = line.find(':');
            if (line.empty() || colon == std::string::npos || colon == 0 || colon + 1 == line.size())
                continue;
            if (!parenthesisedLineNumber(line.substr(0, colon), number))
                continue;
            message = line.substr(colon + 1);
        }
        const long long shifted = (long long)number - lineOffset;
        if (shifted < std::numeric_limits<int>::min() || shifted > std::numeric_limits<int>::max())
            continue;
        markers[int(shifted)] = message;
    }
    return markers;
}

} // namespace tav
