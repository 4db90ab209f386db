/*
 * Checks the program's signal bus: its one-message quiet flag, the default arguments of its
 * signals, delivery from a worker thread and the timed on-screen message. The bus is a single
 * shared instance, so a quiet flag left set by one test would swallow a log line of the next; the
 * tests that set it therefore also see it consumed. Direct emissions are recorded with QSignalSpy.
 * For the threaded ones a receiver on the GUI thread collects what arrives, and the test has to
 * process events itself before anything is delivered.
 */
#include "Communicate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The first log() finds the flag set, clears it and emits no LogInfo; the second goes through. The
// spy therefore holds one entry, and its text shows which of the two was dropped.
TEST(CommunicateTest, QuietFlagDropsExactlyOneMessage)
{
    QSignalSpy logLines(&Communicate::instance(), &Communicate::LogInfo);
    Communicate::instance().setQuiet();
    Communicate::instance().log("first", Communicate::Warning);
    Communicate::instance().log("second", Communicate::Error);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_EQ(logLines.first().at(0).toString(), "second");
    EXPECT_EQ(logLines.first().at(1).toInt(), Communicate::Error);
    EXPECT_FALSE(Communicate::instance().takeQuiet());
}

// takeQuiet() returns the flag and clears it in one call. The flag is not a counter: two
// setQuiet() calls are used up by a single take.
TEST(CommunicateTest, QuietFlagIsOneShot)
{
    Communicate& bus = Communicate::instance();
    EXPECT_FALSE(bus.takeQuiet());
    bus.setQuiet();
    bus.setQuiet(); // setting twice still drops one message
    EXPECT_TRUE(bus.takeQuiet());
    EXPECT_FALSE(bus.takeQuiet());
}

// Each signal is emitted without its last argument, and the spy shows the value filled in: false
// for LoadScene, an empty name for BlockAllActions and true for openMenu.
TEST(CommunicateTest, ShortFormsPassTheDefaults)
{
    Communicate& bus = Communicate::instance();

    QSignalSpy loads(&bus, &Communicate::LoadScene);
    emit bus.LoadScene("scene.tvs");
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.at(0).at(0).value<std::string>(), "scene.tvs");
    EXPECT_FALSE(loads.at(0).at(1).toBool());

    QSignalSpy blocks(&bus, &Communicate::BlockAllActions);
    emit bus.BlockAllActions(true);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks.at(0).at(0).toBool());
    EXPECT_EQ(blocks.at(0).at(1).value<std::string>(), "");

    int tool = 0;
    QSignalSpy menus(&bus, &Communicate::openMenu);
    emit bus.openMenu(&tool);
    ASSERT_EQ(menus.size(), 1);
    // The pointer travels as a plain void*, so the address of a local int is enough to show that
    // it arrives unchanged.
    EXPECT_EQ(menus.at(0).at(0).value<void*>(), static_cast<void*>(&tool));
    EXPECT_TRUE(menus.at(0).at(1).toBool());
}

TEST(CommunicateTest, ASignalNobodyReceivesChangesNothing)
{
    Communicate& bus = Communicate::instance();
    QSignalSpy logLines(&bus, &Communicate::LogInfo);
    bus.setQuiet();
    emit bus.SetRenderStyle();
    emit bus.changeRotationMultiplierObjects(2.0f);
    EXPECT_EQ(logLines.size(), 0);
    // Taking the flag here also leaves the shared bus clean for the test that follows.
    EXPECT_TRUE(bus.takeQuiet()); // the flag still waits for its message
}

TEST(CommunicateTest, SlotClosePopupEmitsSignalClosePopup)
{
    Communicate& bus = Communicate::instance();
    QSignalSpy closes(&bus, &Communicate::signalClosePopup);
    bus.slotClosePopup();
    EXPECT_EQ(closes.size(), 1);
}

