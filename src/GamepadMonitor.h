#pragma once

// The gamepad's sticks, triggers and buttons for the physics motors that name a gamepad input.
// GamepadMonitor opens the first gamepad connected at start-up and copies every change it reports
// into gamepadInput; readers only read the record. A gamepad connected later is not picked up.

#include <QList>
#include <QObject>

#include <cstdint>

class QGamepad;

struct GamepadInput {
    float leftX = 0.0f;
    float leftY = 0.0f;
    float rightX = 0.0f;
    float rightY = 0.0f;
    float l2 = 0.0f;
    float r2 = 0.0f;
    // Per button bit: its state before its latest change, and 1 while it is down. Bits 0 A, 1 B,
    // 2 X, 3 Y, 4 L1, 5 R1, 6 Select, 7 Start, 8 L3, 9 R3, 10 Up, 11 Down, 12 Left, 13 Right,
    // 14 Center, 15 Guide.
    uint16_t previousButtons = 0;
    uint16_t currentButtons = 0;

    // A button's change: its previous bit takes its current one, which becomes `down`.
    void setButton(int bit, bool down);
};

// GUI thread only; never reset.
extern GamepadInput gamepadInput;

class GamepadMonitor : public QObject {
    Q_OBJECT

public:
    // Watches the first gamepad the gamepad manager lists as connected now, with a log line of how
    // many are connected (dropped while Communicate's quiet flag is set, which it clears); without
    // one it stays idle and logs nothing.
    explicit GamepadMonitor(QObject* parent = nullptr);
    // The same for the given list of connected device ids, in the manager's order.
    GamepadMonitor(const QList<int>& connectedDeviceIds, QObject* parent);
    ~GamepadMonitor() override;

private:
    QGamepad* gamepad = nullptr;
};
