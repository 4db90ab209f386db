/*
 * Qt's gamepad signals are routed here into the shared gamepadInput record. One table pairs analog
 * signals with float members, another orders button signals by bit number, and the constructor
 * connects a lambda for each entry. Nothing is polled: a value stays as its latest signal left it.
 */
#include "GamepadMonitor.h"

#include "Communicate.h"

#include <QGamepad>
#include <QGamepadManager>

GamepadInput gamepadInput;

void GamepadInput::setButton(int bit, bool down)
{
    // With bit 2 the mask is 0x0004. From currentButtons 0x0001, a press leaves previous bit 2 at
    // 0 and gives 0x0005; the release then sets previous bit 2 and returns to 0x0001.
    const uint16_t mask = uint16_t(1u << bit);
    // Must run before currentButtons is overwritten, or the old state is lost; the other buttons'
    // previous bits stay untouched.
    previousButtons = uint16_t((previousButtons & ~mask) | (currentButtons & mask));
    currentButtons = uint16_t(down ? currentButtons | mask : currentButtons & ~mask);
}

namespace {

using ValueSignal = void (QGamepad::*)(double);
using ButtonSignal = void (QGamepad::*)(bool);

struct ValueInput {
    ValueSignal changed;
    float GamepadInput::*field;
};

const ValueInput VALUE_INPUTS[] = {
    {&QGamepad::axisLeftXChanged, &GamepadInput::leftX},   {&QGamepad::axisLeftYChanged, &GamepadInput::leftY},
    {&QGamepad::axisRightXChanged, &GamepadInput::rightX}, {&QGamepad::axisRightYChanged, &GamepadInput::rightY},
    {&QGamepad::buttonL2Changed, &GamepadInput::l2},       {&QGamepad::buttonR2Changed, &GamepadInput::r2},
};

// In the order of their bits.
const ButtonSignal BUTTON_INPUTS[] = {
    &QGamepad::buttonAChanged,      &QGamepad::buttonBChanged,     &QGamepad::buttonXChanged,
    &QGamepad::buttonYChanged,      &QGamepad::buttonL1Changed,    &QGamepad::buttonR1Changed,
    &QGamepad::buttonSelectChanged, &QGamepad::buttonStartChanged, &QGamepad::buttonL3Changed,
    &QGamepad::buttonR3Changed,     &QGamepad::buttonUpChanged,    &QGamepad::buttonDownChanged,
    &QGamepad::buttonLeftChanged,   &QGamepad::buttonRightChanged, &QGamepad::buttonCenterChanged,
    &QGamepad::buttonGuideChanged,
};

} // namespace

GamepadMonitor::GamepadMonitor(QObject* parent)
    : GamepadMonitor(QGamepadManager::instance()->connectedGamepads(), parent)
{
}

GamepadMonitor::GamepadMonitor(const QList<int>& connectedDeviceIds, QObject* parent) : QObject(parent)
{
    if (connectedDeviceIds.isEmpty())
        return;
    Communicate::instance().log(QString::number(connectedDeviceIds.size()) + " gamepads connected",
                                Communicate::Information);
    gamepad = new QGamepad(connectedDeviceIds.first(), this);
    for (const ValueInput& input : VALUE_INPUTS) {
        float GamepadInput::*field = input.field;
        connect(gamepad, input.changed, this, [field](double value) { gamepadInput.*field = float(value); });
    }
    for (int bit = 0; bit < int(std::size(BUTTON_INPUTS)); ++bit)
        connect(gamepad, BUTTON_INPUTS[bit], this, [bit](bool down) { gamepadInput.setButton(bit, down); });
}

// Deleting a child QObject also detaches it from its parent, so the base destructor does not
// delete it again; null is harmless here.
GamepadMonitor::~GamepadMonitor() { delete gamepad; }
