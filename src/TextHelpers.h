#pragma once

// Small text helpers behind labels, numbered names, extension comparisons, edited shader text and
// the keys of the shader include cache. Strings are byte strings, UTF-8 where they come from Qt.

#include <QString>

#include <cstdint>
#include <string>

namespace tav {

// An identifier or label made readable: "ShowHandles" -> "Show handles", "SSRRays" -> "SSR rays".
// The first character becomes a capital; a capital stays one inside an acronym, before another
// capital, or two places after a ":"; every word start gets a space. White space is simplified.
std::string camelCaseToWords(const std::string& s);

// Spaces before word starts, byte by byte in the C locale: "SDFIterations" -> "SDF Iterations";
// with splitEveryCapital every byte that is not a small letter starts a word.
std::string splitCamelCase(const std::string& s, bool splitEveryCapital);

// prefix + n in decimal + suffix.
std::string numberedName(const std::string& prefix, int32_t n, const std::string& suffix);

// ASCII letters only; every other byte is kept.
std::string toLowerString(const std::string& s);
std::string toUpperString(const std::string& s);

// The part of the path from its last "." on, upper-cased ("scene.Tvs" -> ".TVS"); empty without a
// dot.
std::string upperExtension(const std::string& path);

// Spaces and tabs removed from every line end and empty lines from the end of the text; a
// non-empty result ends in exactly one "\n". Carriage returns count as ordinary characters.
QString trimTrailingWhitespace(const QString& text);
std::string trimTrailingWhitespaceStd(const std::string& text);

// Cache keys of shader includes: user includes are kept under "?" + name.
std::string includeKey(const std::string& name, bool userInclude);
std::string includeNameFromKey(const std::string& key);

} // namespace tav
