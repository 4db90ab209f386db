/*
 * Keeps one table of key state bytes, filled from Qt events and read by copying it whole. The
 * filter installed on the application turns key and mouse-button events into virtual-key codes and
 * stores them through setPlatformKey; loss of activation clears the table. A key or button without
 * a code becomes 0, which the setter drops, so the filter need not test for it. The table has no
 * lock, so writes and reads have to come from one thread.
 */
#include "PlatformKeyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <cstring>

namespace tav {

namespace {

// Indexed by virtual-key code. Entry 0 stays 0, because the setter refuses that code.
std::array<uint8_t, VIRTUAL_KEY_COUNT> platformKeys = {};

// Virtual-key codes of the mouse buttons, which count as keys of the platform's table.
constexpr int32_t VK_LEFT_BUTTON = 0x01;
constexpr int32_t VK_RIGHT_BUTTON = 0x02;
constexpr int32_t VK_MIDDLE_BUTTON = 0x04;

struct KeyCode {
    int qt;
    int32_t virtualKey;
};

// Keys whose Qt codes do not follow from a range below.
constexpr std::array<KeyCode, 27> NAMED_KEYS = {{
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},    {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},     {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},  {Qt::Key_ScrollLock, 0x91},
}};

// The modifiers Qt reports with every key event; they put right a modifier whose release another
// window received.
void followModifiers(Qt::KeyboardModifiers modifiers)
{
    // Each call rewrites all three modifier bytes, with 0x80 or 0, whichever key the event was
    // about.
    setPlatformKey(0x10, modifiers & Qt::ShiftModifier);
    setPlatformKey(0x11, modifiers & Qt::ControlModifier);
    setPlatformKey(0x12, modifiers & Qt::AltModifier);
}

// Other buttons, such as back and forward, give 0 and so leave the table alone.
int32_t virtualButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return VK_LEFT_BUTTON;
    case Qt::RightButton: return VK_RIGHT_BUTTON;
    case Qt::MiddleButton: return VK_MIDDLE_BUTTON;
    default: return 0;
    }
}

// An application-wide filter can meet one event several times on its way through the receivers.
// That does no harm here, since a state is set and not toggled.
class PlatformKeyboardFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(e);
            // Qt repeats a held key as release and press pairs; the key stays down throughout.
            if (!key->isAutoRepeat())
                setPlatformKey(virtualKeyFromQt(key->key()), e->type() == QEvent::KeyPress);
            // Runs for repeats too, and after the key itself is stored, so for Shift, Control and
            // Alt the event's modifiers have the last word.
            followModifiers(key->modifiers());
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            setPlatformKey(virtualButton(static_cast<QMouseEvent*>(e)->button()),
                           e->type() == QEvent::MouseButtonPress);
            break;
        case QEvent::ApplicationDeactivate: releasePlatformKeys(); break;
        default: break;
        }
        // The base class answers false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

int32_t virtualKeyFromQt(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // Qt numbers digits and letters by their upper-case character, as the platform does
    // Qt numbers the function keys consecutively: F5 is 4 past F1 and gives 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    // Several Qt keys may share a code: Return and Enter both give 0x0D, Tab and Backtab both
    // 0x09.
    const auto named =
        std::find_if(NAMED_KEYS.begin(), NAMED_KEYS.end(), [qtKey](const KeyCode& code) { return code.qt == qtKey; });
    return named != NAMED_KEYS.end() ? named->virtualKey : 0;
}

void setPlatformKey(int32_t virtualKey, bool down) { setPlatformKeyState(virtualKey, down ? VIRTUAL_KEY_DOWN : 0); }

void setPlatformKeyState(int32_t virtualKey, uint8_t state)
{
    if (virtualKey > 0 && size_t(virtualKey) < VIRTUAL_KEY_COUNT)
        platformKeys[size_t(virtualKey)] = state;
}

void releasePlatformKeys() { platformKeys.fill(0); }

// The length is not passed, so `state` must have room for all 256 bytes.
void readPlatformKeyboard(uint8_t* state) { std::memcpy(state, platformKeys.data(), platformKeys.size()); }

void followPlatformKeyboard(QCoreApplication& application)
{
    // The name marks the filter as installed: a direct child of the application that bears it ends
    // a second call here. The application, as parent, also deletes the filter.
    static const QString filterName = QStringLiteral("platformKeyboard");
    if (application.findChild<QObject*>(filterName, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new PlatformKeyboardFilter(&application);
    filter->setObjectName(filterName);
    application.installEventFilter(filter);
}

} // namespace tav
