/*
 * Builds the language definition that the colouring looks words up in. The word tables below are
 * copied once into hash containers, and CPlusPlus() hands out the finished object by reference.
 */
#include "OpenGL/Gui/TextEditor.h"

namespace {

// Looked up as whole words before the known identifiers, so a word entered in both tables is
// coloured as a keyword.
const char* const C_FAMILY_KEYWORDS[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "atomic_cancel", "atomic_commit", "atomic_noexcept", "auto",
    "bitand", "bitor", "bool", "break", "case", "catch", "char", "char16_t", "char32_t", "class", "compl",
    "concept", "const", "constexpr", "const_cast", "continue", "decltype", "default", "delete", "do", "double",
    "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
    "if", "import", "inline", "int", "long", "module", "mutable", "namespace", "new", "noexcept", "not",
    "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "synchronized", "template", "this", "thread_local", "throw", "true", "try",
    "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while", "xor", "xor_eq"};

// The shading language's words the shader editors colour as keywords besides the C family's.
const char* const SHADER_KEYWORDS[] = {"vec2", "vec3", "vec4", "uniform"};

// A word listed here gets the known-identifier colour wherever it stands, even as a variable's
// name, because the lookup sees no context.
const char* const KNOWN_IDENTIFIERS[] = {
    "abort", "abs", "acos", "asin", "atan", "atexit", "atof", "atoi", "atol", "ceil", "clock", "cosh", "ctime",
    "div", "exit", "fabs", "floor", "fmod", "getchar", "getenv", "isalnum", "isalpha", "isdigit", "isgraph",
    "ispunct", "isspace", "isupper", "kbhit", "log10", "log2", "log", "memcmp", "modf", "pow", "printf",
    "sprintf", "snprintf", "putchar", "putenv", "puts", "rand", "remove", "rename", "sinh", "sqrt", "srand",
    "strcat", "strcmp", "strerror", "time", "tolower", "toupper", "std", "string", "vector", "map",
    "unordered_map", "set", "unordered_set", "min", "max"};

TextEditor::LanguageDefinition shaderLanguage()
{
    TextEditor::LanguageDefinition language;
    language.name = "C++";
    for (const char* keyword : C_FAMILY_KEYWORDS)
        language.keywords.insert(keyword);
    for (const char* keyword : SHADER_KEYWORDS)
        language.keywords.insert(keyword);
    for (const char* identifier : KNOWN_IDENTIFIERS)
        language.identifiers.emplace(identifier, "Built-in function");
    // The scanner treats an empty marker as absent, and without an end marker a block comment
    // would run on through the rest of the text.
    language.commentStart = "/*";
    language.commentEnd = "*/";
    language.singleLineComment = "//";
    // Words must match the tables exactly: vec3 is a keyword, Vec3 a plain identifier.
    language.caseSensitive = true;
    language.autoIndentation = true;
    return language;
}

} // namespace

const TextEditor::LanguageDefinition& TextEditor::LanguageDefinition::CPlusPlus()
{
    // Initialised on the first call, even when several threads arrive together, and valid until
    // the program ends. It is constant, so an editor that needs other words must change a copy.
    static const LanguageDefinition language = shaderLanguage();
    return language;
}
