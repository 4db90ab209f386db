// The viewport's input, with Qt events sent to the real widget: the held mouse buttons and the
// wheel, the GUI's share of the wheel, the touch sequence and its pan and pinch gestures, the pen's
// state and pressure, and the keyboard focus.

#include "OpenGL/Widget/GLWidget.h"

#include "KeyboardState.h"
#include "Math/Angles.h"
#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"

#include <QCoreApplication>
#include <QGestureEvent>
#include <QTabletEvent>
#include <QTest>
#include <QTouchEvent>
#include <QWheelEvent>

#include <imgui.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Left, right, middle, as mouseButtons holds them.
using HeldMouseButtons = std::array<bool, 3>;

// A viewport that was never shown, at (100, 50) on the screen with two render pixels a widget
// pixel, taking pan and pinch gestures and touches as the program's start-up makes it (the pan
// recogniser lets it accept touches when it first sees it). The program-wide input state is put
// back afterwards.
class GLWidgetInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.grabGesture(Qt::PanGesture);
        widget.grabGesture(Qt::PinchGesture);
        widget.setAttribute(Qt::WA_AcceptTouchEvents);
        widget.move(100, 50);
        view().resolutionScale = 2.0f;
    }
    void TearDown() override
    {
        pressureSensitive = 1;
        VR_STRUCT::instance().active = false;
        rawPointerState = savedRaw;
        pointerState = savedPointer;
        keyboardState.clear();
        ActStruct::instance().current = savedAction;
    }

    GLView& view() { return *widget.mainViewOfWidget(); }
    HeldMouseButtons heldButtons() const
    {
        return {widget.mouseButtons[0], widget.mouseButtons[1], widget.mouseButtons[2]};
    }
    void send(QEvent& e) { QCoreApplication::sendEvent(&widget, &e); }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(10, 10), button, held, Qt::NoModifier);
        send(e);
    }
    void wheel(QPoint angle, Qt::MouseButtons held = Qt::NoButton)
    {
        QWheelEvent e(QPointF(10, 10), QPointF(110, 60), QPoint(), angle, held, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        send(e);
    }
    // Proximity goes to the application, as Qt sends it. Answers whether the event came back
    // accepted.
    bool pen(QEvent::Type type, double pressure)
    {
        const bool touching = type == QEvent::TabletPress || type == QEvent::TabletMove;
        QTabletEvent e(type, QPointF(10, 10), QPointF(110, 60), QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0, 0,
                       0.0, 0.0, 0, Qt::NoModifier, 1, touching ? Qt::LeftButton : Qt::NoButton,
                       touching ? Qt::LeftButton : Qt::NoButton);
        const bool proximity = type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity;
        QCoreApplication::sendEvent(proximity ? static_cast<QObject*>(QCoreApplication::instance()) : &widget, &e);
        return e.isAccepted();
    }
    // One finger at a widget pixel.
    void touch(QEvent::Type type)
    {
        static QTouchDevice* const device = QTest::createTouchDevice();
        const Qt::TouchPointState state = type == QEvent::TouchBegin ? Qt::TouchPointPressed : Qt::TouchPointReleased;
        QTouchEvent::TouchPoint finger(0);
        finger.setState(state);
        finger.setPos(QPointF(10, 10));
        finger.setScreenPos(QPointF(110, 60));
        QTouchEvent e(type, device, Qt::NoModifier, state, {finger});
        send(e);
    }
    // Sent ignored; answers whether it came back accepted.
    bool focus(QEvent::Type type)
    {
        QFocusEvent e(type, Qt::ActiveWindowFocusReason);
        e.ignore();
        send(e);
        return e.isAccepted();
    }
    void gesture(QGesture& g)
    {
        QGestureEvent e({&g});
        send(e);
    }

    GLWidget widget{nullptr};
    const PointerState savedRaw = rawPointerState;
    const PointerState savedPointer = pointerState;
    const int32_t savedAction = ActStruct::instance().current;
};

