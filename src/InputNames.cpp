/*
 * Constant name tables and the lookups over them. The character texts are built at compile time,
 * and namesByCode points into them before replacing a few entries with words. The Qt key map is
 * filled once, on first use, and borrows the same texts for digits and letters. The returned names
 * all have static storage, so callers may keep the pointers and must not free them.
 */
#include "InputNames.h"

#include <qnamespace.h>

const char* const gamepadInputNames[GAMEPAD_INPUT_COUNT] = {
    "None",           "Gamepad LeftX",     "Gamepad LeftY",     "Gamepad RightX",
    "Gamepad RightY", "Gamepad TriggerL2", "Gamepad TriggerR2", "Gamepad A",
    "Gamepad B",      "Gamepad X",         "Gamepad Y",         "Gamepad L1",
    "Gamepad R1",     "Gamepad Select",    "Gamepad Start",     "Gamepad L3",
    "Gamepad R3",     "Gamepad Up",        "Gamepad Down",      "Gamepad Left",
    "Gamepad Right",  "Gamepad Center",    "Gamepad Guide",
};

const char* gamepadInputName(uint8_t id)
{
    // The id is unsigned, so one bound is enough: 22 gives "Gamepad Guide", 23 falls back to
    // "None".
    return id < GAMEPAD_INPUT_COUNT ? gamepadInputNames[id] : gamepadInputNames[0];
}

namespace {

// The one-character texts of the printable codes, each at its own code.
struct CharacterTexts {
    // The second char stays zero and ends the string.
    char text[KEY_NAME_COUNT][2] = {};
};

constexpr CharacterTexts printableCharacters()
{
    CharacterTexts texts;
    // Covers codes 33 to 126, so 65 becomes "A"; space and 127 stay empty here and get words in
    // namesByCode.
    for (size_t code = ' ' + 1; code < KEY_NAME_COUNT - 1; ++code)
        texts.text[code][0] = char(code);
    return texts;
}

constexpr CharacterTexts PRINTABLE_CHARACTERS = printableCharacters();

constexpr std::array<const char*, KEY_NAME_COUNT> namesByCode()
{
    std::array<const char*, KEY_NAME_COUNT> names = {};
    // Codes without a text point at an empty string, never null.
    for (size_t code = 0; code < KEY_NAME_COUNT; ++code)
        names[code] = PRINTABLE_CHARACTERS.text[code];
    names[8] = "BKSPACE";
    names[9] = "TAB";
    names[13] = "ENTER";
    names[27] = "ESC";
    names[32] = "SPACE";
    names[127] = "DEL";
    return names;
}

// The keys whose names do not follow from a range of codes.
struct KeyWithOwnName {
    int32_t key;
    const char* name;
};
constexpr KeyWithOwnName KEYS_WITH_OWN_NAMES[] = {
    {Qt::Key_Space, "SPACE"},   {Qt::Key_Backspace, "BKSPACE"}, {Qt::Key_Tab, "TAB"},
    {Qt::Key_Escape, "ESCAPE"}, {Qt::Key_Return, "ENTER"},      {Qt::Key_Enter, "ENTER"},
    {Qt::Key_Delete, "DEL"},    {Qt::Key_Home, "HOME"},         {Qt::Key_End, "END"},
    {Qt::Key_PageUp, "PGUP"},   {Qt::Key_PageDown, "PGDOWN"},   {Qt::Key_QuoteLeft, "`"},
    {Qt::Key_Comma, ","},       {Qt::Key_Period, "."},          {Qt::Key_Slash, "/"},
    {Qt::Key_BracketLeft, "["}, {Qt::Key_BracketRight, "]"},    {Qt::Key_BraceLeft, "{"},
    {Qt::Key_BraceRight, "}"},
};

const char* const FUNCTION_KEY_NAMES[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

std::unordered_map<int32_t, const char*> buildKeyCodeNames()
{
    std::unordered_map<int32_t, const char*> names;
    // Qt numbers the digit and letter keys by their (upper-case) character.
    for (int32_t key = Qt::Key_0; key <= Qt::Key_9; ++key)
        names.emplace(key, PRINTABLE_CHARACTERS.text[key]);
    for (int32_t key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        names.emplace(key, PRINTABLE_CHARACTERS.text[key]);
    // Relies on Qt numbering the function keys consecutively: f = 11 gives Key_F12 and "F12".
    for (int32_t f = 0; f < int32_t(std::size(FUNCTION_KEY_NAMES)); ++f)
        names.emplace(Qt::Key_F1 + f, FUNCTION_KEY_NAMES[f]);
    for (const KeyWithOwnName& named : KEYS_WITH_OWN_NAMES)
        names.emplace(named.key, named.name);
    return names;
}

} // namespace

// The header's extern declaration gives this constant external linkage; without it a constexpr
// variable would be private to this source.
constexpr std::array<const char*, KEY_NAME_COUNT> keyNamesByCode = namesByCode();

const std::unordered_map<int32_t, const char*>& keyCodeNames()
{
    // Built on the first call, so static initialisation order does not matter.
    static const std::unordered_map<int32_t, const char*> names = buildKeyCodeNames();
    return names;
}

const char* keyCodeName(int32_t qtKey)
{
    const auto entry = keyCodeNames().find(qtKey);
    return entry != keyCodeNames().end() ? entry->second : nullptr;
}
