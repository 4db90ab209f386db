/*
 * Filters log lines through the one-shot quiet flag and keeps a single on-screen message with its
 * countdown.
 */
#include "Communicate.h"

#include "TextHelpers.h"

Communicate::Communicate() : QObject(nullptr)
{
    // Needed for the queued delivery of signals emitted on worker threads.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::deque<std::string>>("std::deque<std::string>");
}

void Communicate::log(const QString& text, int level)
{
    // The test also clears the flag, so only this line is dropped.
    if (takeQuiet())
        return;
    emit LogInfo(text, level);
}

void Communicate::setMessage(const std::string& text)
{
    remainingTime = messageDuration;
    message = tav::camelCaseToWords(text);
}

std::string Communicate::takeMessage(float dt)
{
    // With five seconds set and dt = 1, five calls return the text and the sixth returns it empty,
    // since exactly 0 still counts as shown.
    remainingTime -= dt;
    if (remainingTime < 0.0f) {
        remainingTime = 0.0f;
        message.clear();
    }
    return message;
}

void Communicate::slotClosePopup() { emit signalClosePopup(); }