TEST_F(GLWidgetInputTest, MouseAndWheelEventsLeaveTheHeldButtonsAndTheWheelSteps)
{
    constexpr QEvent::Type Press = QEvent::MouseButtonPress, Release = QEvent::MouseButtonRelease,
                           Wheel = QEvent::Wheel;
    struct Step {
        QEvent::Type type;
        Qt::MouseButton button; // the one that changed, or none for the wheel
        Qt::MouseButtons held;
    };
    struct Case {
        std::string name;
        bool displayActive;
        std::vector<Step> steps;
        HeldMouseButtons buttons;
        float wheelSteps;
    };
    const Qt::MouseButtons leftRight = Qt::LeftButton | Qt::RightButton;
    const std::vector<Case> cases = {
        {"left press", false, {{Press, Qt::LeftButton, Qt::LeftButton}}, {true, false, false}, 0},
        {"middle press", false, {{Press, Qt::MiddleButton, Qt::MiddleButton}}, {false, false, true}, 0},
        {"left released while right is held",
         false,
         {{Press, Qt::LeftButton, Qt::LeftButton},
          {Press, Qt::RightButton, leftRight},
          {Release, Qt::LeftButton, Qt::RightButton}},
         {false, true, false},
         0},
        {"every button released",
         false,
         {{Press, Qt::LeftButton, Qt::LeftButton},
          {Press, Qt::MiddleButton, Qt::LeftButton | Qt::MiddleButton},
          {Release, Qt::MiddleButton, Qt::LeftButton},
          {Release, Qt::LeftButton, Qt::NoButton}},
         {false, false, false},
         0},
        {"a button beyond the three", false, {{Press, Qt::BackButton, Qt::BackButton}}, {false, false, false}, 0},
        {"the wheel reports the held buttons",
         false,
         {{Press, Qt::LeftButton, Qt::LeftButton}, {Wheel, Qt::NoButton, leftRight}, {Wheel, Qt::NoButton, leftRight}},
         {true, true, false},
         240},
        {"a head-mounted display takes the mouse",
         true,
         {{Press, Qt::LeftButton, Qt::LeftButton}, {Wheel, Qt::NoButton, Qt::RightButton}},
         {false, false, false},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget.mouseButtons.assign(3, false);
        widget.buttonLatch = ButtonLatch();
        widget.wheelAccumulator = 0.0f;
        VR_STRUCT::instance().active = c.displayActive;
        // Each step in a frame of its own.
        for (const Step& step : c.steps) {
            widget.mouseButtonsTaken();
            if (step.type == Wheel)
                wheel(QPoint(0, 120), step.held);
            else
                mouse(step.type, step.button, step.held);
        }
        EXPECT_EQ(heldButtons(), c.buttons);
        EXPECT_EQ(widget.wheelAccumulator, c.wheelSteps);
        // The pointer sample holds them as left, middle, right.
        widget.readMousePosition();
        EXPECT_EQ(rawPointerState.buttons[1], c.buttons[0]);
        EXPECT_EQ(rawPointerState.buttons[3], c.buttons[2]);
        EXPECT_EQ(rawPointerState.buttons[5], c.buttons[1]);
    }
}

TEST_F(GLWidgetInputTest, TheWheelGivesTheGuiItsNotchesAndTheViewItsStepsTurnedOverByTheTouchingPen)
{
    wheel(QPoint(0, 120));
    EXPECT_EQ(widget.wheelAccumulator, 120.0f) << "without a GUI context the view still gets its steps";

    ImGuiContext* gui = ImGui::CreateContext();
    struct Case {
        QPoint angle;
        uint8_t pen;
        float guiWheel, wheelSteps;
    };
    const Case cases[] = {
        {{0, 120}, PenAway, 1.2f, 120},
        {{0, -240}, PenNear, -2.4f, -240},
        {{0, 120}, PenTouching, 1.2f, -120},
        {{0, -120}, PenTouching, -1.2f, 120},
        // X11 reports the wheel turned with Alt held as horizontal.
        {{120, 0}, PenAway, 1.2f, 120},
        {{30, -60}, PenAway, -0.6f, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle.x() << ", " << c.angle.y() << " pen " << int(c.pen));
        widget.wheelAccumulator = 0.0f;
        view().radiusFixed = c.pen;
        wheel(c.angle);
        EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheel, c.guiWheel);
        EXPECT_EQ(widget.wheelAccumulator, c.wheelSteps);
    }
    view().radiusFixed = PenAway;
    widget.wheelAccumulator = 0.0f;
    wheel(QPoint(0, 120));
    wheel(QPoint(0, 120));
    EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheel, 1.2f) << "the GUI takes the latest notch";
    EXPECT_EQ(widget.wheelAccumulator, 240.0f) << "the view sums the frame's steps";
    ImGui::DestroyContext(gui);
}

