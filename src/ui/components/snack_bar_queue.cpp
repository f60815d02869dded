/*
 * Keeps at most one current message and a queue behind it; a current id of 0 means nothing is
 * shown. The show calls all end in enqueue(), which numbers the message and calls next() at once
 * only when nothing is showing. dismiss(), which the single-shot timer also calls, and
 * triggerAction() both clear the current message before next() takes the front of the queue.
 */
#include "snack_bar_queue.h"

namespace scrubline {

SnackBarQueue::SnackBarQueue(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarQueue::dismiss);
}

int SnackBarQueue::currentDurationMs() const
{
    return showing() && !m_current.persistent ? m_current.durationMs : 0;
}

int SnackBarQueue::show(const QString &text, int durationMs)
{
    return enqueue({0, text, {}, {}, durationMs, false});
}

int SnackBarQueue::showAction(const QString &text, const QString &actionLabel, int durationMs,
                              bool persistent)
{
    return enqueue({0, text, actionLabel, {}, durationMs, persistent});
}

int SnackBarQueue::showAction(const QString &text, const QString &actionLabel,
                              std::function<void()> onAction, int durationMs, bool persistent)
{
    return enqueue({0, text, actionLabel, std::move(onAction), durationMs, persistent});
}

void SnackBarQueue::dismiss()
{
    if (!showing())
        return;
    // next() starts no timer for a persistent message, so one left running from here would dismiss
    // it.
    m_timer.stop();
    m_current = {};
    next();
}

void SnackBarQueue::triggerAction()
{
    if (!showing() || m_current.actionLabel.isEmpty())
        return;
    // Taken out first: the action may show a further message.
    const Message taken = std::move(m_current);
    m_timer.stop();
    m_current = {};
    next();
    if (taken.onAction)
        taken.onAction();
    emit actionTriggered(taken.id);
}

int SnackBarQueue::enqueue(Message message)
{
    if (message.durationMs <= 0)
        message.durationMs = kDefaultMs;
    message.id = m_nextId++;
    const int id = message.id;
    m_queue.push_back(std::move(message));
    if (showing())
        emit pendingChanged();
    else
        next();
    return id;
}

void SnackBarQueue::next()
{
    if (!m_queue.empty()) {
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        if (!m_current.persistent)
            m_timer.start(m_current.durationMs);
        emit pendingChanged();
    }
    // Emitted with an empty queue too: the last message has just gone and showing() has turned
    // false.
    emit currentChanged();
}

} // namespace scrubline