TEST(CommunicateTest, WorkerEmissionsAreQueuedOnTheGuiThreadInOrder)
{
    Communicate& bus = Communicate::instance();
    QThread* const guiThread = QCoreApplication::instance()->thread();
    // The receiver belongs to the thread that creates it, so the queueing checked below needs the
    // test itself to run on the GUI thread.
    ASSERT_EQ(QThread::currentThread(), guiThread);

    struct Received {
        QString text;
        int level;
        QThread* thread;
    };
    std::vector<Received> received;
    QObject receiver; // lives on the GUI thread: an automatic connection queues to it
    QObject::connect(&bus, &Communicate::LogInfo, &receiver, [&](const QString& text, int level) {
        received.push_back({text, level, QThread::currentThread()});
    });

    constexpr int messages = 50;
    bus.setQuiet(); // the worker's first log() drops one message and clears the flag
    // The lambda captures the bus alone; messages is a constexpr and needs no capture.
    std::unique_ptr<QThread> worker(QThread::create([&bus] {
        bus.log("dropped", Communicate::Information);
        for (int i = 0; i < messages; ++i)
            emit bus.LogInfo(QString::number(i), i % 3);
    }));
    worker->start();
    // wait() blocks the GUI thread without running its event loop. All 50 calls are thus already
    // queued when it returns, yet none has been delivered.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_FALSE(bus.takeQuiet());
    EXPECT_TRUE(received.empty()); // nothing runs before the GUI thread processes its events

    QDeadlineTimer deadline(10000);
    // The deadline turns a lost message into a failed count instead of an endless loop.
    while (received.size() < static_cast<size_t>(messages) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // An ASSERT, because the loop below indexes received up to this count. It is 50 and not 51, as
    // the worker's log() was dropped.
    ASSERT_EQ(received.size(), static_cast<size_t>(messages));
    for (int i = 0; i < messages; ++i) {
        EXPECT_EQ(received[i].text, QString::number(i));
        EXPECT_EQ(received[i].level, i % 3);
        EXPECT_EQ(received[i].thread, guiThread);
    }
}

TEST(CommunicateTest, WorkerSignalsWithStringArgumentsAreQueued)
{
    // std::string and std::deque<std::string> arguments need their registered metatypes.
    Communicate& bus = Communicate::instance();
    std::vector<std::string> received;
    QObject receiver;
    // The name is appended to the prefix, so the last emission, which leaves the name at its empty
    // default, is received as "unblock " with its trailing space.
    QObject::connect(&bus, &Communicate::BlockAllActions, &receiver,
                     [&](bool v, const std::string& name) { received.push_back((v ? "block " : "unblock ") + name); });
    QObject::connect(&bus, &Communicate::LoadCustomTools, &receiver, [&](const std::deque<std::string>& files) {
        received.push_back("tools " + std::to_string(files.size()));
    });
    std::unique_ptr<QThread> worker(QThread::create([&bus] {
        emit bus.BlockAllActions(true, "Loading");
        emit bus.LoadCustomTools({"a.tvo", "b.tvo"});
        emit bus.BlockAllActions(false);
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    QDeadlineTimer deadline(10000);
    while (received.size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Three different signals go to one receiver, and their queued calls arrive in the order of
    // emission.
    EXPECT_EQ(received, (std::vector<std::string>{"block Loading", "tools 2", "unblock "}));
}

// setMessage() splits a joined name into words, and each takeMessage() uses up the given time. The
// first two calls take 4 + 1 = 5, the whole duration, so the next 0.1 finds the message gone. A
// new message starts with its own full duration, and text that already reads well is left as it
// is.
TEST(CommunicateTest, MessageIsReadableAndLastsItsDuration)
{
    Communicate& bus = Communicate::instance();
    bus.setMessage("LockSizeWithZoom");
    EXPECT_EQ(bus.takeMessage(4.0f), "Lock size with zoom");
    EXPECT_EQ(bus.takeMessage(1.0f), "Lock size with zoom"); // exactly used up still shows
    EXPECT_EQ(bus.takeMessage(0.1f), "");
    EXPECT_EQ(bus.takeMessage(0.1f), "");
    bus.setMessage("Viewport locked");
    EXPECT_EQ(bus.takeMessage(0.0f), "Viewport locked");
}

} // namespace