// The three touch bytes over a touch sequence, and whether its pan gestures reached the view: a
// mouse press before any gesture makes a one-finger drag that keeps gestures out, a gesture before
// any press a two-finger gesture; a mouse release, the pen or a cancelled touch end the sequence.
TEST_F(GLWidgetInputTest, ATouchSequenceIsAOneFingerDragOrATwoFingerGestureByWhatComesFirst)
{
    enum Step { Begin, Press, Release, PenPress, PenRelease, Cancel, Pan };
    struct Case {
        std::vector<Step> steps;
        uint8_t touchActive, twoFingerGesture, oneFingerDrag;
        vec2 pan; // in render pixels: a pan of (3, 4) widget pixels is (6, 8)
    };
    const Case cases[] = {
        {{Pan}, 0, 0, 0, {0, 0}},
        {{Begin}, 1, 0, 0, {0, 0}},
        {{Begin, Pan}, 1, 1, 0, {6, 8}},
        {{Begin, Pan, Pan}, 1, 1, 0, {12, 16}},
        {{Begin, Press}, 1, 0, 1, {0, 0}},
        {{Begin, Press, Pan}, 1, 0, 1, {0, 0}},
        {{Begin, Pan, Press}, 1, 1, 0, {6, 8}},
        {{Begin, Press, Release}, 0, 0, 0, {0, 0}},
        {{Begin, Pan, Release, Pan}, 0, 0, 0, {6, 8}},
        {{Begin, PenPress}, 0, 0, 0, {0, 0}},
        {{Begin, Pan, PenRelease}, 0, 0, 0, {6, 8}},
        {{Begin, Press, Cancel}, 0, 0, 0, {0, 0}},
        {{Begin, Press, Release, Begin, Pan}, 1, 1, 0, {6, 8}},
        {{Press, Begin, Release, Release}, 0, 0, 0, {0, 0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        tav::touchState.touchActive = tav::touchState.twoFingerGesture = tav::touchState.oneFingerDrag = 0;
        view().touchPan = vec2();
        for (Step step : c.steps) {
            QPanGesture pan;
            pan.setLastOffset(QPointF(10, 10));
            pan.setOffset(QPointF(13, 14));
            switch (step) {
            case Begin: touch(QEvent::TouchBegin); break;
            case Press: mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); break;
            case Release: mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); break;
            case PenPress: pen(QEvent::TabletPress, 0.5); break;
            case PenRelease: pen(QEvent::TabletRelease, 0.0); break;
            case Cancel: touch(QEvent::TouchCancel); break;
            case Pan: gesture(pan); break;
            }
        }
        EXPECT_EQ(tav::touchState.touchActive, c.touchActive);
        EXPECT_EQ(tav::touchState.twoFingerGesture, c.twoFingerGesture);
        EXPECT_EQ(tav::touchState.oneFingerDrag, c.oneFingerDrag);
        EXPECT_EQ(view().touchPan, c.pan);
    }
}

