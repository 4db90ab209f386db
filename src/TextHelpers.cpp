/*
 * Derives new strings from given ones; the functions share no state, so they can be called in any
 * order. camelCaseToWords and the trimming work on QString characters, so their case and space
 * rules go beyond ASCII, while the splitting and the case conversions look at single bytes. The
 * first leaves the case of inner capitals to keepsCapital.
 */
#include "TextHelpers.h"

#include <QStringList>

namespace tav {

namespace {

bool isSmallByte(char c) { return c >= 'a' && c <= 'z'; }

// Whether the capital at i inside t stays a capital.
bool keepsCapital(const QString& t, int i)
{
    // Both neighbours must exist: the caller passes just capitals that are neither first nor last.
    const QChar previous = t[i - 1];
    const QChar next = t[i + 1];
    // In "SSRRays" the capitals at 1 and 2 stay because another capital follows; the one at 3
    // stands before "a" and becomes small, giving "SSR rays".
    return (previous.isUpper() && !next.isLower()) || next.isUpper() || (i > 2 && t[i - 2] == ':');
}

} // namespace

std::string camelCaseToWords(const std::string& s)
{
    const QString t = QString::fromStdString(s).simplified();
    if (t.isEmpty())
        return std::string();
    QString words;
    const int last = t.size() - 1;
    for (int i = 0; i <= last; ++i) {
        const QChar c = t[i];
        if (i == 0) {
            words += c.toUpper();
        } else if (i == last || !c.isUpper()) {
            // The last character comes here even as a capital, as it has no next one for
            // keepsCapital to look at.
            words += c.toLower();
        } else {
            if (t[i + 1].isLower())
                words += ' ';
            words += keepsCapital(t, i) ? c : c.toLower();
        }
    }
    return words.simplified().toStdString();
}

std::string splitCamelCase(const std::string& s, bool splitEveryCapital)
{
    std::string result;
    result.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i > 0 && !isSmallByte(c)) {
            const bool nextIsSmall = i + 1 < s.size() && isSmallByte(s[i + 1]);
            // Digits count as word starts too: in "Key12" the 1 follows a small letter and gets a
            // space, the 2 does not, giving "Key 12".
            if (splitEveryCapital || isSmallByte(s[i - 1]) || nextIsSmall)
                result += ' ';
        }
        result += c;
    }
    return result;
}

std::string numberedName(const std::string& prefix, int32_t n, const std::string& suffix)
{
    return prefix + std::to_string(n) + suffix;
}

std::string toLowerString(const std::string& s)
{
    std::string result = s;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return result;
}

std::string toUpperString(const std::string& s)
{
    std::string result = s;
    for (char& c : result)
        if (isSmallByte(c))
            c = char(c - 'a' + 'A');
    return result;
}

std::string upperExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : toUpperString(path.substr(dot));
}

QString trimTrailingWhitespace(const QString& text)
{
    QString result;
    for (QString line : text.split('\n')) {
        while (!line.isEmpty() && (line.endsWith(' ') || line.endsWith('\t')))
            line.chop(1);
        // The last piece gets a line break as well; the loop below removes them all and the return
        // adds one back, so "a \n\n" becomes "a\n".
        result += line + '\n';
    }
    while (result.endsWith('\n'))
        result.chop(1);
    return result.isEmpty() ? QString() : result + '\n';
}

std::string trimTrailingWhitespaceStd(const std::string& text)
{
    return trimTrailingWhitespace(QString::fromStdString(text)).toStdString();
}

std::string includeKey(const std::string& name, bool userInclude) { return userInclude ? "?" + name : name; }

std::string includeNameFromKey(const std::string& key) { return !key.empty() && key[0] == '?' ? key.substr(1) : key; }

} // namespace tav