// A pinch's rotation and scale reach the view only by their change flags; either moves the centre
// into render pixels. Values that no pinch has are dropped, and any centre maps to a finite pixel.
TEST_F(GLWidgetInputTest, APinchHandsTheViewOnlyTheRotationAndScaleItChanged)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
    const QPinchGesture::ChangeFlags Rotation = QPinchGesture::RotationAngleChanged,
                                     Scale = QPinchGesture::ScaleFactorChanged,
                                     Centre = QPinchGesture::CenterPointChanged;
    const float twentyDegrees = float(20 * PI / 180);
    const float limit = float(1 << 20);
    struct Case {
        std::string name;
        QPinchGesture::ChangeFlags changes;
        double angle, scaleFactor;
        QPointF centre;
        float rotation, pinchScale;
        vec2 touchCentre;
    };
    const Case cases[] = {
        {"rotation only", Rotation, 30, 1.5, {150, 90}, twentyDegrees, 1.0f, {100, 80}},
        {"scale only", Scale, 30, 1.25, {150, 90}, 0.0f, 1.25f, {100, 80}},
        {"both", Rotation | Scale, 30, 1.25, {160, 60}, twentyDegrees, 1.25f, {120, 20}},
        {"the centre alone", Centre, 30, 1.25, {150, 90}, 0.0f, 1.0f, {0, 0}},
        {"a NaN scale", Scale, 30, NaN, {150, 90}, 0.0f, 1.0f, {0, 0}},
        {"a zero scale", Scale, 30, 0.0, {150, 90}, 0.0f, 1.0f, {0, 0}},
        {"a negative scale", Scale, 30, -2.0, {150, 90}, 0.0f, 1.0f, {0, 0}},
        {"an infinite scale", Scale, 30, Inf, {150, 90}, 0.0f, 1.0f, {0, 0}},
        {"an infinite angle", Rotation, Inf, 1.0, {150, 90}, 0.0f, 1.0f, {0, 0}},
        {"a NaN centre", Scale, 30, 1.25, {NaN, NaN}, 0.0f, 1.25f, {-200, -100}},
        {"a centre far off the screen",
         Scale,
         30,
         1.25,
         {1e30, -Inf},
         0.0f,
         1.25f,
         {(limit - 100) * 2, (-limit - 50) * 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tav::touchState.touchActive = 1;
        tav::touchState.twoFingerGesture = tav::touchState.oneFingerDrag = 0;
        view().touchRotation = 0.0f;
        view().pinchScale = 1.0f;
        view().touchCentre = vec2();
        QPinchGesture pinch;
        pinch.setChangeFlags(c.changes);
        pinch.setLastRotationAngle(10);
        pinch.setRotationAngle(c.angle);
        pinch.setScaleFactor(c.scaleFactor);
        pinch.setCenterPoint(c.centre);
        gesture(pinch);
        EXPECT_EQ(tav::touchState.twoFingerGesture, 1);
        EXPECT_FLOAT_EQ(view().touchRotation, c.rotation);
        EXPECT_FLOAT_EQ(view().pinchScale, c.pinchScale);
        EXPECT_EQ(view().touchCentre, c.touchCentre);
    }
}

// The pen's state (away, near or lifted, touching) and its pressure as the view keeps them; the
// pressure follows the pen only while pressureSensitive is on. Every pen event is left ignored.
TEST_F(GLWidgetInputTest, ThePenSetsItsStateAndWithPressureSensitivityItsPressure)
{
    constexpr QEvent::Type Press = QEvent::TabletPress, Move = QEvent::TabletMove, Release = QEvent::TabletRelease,
                           Enter = QEvent::TabletEnterProximity, Leave = QEvent::TabletLeaveProximity;
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Step {
        QEvent::Type type;
        double pressure;
    };
    struct Case {
        std::string name;
        bool sensitive, displayActive;
        std::vector<Step> steps;
        uint8_t penState;
        float pressure;
    };
    const std::vector<Case> cases = {
        {"press", true, false, {{Enter, 0}, {Press, 0.6}}, PenTouching, 0.6f},
        {"move", true, false, {{Press, 0.6}, {Move, 0.3}}, PenTouching, 0.3f},
        {"release", true, false, {{Press, 0.6}, {Release, 0}}, PenNear, 0.0f},
        {"near", true, false, {{Enter, 0.7}}, PenNear, 0.0f},
        {"away", true, false, {{Enter, 0}, {Press, 0.6}, {Release, 0}, {Leave, 0}}, PenAway, 1.0f},
        {"a pressure above 1", true, false, {{Press, 1.5}}, PenTouching, 1.0f},
        {"a NaN pressure", true, false, {{Press, 0.2}, {Move, NaN}}, PenTouching, 1.0f},
        {"press, insensitive", false, false, {{Press, 0.6}}, PenTouching, 1.0f},
        {"move, insensitive", false, false, {{Move, 0.3}}, PenAway, 1.0f},
        {"a stroke, insensitive", false, false, {{Press, 0.6}, {Move, 0.3}, {Release, 0}}, PenNear, 1.0f},
        {"away, insensitive", false, false, {{Press, 0.6}, {Release, 0}, {Leave, 0}}, PenAway, 1.0f},
        {"a head-mounted display leaves the pen", true, true, {{Press, 0.7}}, PenTouching, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().radiusFixed = PenAway;
        view().radiusFactor = 1.0f;
        pressureSensitive = c.sensitive;
        VR_STRUCT::instance().active = c.displayActive;
        for (const Step& step : c.steps)
            EXPECT_FALSE(pen(step.type, step.pressure)) << "Qt makes the pen's mouse events from it";
        EXPECT_EQ(view().radiusFixed, c.penState);
        EXPECT_FLOAT_EQ(view().radiusFactor, c.pressure);
    }

    // Switched off, the pressure stays where the pen left it.
    pressureSensitive = 1;
    pen(Press, 0.4);
    pressureSensitive = 0;
    pen(Move, 0.8);
    EXPECT_FLOAT_EQ(view().radiusFactor, 0.4f);
    pen(Release, 0);
    EXPECT_FLOAT_EQ(view().radiusFactor, 0.4f);
    EXPECT_EQ(view().radiusFixed, PenNear);
}

TEST_F(GLWidgetInputTest, LosingTheFocusReleasesTheButtonsAndGainingItLeavesThePointerElsewhere)
{
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    pointerState.update(40, 30, 1, 0, 1);
    view().interacting = 2;
    ActStruct::instance().current = ActionObjectCopyMove;

    EXPECT_TRUE(focus(QEvent::FocusOut));
    EXPECT_EQ(heldButtons(), (HeldMouseButtons{false, false, false}));
    EXPECT_EQ(view().focusLost, 1);
    EXPECT_EQ(view().interacting, 0);
    EXPECT_EQ(pointerState.buttons, (std::array<uint8_t, 6>{}));
    EXPECT_EQ(ActStruct::instance().current, ActionIdle);

    mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_TRUE(focus(QEvent::FocusIn));
    EXPECT_EQ(heldButtons(), (HeldMouseButtons{false, false, false}));
    EXPECT_EQ(view().focusLost, 0);
    EXPECT_EQ(view().pointerElsewhere, 1);
}

// Without the focus the GUI sees the pointer nowhere and keeps its buttons, until a button it
// holds is let go: that frame gives it the pointer and the release, so a drag in a panel ends.
TEST_F(GLWidgetInputTest, WithoutTheFocusTheGuiKeepsItsButtonsUntilOneItHoldsIsReleased)
{
    ImGuiContext* gui = createHeadlessGui(ImVec2(800, 600));
    rawPointerState.update(40, 30, 0, 0, 0);
    widget.mouseButtons = {true, false, false};
    widget.updateGuiInput();
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);

    view().focusLost = 1;
    widget.mouseButtons = {true, true, false};
    widget.updateGuiInput();
    EXPECT_EQ(ImGui::GetIO().MousePos.x, -1.0f);
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
    EXPECT_FALSE(ImGui::GetIO().MouseDown[1]) << "a press without the focus does not reach the GUI";

    widget.mouseButtons = {false, false, false};
    widget.updateGuiInput();
    EXPECT_FALSE(ImGui::GetIO().MouseDown[0]) << "the held button's release does";
    EXPECT_GE(ImGui::GetIO().MousePos.x, 0.0f);
    view().focusLost = 0;
    ImGui::DestroyContext(gui);
}

} // namespace
} // namespace tav::test
